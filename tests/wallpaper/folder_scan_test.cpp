// Adding the images of real folders: which files, in which order, the
// minimum size, sub-folders level by level, and folder links.
#include <gtest/gtest.h>
#include <windows.h>
#include <winioctl.h>
#include <string.h>
#include <string>
#include <vector>
#include "base/app_state.h"
#include "base/image_lists.h"
#include "base/settings.h"
#include "support/files.h"
#include "support/temp_folder.h"
#include "wallpaper/folder_scan.h"
#include "wallpaper/list_edit.h"

namespace {

// Headers enough for the size reader: a BMP of width x height without pixels.
std::vector<uint8_t> bmp_header(int32_t width, int32_t height) {
    // 54 bytes are the 14-byte file header plus the 40-byte info header. The pixel offset (54),
    // the info header size (40), one plane and 24 bits are filled in; the other fields stay zero.
    std::vector<uint8_t> b(54, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        // BMP numbers are little-endian: 1920 is 0x780 and becomes 80 07 00 00. The cast to
        // uint32_t keeps the bit pattern of a negative height.
        for (int i = 0; i < 4; ++i) b[at + i] = (uint8_t)(v >> (8 * i));
    };
    b[0] = 'B', b[1] = 'M';
    put32(10, 54), put32(14, 40), put32(18, (uint32_t)width), put32(22, (uint32_t)height);
    b[26] = 1, b[28] = 24;
    return b;
}

// Copies the texts out, so the result can be compared as a whole, order included, and stays valid
// after the list is freed.
std::vector<std::wstring> entries(const ImageList& list) {
    std::vector<std::wstring> result;
    for (int i = 0; i < list.count; i++) result.push_back(text_of(list.items[i]));
    return result;
}

class FolderScan : public ::testing::Test {
protected:
    TempFolder folder;
    // Zeroed is the empty state from which the scan functions grow the list; TearDown frees it.
    ImageList list = {};

    void SetUp() override { ASSERT_FALSE(folder.path.empty()); }
    void TearDown() override {
        free_list(&list);
        // The minimum is global. Left set, it would make later tests drop the 64 x 48 images that
        // make() writes by default.
        activeMinWidth = activeMinHeight = 0;
    }

    // Writes each name (a small BMP, whatever its extension) under folder\sub.
    void make(const std::wstring& sub, const std::vector<std::wstring>& names, int32_t w = 64, int32_t h = 48) {
        // An empty sub stands for the test folder itself.
        std::wstring dir = sub.empty() ? folder.path : folder.file(sub);
        // The result is ignored because the folder often exists already. Only one level is
        // created, so a parent such as x must be made before x\z.
        CreateDirectoryW(dir.c_str(), nullptr);
        // A failed ASSERT here leaves only this helper; the calling test goes on, marked as
        // failed.
        for (const std::wstring& name : names) ASSERT_TRUE(write_file(dir + L"\\" + name, bmp_header(w, h)));
    }

