// The plug-in host against the test plug-ins (bin/test_plugins): each test
// puts the plug-ins it needs into a fresh folder under the names it needs.
#include <gtest/gtest.h>
#include <string.h>
#include <algorithm>
#include <string>
#include <vector>
#include "base/heap.h"
#include "base/settings.h"
#include "image/image_loader.h"
#include "image/susie_host.h"
#include "support/temp_folder.h"

namespace {

// Cuts the path of the running test program at its last backslash, so the result does not depend
// on the current directory: C:\out\tests.exe gives C:\out\test_plugins\.
std::wstring test_plugin_folder() {
    wchar_t exe[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring folder(exe, n);
    return folder.substr(0, folder.rfind(L'\\')) + L"\\test_plugins\\";
}

// Reads a count kept in an environment variable of this process. The buffer starts as "0", so a
// variable that is not set yet counts as 0. Counts carry over from one test to the next, which is
// why callers note the value first and compare the difference.
int counter(const char* name) {
    char value[16] = "0";
    GetEnvironmentVariableA(name, value, sizeof value);
    return atoi(value);
}

// Writes little-endian into bytes that must already exist; it does not grow the vector. 0x11223344
// is stored as 44 33 22 11.
void put_u32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = (uint8_t)(v >> (8 * i));
}

// A test picture (see tests/plugins/test_picture.h), padded to the 2,176
// bytes of a header block unless a size is given.
struct Picture {
    const char* signature = "DVXP";
    int32_t width = 2, height = 2;
    uint16_t bits = 24;
    std::vector<uint32_t> colours;
    // Fits the default size: 2 pixels of 3 bytes make 6, padded to a row of 8, and there are two
    // rows. A test that changes width, height or bits has to supply matching rows, unless missing
    // data is what it wants.
    std::vector<uint8_t> rows = std::vector<uint8_t>(16, 0x77);
    uint32_t compression = 0;
    // Stored as byte 24 of the picture; the fault tests set it to 'A', 'D' or 'I' to choose the
    // kind of fault.
    uint8_t fault = 0;
    size_t prefix = 0;       // junk bytes before the picture
    size_t fileSize = 2176;  // at least, or exactly when shorter

    // Lays out the prefix, a 32-byte header, the colours at 4 bytes each and then the rows. Header
    // positions are relative to at, so a prefix shifts the picture as a whole without changing its
    // contents. Header bytes that are not set here stay 0 from the resize.
    std::vector<uint8_t> bytes() const {
        std::vector<uint8_t> out(prefix, 0xEE);
        size_t at = out.size();
        out.resize(at + 32);
        memcpy(&out[at], signature, 4);
        put_u32(out, at + 4, (uint32_t)width);
        put_u32(out, at + 8, (uint32_t)height);
        out[at + 12] = (uint8_t)bits, out[at + 13] = (uint8_t)(bits >> 8);
        out[at + 14] = (uint8_t)colours.size(), out[at + 15] = (uint8_t)(colours.size() >> 8);
        put_u32(out, at + 16, compression);
        put_u32(out, at + 20, (uint32_t)rows.size());
        out[at + 24] = fault;
        for (uint32_t c : colours) {
            out.resize(out.size() + 4);
            put_u32(out, out.size() - 4, c);
        }
        out.insert(out.end(), rows.begin(), rows.end());
        // Padding comes first and cutting second. The default 2176 only ever pads, so a larger
        // picture stays whole; a smaller fileSize is exact. With 48 bytes of content, 2175 pads to
        // 2175, while 40 would leave 48 here and be cut to 40 by the next line.
        out.resize(std::max(out.size(), fileSize), 0);
        if (fileSize < 2176) out.resize(fileSize);
        return out;
    }
};

// A temporary folder together with a host that searches it. The folder text and the list of
// disabled names belong to this object, and host merely points to them, so a copy of this object
// would have a host that still refers to the original.
struct PluginFolder : TempFolder {
    WideString folderText = {};
    StringNode* disabled = nullptr;
    PluginHost host = {};

