// The HEIF plug-in (bin/plugins/heif.spi) through the host, against libheif's
// own decode on Linux: the pictures and their decodes (FILE.rgb) are made by
// tests/heif/make_pictures.py with Debian's encoders before this program runs.
#include <gtest/gtest.h>
#include <string.h>
#include <algorithm>
#include <string>
#include <vector>
#include "base/heap.h"
#include "image/open_filter.h"
#include "image/susie_host.h"
#include "support/files.h"
#include "support/heif_decode.h"
#include "support/temp_folder.h"

namespace {

std::wstring output_folder() {
    wchar_t exe[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring folder(exe, n);
    return folder.substr(0, folder.rfind(L'\\'));
}

uint8_t over_white(uint8_t colour, uint8_t alpha) {
    return (uint8_t)((colour * alpha + 255 * (255 - alpha) + 127) / 255);
}

// The bottom-up 24-bit rows the plug-in must give for libheif's decode.
std::vector<uint8_t> expected_rows(const HeifDecode& d) {
    uint32_t stride = dib_stride(d.width, 24);
    std::vector<uint8_t> rows(stride * d.height, 0);
    for (uint32_t y = 0; y < d.height; ++y)
        for (uint32_t x = 0; x < d.width; ++x)
            for (int c = 0; c < 3; ++c) {
                const uint8_t* p = d.at(x, y);
                rows[(d.height - 1 - y) * stride + x * 3 + c] = d.channels == 4 ? over_white(p[2 - c], p[3]) : p[2 - c];
            }
    return rows;
}

class HeifPlugin : public ::testing::Test {
protected:
    TempFolder dir;
    WideString folder = {};
    PluginHost host = {nullptr, &folder, nullptr, 0};
    void SetUp() override {
        ASSERT_TRUE(CopyFileW((output_folder() + L"\\plugins\\heif.spi").c_str(), dir.file(L"heif.spi").c_str(), FALSE));
        assign(&folder, dir.path.c_str());
    }
    void TearDown() override { free_wide_string(&folder); }
};

TEST_F(HeifPlugin, DecodesAsLibheifDoes) {
    struct Case {
        const wchar_t* name;
        uint32_t bits;
        bool alpha;
    } cases[] = {
        {L"plain.heic", 8, false},  {L"alpha.heic", 8, true},    {L"deep10.heic", 10, false},
        {L"deep12.heic", 12, false}, {L"plain.avif", 8, false},  {L"alpha10.avif", 10, true},
        {L"deep12.avif", 12, false}, {L"turned.avif", 8, false}, {L"mirrored.avif", 8, false},
        {L"cropped.avif", 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeifDecode d = read_heif_decode(c.name);
        ASSERT_GT(d.width, 0u) << "no decode beside the picture: run the heif_pictures test first";
        EXPECT_EQ(d.bits, c.bits);
        EXPECT_EQ(d.channels, c.alpha ? 4u : 3u);
        std::wstring file = heif_picture_path(c.name);
        int32_t width = 0, height = 0;
        ASSERT_TRUE(get_picture_size_via_plugin(&host, file.c_str(), &width, &height));
        EXPECT_EQ(width, (int32_t)d.width);
        EXPECT_EQ(height, (int32_t)d.height);
        ImageRecord* record = load_picture_via_plugin(&host, file.c_str());
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->header.biWidth, (LONG)d.width);
        EXPECT_EQ(record->header.biHeight, (LONG)d.height);
        EXPECT_EQ(record->header.biBitCount, 24);
        EXPECT_EQ(record->sourceBitCount, c.alpha ? 32u : 24u);
        std::vector<uint8_t> expected = expected_rows(d);
        EXPECT_TRUE(std::vector<uint8_t>(record->pixels, record->pixels + expected.size()) == expected);
        pixels_free(record->pixels);
        heap_free(record);
    }
}

// The same coded picture with a rotation, a mirror or a crop in its file:
// libheif's decode of each is the plain decode turned, mirrored or cut, so
// the plug-in (which matches libheif above) shows them as meant.
TEST_F(HeifPlugin, TransformationsAreApplied) {
    HeifDecode plain = read_heif_decode(L"lossless.avif"), turned = read_heif_decode(L"turned.avif"),
               mirrored = read_heif_decode(L"mirrored.avif"), cropped = read_heif_decode(L"cropped.avif");
    ASSERT_EQ(plain.width, 128u);
    ASSERT_EQ(plain.height, 96u);
    ASSERT_EQ(turned.width, plain.height);  // a quarter turn anticlockwise
    ASSERT_EQ(turned.height, plain.width);
    ASSERT_EQ(mirrored.width, plain.width);
    ASSERT_EQ(mirrored.height, plain.height);
    ASSERT_EQ(cropped.width, 40u);  // from (10, 6)
    ASSERT_EQ(cropped.height, 30u);
    int wrong = 0;
    for (uint32_t y = 0; y < plain.height; ++y)
        for (uint32_t x = 0; x < plain.width; ++x) {
            wrong += memcmp(plain.at(x, y), turned.at(y, plain.width - 1 - x), 3) != 0;
            wrong += memcmp(plain.at(x, y), mirrored.at(plain.width - 1 - x, y), 3) != 0;
            if (x >= 10 && x < 50 && y >= 6 && y < 36) wrong += memcmp(plain.at(x, y), cropped.at(x - 10, y - 6), 3) != 0;
        }
    EXPECT_EQ(wrong, 0);
}

// The open-file dialog's filter and the folder scan (with its minimum-size
// filter) take the plug-in's patterns and sizes through the host.
TEST_F(HeifPlugin, ListedByTheFiltersThroughTheHost) {
    WideString patterns = {}, names = {};
    ASSERT_TRUE(describe_plugin(&host, L"heif.spi", &patterns, &names));
    EXPECT_STREQ(text_of(&patterns), L"*.heic;*.heif;*.avif");
    EXPECT_STREQ(text_of(&names), L"HEIF picture/AVIF picture");
    StringNode* found = list_plugin_patterns(&host, true);
    WideString joined = {};
    join_plugin_patterns(found, &joined);
    EXPECT_STREQ(text_of(&joined), L"*.heic;*.heif;*.avif");
    free_string_list(found);
    found = list_plugin_patterns(&host, false);
    join_plugin_patterns(found, &joined);
    EXPECT_STREQ(text_of(&joined), L".heic;.heif;.avif");
    free_string_list(found);

    PluginSession session;
    open_plugin_session(&session, &host);
    int32_t width = 0, height = 0;
    EXPECT_TRUE(plugin_session_picture_size(&session, heif_picture_path(L"turned.avif").c_str(), &width, &height));
    EXPECT_EQ(width, 96);
    EXPECT_EQ(height, 128);
    EXPECT_TRUE(plugin_session_picture_size(&session, heif_picture_path(L"plain.heic").c_str(), &width, &height));
    EXPECT_EQ(width, 127);
    EXPECT_EQ(height, 95);
    close_plugin_session(&session);
    free_wide_string(&joined);
    free_wide_string(&patterns);
    free_wide_string(&names);
}

typedef int(WINAPI* GetPictureFunction)(const char*, LONG_PTR, unsigned, HLOCAL*, HLOCAL*, void*, LONG_PTR);
typedef int(WINAPI* GetPictureInfoFunction)(const char*, LONG_PTR, unsigned, void*);

// Cut short, damaged anywhere, or claiming a size too big for a bitmap: an
// error and no picture, never a crash. Each case is given to the plug-in in
// memory, as Susie allows, and as a file through the host.
TEST_F(HeifPlugin, BadInputFailsCleanly) {
    HMODULE plugin = LoadLibraryW(dir.file(L"heif.spi").c_str());
    ASSERT_NE(plugin, nullptr);
    auto getPicture = (GetPictureFunction)(void (*)())GetProcAddress(plugin, "GetPicture");
    auto getInfo = (GetPictureInfoFunction)(void (*)())GetProcAddress(plugin, "GetPictureInfo");
    ASSERT_TRUE(getPicture && getInfo);

    struct Bad {
        std::vector<uint8_t> bytes;
        bool fails;  // else a damaged byte the decoders may conceal
    };
    std::vector<Bad> bad;
    for (const wchar_t* name : {L"plain.heic", L"alpha10.avif"}) {
        std::vector<uint8_t> good = read_file(heif_picture_path(name));
        ASSERT_GT(good.size(), 2176u);
        // The whole picture from memory decodes.
        HLOCAL info = nullptr, bits = nullptr;
        ASSERT_EQ(getPicture((const char*)good.data(), (LONG_PTR)good.size(), 1, &info, &bits, nullptr, 0), 0);
        LocalFree(info);
        LocalFree(bits);
        for (size_t cut : {(size_t)12, (size_t)40, good.size() / 3, good.size() - 10})
            bad.push_back({std::vector<uint8_t>(good.begin(), good.begin() + cut), true});
        for (size_t at = 16; at + 16 < good.size(); at += good.size() / 23) {
            std::vector<uint8_t> broken = good;
            for (size_t i = at; i < at + 16; ++i) broken[i] ^= 0xA5;
            bad.push_back({broken, false});
        }
    }
    for (const Bad& b : bad) {
        HLOCAL info = nullptr, bits = nullptr;
        int answer = getPicture((const char*)b.bytes.data(), (LONG_PTR)b.bytes.size(), 1, &info, &bits, nullptr, 0);
        EXPECT_TRUE(answer != 0 || !b.fails) << b.bytes.size();
        if (answer == 0) {
            // Then a whole bitmap.
            const BITMAPINFOHEADER* h = (const BITMAPINFOHEADER*)LocalLock(info);
            EXPECT_GE(LocalSize(bits), (SIZE_T)dib_stride(h->biWidth, 24) * h->biHeight);
            LocalUnlock(info);
            LocalFree(info);
            LocalFree(bits);
        }
        char block[64];
        getInfo((const char*)b.bytes.data(), (LONG_PTR)b.bytes.size(), 1, block);
        std::vector<uint8_t> padded = b.bytes;
        padded.resize(std::max<size_t>(padded.size(), 2176), 0);  // what the host offers plug-ins
        ImageRecord* record = load_picture_via_plugin(&host, dir.write(L"bad.heic", padded).c_str());
        if (record) {
            pixels_free(record->pixels);
            heap_free(record);
        }
    }
    // Every ispe box saying 30000 x 30000: within libheif's limits, but too
    // big for a bitmap, which is refused before anything is allocated.
    std::vector<uint8_t> huge = read_file(heif_picture_path(L"alpha10.avif"));
    for (size_t i = 0; i + 16 < huge.size(); ++i)
        if (memcmp(&huge[i], "ispe", 4) == 0) {
            const uint8_t side[4] = {0, 0, 0x75, 0x30};
            memcpy(&huge[i + 8], side, 4);
            memcpy(&huge[i + 12], side, 4);
        }
    HLOCAL info = nullptr, bits = nullptr;
    EXPECT_EQ(getPicture((const char*)huge.data(), (LONG_PTR)huge.size(), 1, &info, &bits, nullptr, 0), 4);
    FreeLibrary(plugin);
}

}  // namespace