    // Builds the expected entries in the order given, so comparing them with entries() checks
    // order and spelling as well as presence.
    std::vector<std::wstring> paths(const std::wstring& sub, const std::vector<std::wstring>& names) {
        std::vector<std::wstring> result;
        for (const std::wstring& name : names)
            result.push_back((sub.empty() ? folder.path : folder.file(sub)) + L"\\" + name);
        return result;
    }
};

TEST_F(FolderScan, EveryBuiltInTypeOnceAndNothingElse) {
    // All eight files hold the same BMP header, so only the extension can decide. Six are
    // expected: upper case in c.JPE does not matter, and g.bmp.bak fails because .bmp is not at
    // its end.
    make(L"", {L"a.jpg", L"b.jpeg", L"c.JPE", L"d.tif", L"e.tiff", L"f.gif", L"notes.txt", L"g.bmp.bak"});
    // On Windows a pattern like *.tif can also match e.tiff through its short name. A search
    // pattern by pattern has to avoid listing such a file twice, which would give more than 6.
    EXPECT_EQ(scan_folder(folder.path.c_str(), &list), 6);
    EXPECT_EQ(entries(list), paths(L"", {L"a.jpg", L"b.jpeg", L"c.JPE", L"d.tif", L"e.tiff", L"f.gif"}));
}

TEST_F(FolderScan, NaturalOrderAcrossExtensions) {
    // Digits compare as numbers, so img2 precedes img10, and IMG20 comes last despite its
    // capitals. img1.jpg leads the .png files, so the order runs over the whole scan and not type
    // by type.
    make(L"", {L"img2.png", L"img10.png", L"img1.jpg", L"img3.png", L"IMG20.bmp"});
    scan_folder(folder.path.c_str(), &list);
    EXPECT_EQ(entries(list), paths(L"", {L"img1.jpg", L"img2.png", L"img3.png", L"img10.png", L"IMG20.bmp"}));
}

TEST_F(FolderScan, PartlyListedFolderAddsTheRestInOrder) {
    // One name with a combining mark among them.
    make(L"", {L"img2.png", L"img10.png", L"img1.jpg", L"IMG3.png", L"e\u0301t\u00e9.gif"});
    for (const std::wstring& path : {std::wstring(L"C:\\elsewhere.jpg"), folder.file(L"IMG2.PNG")}) {
        WideString w = {};
        assign(&w, path.c_str());
        add_entry(&list, &w);
        // The entry is still read after w is freed, so the list must not depend on the caller's
        // text.
        free_wide_string(&w);
    }
    // Five files are on disk, but img2.png is already listed as IMG2.PNG, which differs only in
    // case, so 4 are added. The two earlier entries keep their places and spelling; only the new
    // ones are sorted, behind them.
    EXPECT_EQ(scan_folder(folder.path.c_str(), &list), 4);
    std::vector<std::wstring> expected = {L"C:\\elsewhere.jpg", folder.file(L"IMG2.PNG")};
    for (const std::wstring& path : paths(L"", {L"e\u0301t\u00e9.gif", L"img1.jpg", L"IMG3.png", L"img10.png"}))
        expected.push_back(path);
    EXPECT_EQ(entries(list), expected);
    // Entries added together are removed and freed one by one.
    const int32_t removed[] = {1, 3, 5};
    // The indices are ascending and mean positions before the removal. Of the six entries 0 to 5,
    // those at 0, 2 and 4 remain.
    remove_entries(&list, removed, 3);
    EXPECT_EQ(entries(list), (std::vector<std::wstring>{expected[0], expected[2], expected[4]}));
}

TEST_F(FolderScan, FolderWithATrailingBackslashOrNoFiles) {
    make(L"", {L"one.png"});
    // The entry must come out with a single backslash before one.png, as the next comparison
    // shows.
    EXPECT_EQ(scan_folder((folder.path + L"\\").c_str(), &list), 1);
    EXPECT_EQ(entries(list), paths(L"", {L"one.png"}));
    std::wstring empty = folder.subfolder(L"empty");
    // An empty folder and a missing one both return 0 and leave the entry from the first scan in
    // place.
    EXPECT_EQ(scan_folder(empty.c_str(), &list), 0);
    EXPECT_EQ(scan_folder(folder.file(L"missing").c_str(), &list), 0);
    EXPECT_EQ(list.count, 1);
}

TEST_F(FolderScan, MinimumSize) {
    // Both sides must reach the minimum: 1920 x 1080 is enough for 1280 x 1024.
    make(L"", {L"full_hd.bmp"}, 1920, 1080);
    // Equal to the minimum on both sides, so the comparison has to be "at least" and not "greater
    // than".
    make(L"", {L"exact.bmp"}, 1280, 1024);
    // One side falls short in each of these two files: the height here (1000 < 1024), the width in
    // narrow.bmp (1000 < 1280).
    make(L"", {L"low.bmp"}, 1920, 1000);
    make(L"", {L"narrow.bmp"}, 1000, 1080);
    make(L"", {L"topdown.bmp"}, 1920, -1200);                       // a top-down file stores its height negative
    ASSERT_TRUE(write_file(folder.file(L"short.png"), "\x89PNG"));  // too short to have a size
    activeMinWidth = 1280, activeMinHeight = 1024;
    EXPECT_TRUE(image_meets_min_size(folder.file(L"full_hd.bmp").c_str()));
    EXPECT_FALSE(image_meets_min_size(folder.file(L"low.bmp").c_str()));
    EXPECT_FALSE(image_meets_min_size(folder.file(L"gone.bmp").c_str()));
    scan_folder(folder.path.c_str(), &list);
    // topdown.bmp is expected to be left out: its stored height of -1200 is compared with its sign
    // and so lies below 1024. short.png is left out too, since no size can be read from it.
    EXPECT_EQ(entries(list), paths(L"", {L"exact.bmp", L"full_hd.bmp"}));

    // Without a minimum no file is opened: a file nobody may read still counts.
    activeMinWidth = activeMinHeight = 0;
    // Share mode 0 makes other attempts to open the file fail until the handle is closed. low.bmp
    // also failed the minimum above, so a true result now cannot come from its size.
    HANDLE locked = CreateFileW(folder.file(L"low.bmp").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_TRUE(image_meets_min_size(folder.file(L"low.bmp").c_str()));
    CloseHandle(locked);
}

TEST_F(FolderScan, SubfoldersLevelByLevel) {
    make(L"", {L"top.jpg"});
    make(L"x", {L"x.jpg"});
    make(L"y", {L"y.jpg"});
    make(L"x\\z", {L"z.jpg"});
    make(L".hidden", {L"dot.jpg"});
    // Five images exist, but .hidden is passed over when met as a sub-folder, which leaves 4.
    EXPECT_EQ(add_folder_images(folder.path.c_str(), true, &list), 4);
    std::vector<std::wstring> got = entries(list);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0], folder.file(L"top.jpg"));
    // x and y in the file system's order, then the level below them.
    EXPECT_TRUE((got[1] == folder.file(L"x\\x.jpg") && got[2] == folder.file(L"y\\y.jpg")) ||
                (got[1] == folder.file(L"y\\y.jpg") && got[2] == folder.file(L"x\\x.jpg")));
    // z.jpg comes after both x.jpg and y.jpg: a level is finished before the next one starts.
    // Going depth first could put z.jpg before y.jpg.
    EXPECT_EQ(got[3], folder.file(L"x\\z\\z.jpg"));