    PluginFolder(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> plugins) {
        for (const auto& p : plugins) add(p.first, p.second);
        assign(&folderText, path.c_str());
        // Set after the plug-ins are copied and the text is assigned, so the host is complete when
        // the constructor returns.
        host = PluginHost{nullptr, &folderText, nullptr, -1};
    }
    ~PluginFolder() {
        free_wide_string(&folderText);
        free_string_list(disabled);
    }
    // A built test plug-in under the name given.
    void add(const wchar_t* built, const wchar_t* as) { add_file(test_plugin_folder() + built, as); }
    // FALSE lets the copy replace an existing file of that name. A missing test plug-in is
    // reported here with its source path, rather than showing up later as a puzzling failed load.
    void add_file(const std::wstring& from, const wchar_t* as) {
        EXPECT_TRUE(CopyFileW(from.c_str(), file(as).c_str(), FALSE)) << from;
    }
    // Appending the first name changes the head of the list from null, so the host's pointer is
    // refreshed after each append.
    void disable(const wchar_t* plugin) {
        append_string_node(&disabled, plugin, (uint32_t)wcslen(plugin));
        host.disabled = disabled;
    }
    std::wstring picture(const wchar_t* file, const Picture& p) { return write(file, p.bytes()); }
};

// A decoded record, its rows copied out.
struct Loaded {
    bool ok = false;
    BITMAPINFOHEADER header = {};
    RGBQUAD palette[256] = {};
    uint32_t sourceBitCount = 0, fileSize = 0;
    std::vector<uint8_t> rows;
};

// Copies what the tests compare and then frees both the pixels and the record, so a test owns
// nothing from the host. A failed load returns a default Loaded with ok false. The row count is
// taken straight from biHeight, which therefore has to be positive; the host yields no record for
// a top-down picture.
Loaded load_via(PluginHost* host, const std::wstring& path) {
    Loaded l;
    ImageRecord* r = load_picture_via_plugin(host, path.c_str());
    if (!r) return l;
    l.ok = true;
    l.header = r->header;
    memcpy(l.palette, r->palette, sizeof l.palette);
    l.sourceBitCount = r->sourceBitCount;
    l.fileSize = r->fileSize;
    uint32_t stride = dib_stride((uint32_t)r->header.biWidth, r->header.biBitCount);
    l.rows.assign(r->pixels, r->pixels + (size_t)stride * r->header.biHeight);
    pixels_free(r->pixels);
    heap_free(r);
    return l;
}

// Takes over the list: it is freed once its texts are copied, so the caller must not use it again.
std::vector<std::wstring> texts(StringNode* list) {
    std::vector<std::wstring> out;
    for (StringNode* n = list; n; n = n->next) out.push_back(text_of(&n->text));
    free_string_list(list);
    return out;
}

// For results whose order a test does not want to depend on, such as names found in a directory.
std::vector<std::wstring> sorted(std::vector<std::wstring> v) {
    std::sort(v.begin(), v.end());
    return v;
}

}  // namespace

// Which plug-in decodes a picture: the decoded header's resolution says which
// (picture.spi 1, picture.sph 2); 0 means the load failed.
TEST(SusieHost, ChoosingThePlugin) {
    const struct {
        const char* what;
        std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> plugins;
        std::vector<const wchar_t*> disabled;
        int mark;
    } cases[] = {
        {".spi before .sph", {{L"picture.spi", L"z_picture.spi"}, {L"picture.sph", L"a_picture.sph"}}, {}, 1},
        {"disabled .spi, ASCII case ignored",
         {{L"picture.spi", L"z_picture.spi"}, {L"picture.sph", L"a_picture.sph"}},
         {L"Z_PICTURE.Spi"},
         2},
        {"both disabled", {{L"picture.spi", L"z.spi"}, {L"picture.sph", L"a.sph"}}, {L"z.spi", L"A.SPH"}, 0},
        {"only ASCII letters ignore case", {{L"picture.spi", L"\u00e4.spi"}}, {L"\u00c4.spi"}, 1},
        {"an archive extractor never decodes", {{L"archive.spi", L"archive.spi"}}, {}, 0},
        {"an archive extractor is passed over", {{L"archive.spi", L"a.spi"}, {L"picture.sph", L"z.sph"}}, {}, 2},
        {"no plug-ins", {}, {}, 0},
    };
    for (const auto& c : cases) {
        // A new folder for each row, so plug-ins and disabled names of an earlier row cannot
        // affect the result.
        PluginFolder folder(c.plugins);
        for (const wchar_t* d : c.disabled) folder.disable(d);
        Loaded l = load_via(&folder.host, folder.picture(L"p.dvx", Picture{}));
        EXPECT_EQ(l.ok ? l.header.biXPelsPerMeter : 0, c.mark) << c.what;
    }
}