    // A folder beginning with "." is searched when it is the one added.
    EXPECT_EQ(add_folder_images(folder.file(L".hidden").c_str(), true, &list), 1);
    // The same folder again adds nothing.
    EXPECT_EQ(add_folder_images(folder.path.c_str(), true, &list), 0);
    // The 4 images of the first call plus dot.jpg; the repeated call found its images listed
    // already.
    EXPECT_EQ(list.count, 5);
    // Without sub-folders only the folder's own images.
    ImageList own = {};
    // A fresh list is needed, because top.jpg is already in the fixture's list and would count as
    // 0. TearDown does not know this list, so it is freed here.
    EXPECT_EQ(add_folder_images(folder.path.c_str(), false, &own), 1);
    free_list(&own);
}

TEST_F(FolderScan, SubfolderListStartsWithTheFolder) {
    folder.subfolder(L"a");
    folder.subfolder(L"a\\b");
    StringNode* found = list_subfolders(folder.path.c_str());
    std::vector<std::wstring> names;
    for (StringNode* n = found; n; n = n->next) names.push_back(text_of(&n->text));
    // The caller owns the nodes. The names were copied before, so the comparison does not touch
    // freed memory.
    free_string_list(found);
    EXPECT_EQ(names, (std::vector<std::wstring>{folder.path, folder.file(L"a"), folder.file(L"a\\b")}));
}

// A test picture of the test plug-ins (tests/plugins/test_picture.h): 24-bit,
// padded to the 2,176 bytes the host reads before asking a plug-in.
std::vector<uint8_t> test_picture(int32_t width, int32_t height) {
    std::vector<uint8_t> b(2176, 0);
    memcpy(b.data(), "DVXP", 4);
    // Width goes to offset 4 and height to offset 8, lowest byte first: 300 is 0x12C and becomes
    // 2C 01 00 00.
    for (int i = 0; i < 4; ++i) b[4 + i] = (uint8_t)(width >> (8 * i)), b[8 + i] = (uint8_t)(height >> (8 * i));
    b[12] = 24;
    return b;
}

TEST_F(FolderScan, PluginPatternsAndSizes) {
    // picture.spi reads *.dvx and *.pic.
    wchar_t exe[MAX_PATH];
    // GetModuleFileNameW fills exe and returns the length, so the string takes just the characters
    // written.
    std::wstring built(exe, GetModuleFileNameW(nullptr, exe, MAX_PATH));
    built = built.substr(0, built.rfind(L'\\')) + L"\\test_plugins\\picture.spi";
    std::wstring plugins = folder.subfolder(L"plugins");
    // The plug-in is copied into a folder of its own, and pluginFolder must name that folder
    // before the scan so that its patterns are known.
    ASSERT_TRUE(CopyFileW(built.c_str(), (plugins + L"\\picture.spi").c_str(), FALSE));
    assign(&pluginFolder, plugins.c_str());
    ASSERT_TRUE(write_file(folder.file(L"big.pic"), test_picture(300, 200)));
    ASSERT_TRUE(write_file(folder.file(L"small.DVX"), test_picture(2, 2)));
    // Same contents as big.pic, but no pattern covers .xyz, so the name alone keeps it out.
    ASSERT_TRUE(write_file(folder.file(L"other.xyz"), test_picture(300, 200)));

    scan_folder(folder.path.c_str(), &list);
    EXPECT_EQ(entries(list), paths(L"", {L"big.pic", L"small.DVX"}));
    // The plug-in measures what the size reader does not know.
    ImageList sized = {};
    activeMinWidth = 100, activeMinHeight = 100;
    scan_folder(folder.path.c_str(), &sized);
    // 300 x 200 reaches 100 x 100 and 2 x 2 does not.
    EXPECT_EQ(entries(sized), paths(L"", {L"big.pic"}));
    EXPECT_TRUE(image_meets_min_size(folder.file(L"big.pic").c_str()));
    EXPECT_FALSE(image_meets_min_size(folder.file(L"small.DVX").c_str()));
    free_list(&sized);
    free_wide_string(&pluginFolder);
}