TEST(SusieHost, PictureBehindAPrefixGetsOffset128) {
    PluginFolder folder({{L"prefixed.spi", L"prefixed.spi"}, {L"picture.sph", L"picture.sph"}});
    Picture prefixed;
    prefixed.signature = "DVXM";
    prefixed.prefix = 128;
    prefixed.width = 3;
    // 3 pixels of 3 bytes make 9, padded to 12, times two rows.
    prefixed.rows.assign(24, 0x42);
    std::wstring file = folder.picture(L"prefixed.dvm", prefixed);
    Loaded l = load_via(&folder.host, file);
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(folder.host.headerOffset, 128);
    EXPECT_EQ(l.header.biWidth, 3);
    EXPECT_EQ(l.rows, std::vector<uint8_t>(24, 0x42));
    int32_t width = 0, height = 0;
    ASSERT_TRUE(get_picture_size_via_plugin(&folder.host, file.c_str(), &width, &height));
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    // The same plug-in handed the picture at offset 0 refuses to read it there.
    prefixed.prefix = 0;
    EXPECT_FALSE(load_via(&folder.host, folder.picture(L"bare.dvm", prefixed)).ok);
    // The first load left 128 here, so 0 shows that the offset does not simply stay at its earlier
    // value.
    EXPECT_EQ(folder.host.headerOffset, 0);
    // Any plug-in gets offset 128 when it accepts only the data behind the prefix.
    Picture ordinary;
    ordinary.prefix = 128;
    l = load_via(&folder.host, folder.picture(L"macbinary.dvx", ordinary));
    ASSERT_TRUE(l.ok);
    // Mark 2 means picture.sph did the decoding, although prefixed.spi is in the same folder and
    // has the extension that is asked first.
    EXPECT_EQ(l.header.biXPelsPerMeter, 2);
    EXPECT_EQ(folder.host.headerOffset, 128);
}

TEST(SusieHost, PixelsAsTheRecordHoldsThem) {
    PluginFolder folder({{L"picture.spi", L"picture.spi"}});
    Picture one;
    // 10 pixels need 2 bytes, padded to 4. 0xA5 is 10100101 and the top two bits of 0xC0 are 11,
    // which gives 1 0 1 0 0 1 0 1 1 1. The padding bytes are 9 so that they would be noticed if
    // they were copied into the result.
    one.bits = 1, one.width = 10, one.height = 2;
    one.colours = {0x000000, 0xFFFFFF};
    one.rows = {0xA5, 0xC0, 9, 9, 0x01, 0x40, 9, 9};
    Picture four;
    // The high half of each byte is the left pixel. The F in 0x5F lies beyond the fifth pixel and
    // must come out as 0.
    four.bits = 4, four.width = 5, four.height = 1;
    four.rows = {0x12, 0x34, 0x5F, 9};
    Picture shortRows;
    // Three rows of 4 bytes need 12, but only 5 are given; the remaining 7 are expected to be 0.
    shortRows.bits = 8, shortRows.width = 3, shortRows.height = 3;
    shortRows.rows = {7, 8, 9, 1, 4};
    Picture full;
    full.width = 1, full.height = 2;
    full.rows = {1, 2, 3, 0, 4, 5, 6, 0};
    const struct {
        const char* what;
        Picture picture;
        int bits, stride;
        std::vector<uint8_t> rows;
    } cases[] = {
        {"1 bit, width 10", one, 8, 12, {1, 0, 1, 0, 0, 1, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0}},
        {"4 bits, width 5", four, 8, 8, {1, 2, 3, 4, 5, 0, 0, 0}},
        {"8 bits, rows missing", shortRows, 8, 4, {7, 8, 9, 1, 4, 0, 0, 0, 0, 0, 0, 0}},
        {"24 bits", full, 24, 4, {1, 2, 3, 0, 4, 5, 6, 0}},
    };
    for (const auto& c : cases) {
        std::wstring file = folder.picture(L"p.dvx", c.picture);
        Loaded l = load_via(&folder.host, file);
        ASSERT_TRUE(l.ok) << c.what;
        // Sources of 1 and 4 bits are widened to one byte per pixel, so the header says 8 while
        // sourceBitCount, checked below, keeps the depth of the file.
        EXPECT_EQ(l.header.biBitCount, c.bits) << c.what;
        EXPECT_EQ(l.rows, c.rows) << c.what;
        EXPECT_EQ(l.sourceBitCount, c.picture.bits) << c.what;
        EXPECT_EQ(l.fileSize, 2176u) << c.what;
        // Only the 1-bit picture has a colour table, with white as entry 1; without a table the
        // palette entry has to be 0.
        EXPECT_EQ(l.palette[1].rgbGreen, c.picture.colours.empty() ? 0 : 0xFF) << c.what;
        DeleteFileW(file.c_str());
    }
}

TEST(SusieHost, PicturesTheRecordCannotHoldYieldNoImage) {
    PluginFolder folder({{L"unusual.spi", L"unusual.spi"}});
    Picture p16, p32, topDown, rle;
    p16.bits = 16;
    p32.bits = 32;
    topDown.height = -2;
    // BI_RLE8 is defined for 8-bit bitmaps, so the depth is set along with it to make compression
    // the only unusual thing about this picture.
    rle.bits = 8, rle.compression = BI_RLE8;
    const struct {
        const char* what;
        Picture picture;
    } cases[] = {{"16 bits", p16}, {"32 bits", p32}, {"top-down", topDown}, {"compressed", rle}};
    for (const auto& c : cases) EXPECT_FALSE(load_via(&folder.host, folder.picture(L"u.dvx", c.picture)).ok) << c.what;
    // The same plug-in does deliver an ordinary 24-bit picture, so the refusals above come from
    // the form of the pictures and not from a plug-in that fails to load.
    EXPECT_TRUE(load_via(&folder.host, folder.picture(L"ok.dvx", Picture{})).ok);
}

TEST(SusieHost, FaultsInsidePluginsAreSurvived) {
    // A fault in IsSupported: not supported, the next plug-in is asked.
    for (uint8_t kind : {'A', 'D', 'I'}) {
        PluginFolder folder({{L"fault_supported.spi", L"fault.spi"}, {L"picture.sph", L"picture.sph"}});
        Picture p;
        p.fault = kind;
        int before = counter("DORVEX_TEST_SUPPORTED_FAULTS");
        Loaded l = load_via(&folder.host, folder.picture(L"p.dvx", p));
        EXPECT_EQ(counter("DORVEX_TEST_SUPPORTED_FAULTS"), before + 2) << kind;  // at offsets 0 and 128
        ASSERT_TRUE(l.ok) << kind;
        EXPECT_EQ(l.header.biXPelsPerMeter, 2) << kind;
    }
    // A fault in GetPicture fails the load; the .sph that could read it is not asked.
    for (uint8_t kind : {'A', 'D', 'I'}) {
        PluginFolder folder({{L"fault_picture.spi", L"fault.spi"}, {L"picture.sph", L"picture.sph"}});
        Picture p;
        p.fault = kind;
        std::wstring file = folder.picture(L"p.dvx", p);
        int before = counter("DORVEX_TEST_PICTURE_FAULTS");
        EXPECT_FALSE(load_via(&folder.host, file).ok) << kind;
        // Exactly one more fault: GetPicture is not tried a second time, neither at another offset
        // nor by a repeated load.
        EXPECT_EQ(counter("DORVEX_TEST_PICTURE_FAULTS"), before + 1) << kind;
        int32_t width = 0, height = 0;
        // The size is still available for a file whose GetPicture call faults.
        EXPECT_TRUE(get_picture_size_via_plugin(&folder.host, file.c_str(), &width, &height)) << kind;
        EXPECT_EQ(width, 2);
    }
    // Still running: a plain load works.
    PluginFolder folder({{L"picture.spi", L"picture.spi"}});
    EXPECT_TRUE(load_via(&folder.host, folder.picture(L"p.dvx", Picture{})).ok);
}