// A folder link: a junction where the file system makes one; under Wine,
// which cannot, a Unix symbolic link, which it reports as a reparse point.
struct FolderLink {
    // Empty until make() is called; the destructor then has nothing to remove.
    std::wstring path;
    // Tells the destructor which kind of link to remove.
    bool unix = false;

    static bool run_unix(const std::wstring& commandLine) {
        STARTUPINFOW startup = {sizeof startup};
        PROCESS_INFORMATION process;
        // CreateProcessW may write into the command line, so it gets a modifiable copy.
        std::wstring line = commandLine;
        if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
            return false;
        WaitForSingleObject(process.hProcess, 10000);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        // True means that the process was started. Its exit code is not read, and the wait ends
        // after 10 seconds at the latest.
        return true;
    }

    static std::wstring unix_path(const std::wstring& path) {
        // Only Wine's kernel32 exports this function. Elsewhere the pointer is null and the result
        // is an empty string.
        auto convert =
            (char* (*)(const wchar_t*))(void*)GetProcAddress(GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name");
        char* name = convert ? convert(path.c_str()) : nullptr;
        std::wstring result;
        // The bytes are widened one at a time; going through unsigned char keeps values from 0x80
        // up from turning negative.
        for (const char* p = name; p && *p; p++) result += (wchar_t)(unsigned char)*p;
        if (name) HeapFree(GetProcessHeap(), 0, name);
        return result;
    }

    bool make(const std::wstring& link, const std::wstring& target) {
        // Set first, because make_junction() and the destructor both work on path.
        path = link;
        if (make_junction(target)) return true;
        // A failed junction can leave its empty directory behind. With that in the way, ln would
        // put the link inside it instead of at this name.
        RemoveDirectoryW(link.c_str());
        unix = true;
        return run_unix(L"/bin/ln -s \"" + unix_path(target) + L"\" \"" + unix_path(link) + L"\"") &&
               (GetFileAttributesW(link.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT);
    }

    bool make_junction(const std::wstring& target) {
        if (!CreateDirectoryW(path.c_str(), nullptr)) return false;
        // Opening a directory needs FILE_FLAG_BACKUP_SEMANTICS; the other flag opens the directory
        // itself and not what a link leads to.
        HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (h == INVALID_HANDLE_VALUE) return false;
        // The first 8 bytes (tag, dataLength, reserved) are the header that dataLength does not
        // count. names holds the 4-character prefix, a target of up to 594 characters and two
        // terminators.
        struct {
            DWORD tag;
            WORD dataLength, reserved, substituteOffset, substituteLength, printOffset, printLength;
            wchar_t names[600];
        } reparse = {};
        std::wstring substitute = L"\\??\\" + target;
        WORD bytes = (WORD)(substitute.size() * sizeof(wchar_t));
        memcpy(reparse.names, substitute.c_str(), bytes);
        reparse.tag = IO_REPARSE_TAG_MOUNT_POINT;
        reparse.substituteLength = bytes;
        reparse.printOffset = bytes + 2;
        // Four WORDs of offsets and lengths, the target, and a terminator each for the target and
        // the empty print name. For C:\t the substitute has 8 characters, 16 bytes: printOffset is
        // 18, dataLength 28, and 36 bytes are sent.
        reparse.dataLength = (WORD)(8 + bytes + 2 + 2);
        DWORD got;
        bool ok =
            DeviceIoControl(h, FSCTL_SET_REPARSE_POINT, &reparse, 8 + reparse.dataLength, nullptr, 0, &got, nullptr);
        CloseHandle(h);
        return ok;
    }

    // Both ways remove the link and leave its target alone. The object is local to the test, so
    // this runs before the fixture's folder goes away.
    ~FolderLink() {
        if (path.empty()) return;
        if (unix)
            run_unix(L"/bin/rm -f \"" + unix_path(path) + L"\"");
        else
            RemoveDirectoryW(path.c_str());
    }
};

TEST_F(FolderScan, FolderLinksAreNotFollowed) {
    make(L"", {L"top.jpg"});
    make(L"sub", {L"sub.jpg"});
    FolderLink loop;
    ASSERT_TRUE(loop.make(folder.file(L"sub\\up"), folder.path)) << "no folder link could be made";
    EXPECT_EQ(add_folder_images(folder.path.c_str(), true, &list), 2);
    EXPECT_EQ(entries(list), paths(L"", {L"top.jpg", L"sub\\sub.jpg"}));
}

}  // namespace