TEST(SusieHost, FilesAPluginIsNeverOffered) {
    PluginFolder folder({{L"fault_supported.spi", L"fault.spi"}});
    int before = counter("DORVEX_TEST_SUPPORTED_FAULTS");
    Picture shortFile;
    // One byte less than the header block of 2176 bytes.
    shortFile.fileSize = 2175;
    std::vector<std::wstring> files = {folder.picture(L"short.dvx", shortFile), folder.file(L"missing.dvx")};
    // A name that the ANSI code page cannot hold.
    std::wstring foreign = folder.path + L"\\\u4e2d\u6587.dvx";
    char ansi[MAX_PATH];
    BOOL lossy = FALSE;
    // lossy becomes TRUE when a character had to be replaced. On a system whose ANSI code page
    // does contain these two characters the name is an ordinary one, so the case is left out.
    WideCharToMultiByte(CP_ACP, 0, foreign.c_str(), -1, ansi, sizeof ansi, nullptr, &lossy);
    if (lossy) files.push_back(folder.write(L"\u4e2d\u6587.dvx", Picture{}.bytes()));
    // A path whose ANSI form needs more than 260 bytes (written with the
    // long-path prefix, which the host's file reads accept).
    std::wstring deep = L"\\\\?\\" + folder.path + L"\\" + std::wstring(200, L'd');
    std::wstring longFile = deep + L"\\" + std::wstring(80, L'f') + L".dvx";
    if (CreateDirectoryW(deep.c_str(), nullptr)) {
        std::vector<uint8_t> bytes = Picture{}.bytes();
        HANDLE h = CreateFileW(longFile.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        if (h != INVALID_HANDLE_VALUE && WriteFile(h, bytes.data(), (DWORD)bytes.size(), &written, nullptr))
            files.push_back(longFile);
        CloseHandle(h);
    }
    // The short, the missing and the long-named file, plus the foreign name where it applies. This
    // also catches a long file that could not be created, which would otherwise drop out
    // unnoticed.
    EXPECT_EQ(files.size(), lossy ? 4u : 3u);
    for (const std::wstring& f : files) {
        // Start values that no picture here has, so a failed query that writes to its outputs
        // would show.
        int32_t width = 5, height = 5;
        EXPECT_FALSE(load_via(&folder.host, f).ok);
        EXPECT_FALSE(get_picture_size_via_plugin(&folder.host, f.c_str(), &width, &height));
        EXPECT_EQ(width, 5);
    }
    // This plug-in faults whenever it is asked whether it supports a file, so an unchanged count
    // means it was not called for these files.
    EXPECT_EQ(counter("DORVEX_TEST_SUPPORTED_FAULTS"), before);
    // A whole file with a plain name is offered (and the plug-in faults).
    load_via(&folder.host, folder.picture(L"whole.dvx", Picture{}));
    EXPECT_EQ(counter("DORVEX_TEST_SUPPORTED_FAULTS"), before + 2);
    // The file has to go first, because RemoveDirectoryW only removes an empty directory.
    DeleteFileW(longFile.c_str());
    RemoveDirectoryW(deep.c_str());
}

TEST(SusieHost, NoUsableFolderNoPlugins) {
    PluginFolder folder({{L"picture.spi", L"picture.spi"}, {L"two_lists.spi", L"two_lists.spi"}});
    std::wstring file = folder.picture(L"p.dvx", Picture{});
    // The last entry is the path of an existing file, which is not a folder to search. The real
    // folder does hold working plug-ins, so a result here would mean that the host looked
    // somewhere other than the text it was given.
    for (const wchar_t* where : {L"", L"C:\\no\\such\\folder", file.c_str()}) {
        WideString text = {};
        assign(&text, where);
        PluginHost host = {nullptr, &text, nullptr, 0};
        int32_t width = 0, height = 0;
        EXPECT_FALSE(load_via(&host, file).ok) << where;
        EXPECT_FALSE(get_picture_size_via_plugin(&host, file.c_str(), &width, &height)) << where;
        EXPECT_TRUE(texts(list_plugin_patterns(&host, true)).empty()) << where;
        EXPECT_TRUE(texts(list_plugin_files(&host)).empty()) << where;
        WideString patterns = {}, names = {};
        EXPECT_FALSE(describe_plugin(&host, L"picture.spi", &patterns, &names)) << where;
        free_wide_string(&text);
    }
}

TEST(SusieHost, PatternLists) {
    PluginFolder folder(
        {{L"picture.spi", L"picture.spi"}, {L"archive.spi", L"archive.spi"}, {L"two_lists.spi", L"two_lists.sph"}});
    // picture.spi gives *.dvx;*.pic, two_lists *.pic;*.JPG;*.pct and *;*.PIC;raw,
    // the archive extractor *.dvx;*.arc.
    std::vector<std::wstring> whole = {L"*.dvx", L"*.pic", L"*.pct", L"*", L"raw"};
    // With false the star before a dot is dropped, so *.dvx becomes .dvx; patterns without that
    // form, * and raw, stay as they are. In both lists a pattern appears once even when it differs
    // in case, as *.pic and *.PIC do, *.JPG is absent, and the archive extractor adds nothing.
    std::vector<std::wstring> extensions = {L".dvx", L".pic", L".pct", L"*", L"raw"};
    EXPECT_EQ(texts(list_plugin_patterns(&folder.host, true)), whole);
    EXPECT_EQ(texts(list_plugin_patterns(&folder.host, false)), extensions);
    folder.disable(L"PICTURE.spi");
    // Only *.dvx disappears with the disabled plug-in. *.pic stays because two_lists.sph gives it
    // too.
    std::vector<std::wstring> without = {L"*.pic", L"*.pct", L"*", L"raw"};
    EXPECT_EQ(texts(list_plugin_patterns(&folder.host, true)), without);

    // A fault while the patterns are read ends that plug-in's list.
    PluginFolder faulting({{L"fault_supported.spi", L"fault.spi"}});
    // The pattern read before the fault is kept.
    EXPECT_EQ(texts(list_plugin_patterns(&faulting.host, true)), std::vector<std::wstring>{L"*.flt"});
}

TEST(SusieHost, PluginFiles) {
    // longer.spix is a working plug-in under an extension that merely begins with .spi. A Windows
    // wildcard search for *.spi can match such a name through its short 8.3 form, so the extension
    // has to be compared exactly.
    PluginFolder folder({{L"picture.spi", L"picture.spi"},
                         {L"archive.spi", L"archive.spi"},
                         {L"two_lists.spi", L"two_lists.sph"},
                         {L"picture.spi", L"longer.spix"}});
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    folder.add_file(std::wstring(system) + L"\\version.dll", L"no_plugin.spi");  // a DLL without the exports
    // Has the right extension but is no loadable module, as 3000 equal bytes do not form an
    // executable header.
    folder.write(L"broken.spi", std::vector<uint8_t>(3000, 0x4D));
    folder.write(L"notes.txt", {1, 2, 3});
    std::wstring directory = folder.path + L"\\folder.spi";
    CreateDirectoryW(directory.c_str(), nullptr);
    folder.disable(L"picture.spi");
    // picture.spi is listed although it is disabled, and so is the archive extractor: this list
    // tells which plug-ins are there, not which ones decode.
    std::vector<std::wstring> expected = {L"archive.spi", L"picture.spi", L"two_lists.sph"};
    EXPECT_EQ(sorted(texts(list_plugin_files(&folder.host))), expected);
    RemoveDirectoryW(directory.c_str());
}

TEST(SusieHost, DescribingAPlugin) {
    PluginFolder folder({{L"picture.spi", L"picture.spi"}, {L"two_lists.spi", L"two_lists.sph"}});
    // The patterns come back as the plug-in gives them, joined by semicolons, with *.JPG and the
    // repeated *.PIC that list_plugin_patterns leaves out. Names are joined by a slash. A name
    // with a folder part fails just like a missing plug-in, and on failure both texts are empty.
    const struct {
        const wchar_t* name;
        bool ok;
        const wchar_t* patterns;
        const wchar_t* names;
    } cases[] = {
        {L"two_lists.sph", true, L"*.pic;*.JPG;*.pct;*;*.PIC;raw", L"PIC picture/Any picture"},
        {L"picture.spi", true, L"*.dvx;*.pic", L"Dorvex test picture"},
        {L"missing.spi", false, L"", L""},
        {L"..\\test_plugins\\picture.spi", false, L"", L""},
    };
    for (const auto& c : cases) {
        WideString patterns = {}, names = {};
        EXPECT_EQ(describe_plugin(&folder.host, c.name, &patterns, &names), c.ok) << c.name;
        EXPECT_STREQ(text_of(&patterns), c.patterns);
        EXPECT_STREQ(text_of(&names), c.names);
        free_wide_string(&patterns);
        free_wide_string(&names);
    }
}

TEST(SusieHost, ConfigurationDialogOfAPlugin) {
    PluginFolder folder({{L"picture.spi", L"picture.spi"}, {L"two_lists.spi", L"two_lists.sph"}});
    // Passing null deletes the variable, so a value from an earlier run in this process cannot
    // pass for a call made here. The query with a null buffer further down returns 0 only if the
    // variable still does not exist.
    SetEnvironmentVariableA("DORVEX_TEST_CONFIGURATION", nullptr);
    EXPECT_FALSE(show_plugin_configuration(&folder.host, nullptr, L"picture.spi"));  // has none
    EXPECT_EQ(GetEnvironmentVariableA("DORVEX_TEST_CONFIGURATION", nullptr, 0), 0u);
    HWND parent = GetDesktopWindow();
    EXPECT_TRUE(show_plugin_configuration(&folder.host, parent, L"two_lists.sph"));
    char text[40] = {}, expected[40];
    GetEnvironmentVariableA("DORVEX_TEST_CONFIGURATION", text, sizeof text);
    // The text has to contain the window handle given above, which shows that the parent reaches
    // the plug-in's dialog unchanged.
    snprintf(expected, sizeof expected, "1 %p", (void*)parent);
    EXPECT_STREQ(text, expected);
}

TEST(SusieHost, SessionLoadsEachPluginOncePerScan) {
    PluginFolder folder({{L"archive.spi", L"archive.spi"}, {L"picture.spi", L"picture.spi"}});
    std::vector<std::wstring> files;
    for (int k = 1; k <= 5; ++k) {
        Picture p;
        // Each file has its own width, so an answer left over from the previous file would be
        // noticed.
        p.width = k;
        // Two rows at the padded length: width 1 gives 2 x 4 bytes, width 5 gives 2 x 16.
        p.rows.assign(dib_stride(k, 24) * 2, 0);
        files.push_back(folder.picture((L"p" + std::to_wstring(k) + L".dvx").c_str(), p));
    }
    int before = counter("DORVEX_TEST_PICTURE_LOADS");
    PluginSession session;
    open_plugin_session(&session, &folder.host);
    for (int k = 1; k <= 5; ++k) {
        int32_t width = 0, height = 0;
        ASSERT_TRUE(plugin_session_picture_size(&session, files[k - 1].c_str(), &width, &height));
        EXPECT_EQ(width, k);
        EXPECT_EQ(height, 2);
    }
    close_plugin_session(&session);
    // Five queries in one session cost a single load of picture.spi.
    EXPECT_EQ(counter("DORVEX_TEST_PICTURE_LOADS"), before + 1);
    // The single-file query gives the same answers, loading every time.
    for (int k = 1; k <= 5; ++k) {
        int32_t width = 0, height = 0;
        ASSERT_TRUE(get_picture_size_via_plugin(&folder.host, files[k - 1].c_str(), &width, &height));
        EXPECT_EQ(width, k);
    }
    // One load from the session and one for each of the five single queries.
    EXPECT_EQ(counter("DORVEX_TEST_PICTURE_LOADS"), before + 6);
}

TEST(SusieHost, LoaderFallsBackToThePlugins) {
    PluginFolder folder({{L"picture.spi", L"picture.spi"}});
    Picture p;
    p.width = 1, p.height = 1, p.bits = 8, p.colours = {0x00112233};
    // A single 8-bit pixel with index 0, padded to a row of 4 bytes.
    p.rows = {0, 0, 0, 0};
    WideString file = {};
    assign(&file, folder.picture(L"p.dvx", p).c_str());
    release_current_image();
    assign(&pluginFolder, L"");
    // Without plug-ins the loader has nothing that can read this file, so the success below is due
    // to the folder set in between.
    EXPECT_FALSE(load_image(&file));
    assign(&pluginFolder, folder.path.c_str());
    ASSERT_TRUE(load_image(&file));
    EXPECT_EQ(currentImageInfo.bmiHeader.biBitCount, 8);
    EXPECT_EQ(currentImageInfo.bmiColors[0].rgbRed, 0x11);
    EXPECT_NE(currentImagePixels, nullptr);
    // The setting is global and the folder is about to be deleted, so it must not stay set for
    // later tests.
    assign(&pluginFolder, L"");
    release_current_image();
    free_wide_string(&file);
}
