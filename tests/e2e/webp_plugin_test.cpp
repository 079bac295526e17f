// WebP wallpapers through the WebP plug-in: a headless "/s /z" with the
// plug-in folder set to the output's plugins folder applies each WebP picture
// of the list, and save_wp.bmp holds libwebp's own decoding of it, composited
// onto white.
#include <gtest/gtest.h>
#include <webp/decode.h>
#include <webp/demux.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include "support/e2e_support.h"
#include "e2e/webp_pictures.h"
#include "base/image_lists.h"
#include "base/app_state.h"
#include "base/settings.h"
#include "wallpaper/folder_scan.h"
#include "wallpaper/wallpaper_fixture.h"

using namespace e2e;
using namespace wallpaper_test;

namespace {

const DWORD RUN_TIMEOUT = 60000;

// Two frames on a canvas; the first is transparent in part.
std::string animation(int width, int height) {
    WebPAnimEncoderOptions options;
    WebPAnimEncoderOptionsInit(&options);
    WebPAnimEncoder* encoder = WebPAnimEncoderNew(width, height, &options);
    WebPConfig config;
    WebPConfigInit(&config);
    config.lossless = 1;
    std::string bytes;
    for (int frame = 0; frame < 2 && encoder; ++frame) {
        std::vector<uint8_t> bgra = webp_test_pixels(width, height, 3 + frame, frame == 0);
        WebPPicture picture;
        WebPPictureInit(&picture);
        picture.use_argb = 1;
        picture.width = width;
        picture.height = height;
        WebPPictureImportBGRA(&picture, bgra.data(), width * 4);
        WebPAnimEncoderAdd(encoder, &picture, frame * 500, &config);
        WebPPictureFree(&picture);
    }
    WebPData data;
    WebPDataInit(&data);
    if (encoder && WebPAnimEncoderAdd(encoder, nullptr, 1000, nullptr) && WebPAnimEncoderAssemble(encoder, &data))
        bytes.assign((const char*)data.bytes, data.size);
    WebPDataClear(&data);
    WebPAnimEncoderDelete(encoder);
    return bytes;
}

}  // namespace

TEST(WebpPlugin, ScheduledChangesApplyWebpPictures) {
    TempFolder folder;
    ASSERT_TRUE(make_app_folder(folder, L"Dorvex.exe", true));
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    std::vector<uint8_t> opaque = webp_test_pixels(width, height, 1, false),
                         alpha = webp_test_pixels(width, height, 2, true);
    uint8_t* encoded = nullptr;
    const struct {
        const wchar_t* name;
        std::string bytes;
    } pictures[] = {
        {L"lossy.webp", take_webp(encoded, WebPEncodeBGRA(opaque.data(), width, height, width * 4, 80, &encoded))},
        {L"lossless.webp",
         take_webp(encoded, WebPEncodeLosslessBGRA(opaque.data(), width, height, width * 4, &encoded))},
        {L"alpha.webp", take_webp(encoded, WebPEncodeBGRA(alpha.data(), width, height, width * 4, 90, &encoded))},
        {L"animation.webp", animation(width, height)},
    };
    std::wstring entries;
    for (const auto& p : pictures) {
        ASSERT_GT(p.bytes.size(), 2176u) << p.name;
        ASSERT_TRUE(write_file(folder.file(p.name), p.bytes.data(), p.bytes.size()));
        entries += (entries.empty() ? L"" : L"|") + folder.file(p.name);
    }
    // List 0 holds the pictures; the last change showed its last entry, so
    // "/s" (from list 7 on to list 0) begins with the first. No calendar.
    std::wstring store = folder.file(L"Dorvex.ini");
    RunResult made =
        run(output_folder() + L"\\dorvexini.exe",
            L"make " + e2e::quoted(store) + L" currentList=7 listPositions[0]=3 listCounts[0]=4 calendarEnabled=0 " +
                e2e::quoted(L"listEntries[0]=l:" + entries) + L" " +
                e2e::quoted(L"pluginFolder=s:" + output_folder() + L"\\plugins"),
            RUN_TIMEOUT);
    ASSERT_TRUE(made.finished);
    ASSERT_EQ(0u, made.exitCode) << made.output;

    for (const auto& p : pictures) {
        DeleteFileW(folder.file(L"save_wp.bmp").c_str());
        RunResult change = run(folder.file(L"Dorvex.exe"), L"/s /z", RUN_TIMEOUT, folder.path);
        ASSERT_TRUE(change.finished) << p.name;
        EXPECT_EQ(0u, change.exitCode) << p.name;
        Bitmap shown = read_bmp(folder.file(L"save_wp.bmp")), expected = webp_reference(p.bytes);
        ASSERT_EQ(shown.width, width) << p.name;
        ASSERT_EQ(shown.height, height) << p.name;
        EXPECT_EQ("", picture_difference(shown, expected)) << p.name;
    }
}

// A folder scan with a minimum size measures WebP pictures through the
// plug-in of the output's plugins folder.
TEST(WebpPlugin, FolderScanMeasuresWebpSizesThroughThePlugin) {
    TempFolder folder;
    wchar_t exe[MAX_PATH];
    std::wstring plugins(exe, GetModuleFileNameW(nullptr, exe, MAX_PATH));
    plugins = plugins.substr(0, plugins.rfind(L'\\')) + L"\\plugins";
    assign(&pluginFolder, plugins.c_str());
    const struct {
        const wchar_t* name;
        int width, height;
    } pictures[] = {{L"large.webp", 320, 200}, {L"narrow.webp", 80, 200}, {L"small.webp", 64, 64}};
    for (const auto& p : pictures) {
        // Noise, so that even the small picture is larger than the 2,176 bytes
        // the host reads before it asks a plug-in.
        std::vector<uint8_t> bgra((size_t)p.width * p.height * 4, 255);
        uint32_t noise = 12345;
        for (size_t i = 0; i < bgra.size(); ++i)
            if (i % 4 != 3) bgra[i] = (uint8_t)((noise = noise * 1103515245 + 12345) >> 24);
        uint8_t* encoded = nullptr;
        std::string bytes =
            take_webp(encoded, WebPEncodeLosslessBGRA(bgra.data(), p.width, p.height, p.width * 4, &encoded));
        ASSERT_GT(bytes.size(), 2176u);
        ASSERT_TRUE(write_file(folder.file(p.name), bytes.data(), bytes.size()));
    }

    ImageList all = {}, sized = {};
    activeMinWidth = 0, activeMinHeight = 0;
    EXPECT_EQ(scan_folder(folder.path.c_str(), &all), 3);
    activeMinWidth = 100, activeMinHeight = 100;
    EXPECT_EQ(scan_folder(folder.path.c_str(), &sized), 1);
    ASSERT_EQ(sized.count, 1);
    EXPECT_EQ(std::wstring(text_of(sized.items[0])), folder.file(L"large.webp"));
    activeMinWidth = 0, activeMinHeight = 0;
    free_list(&all);
    free_list(&sized);
    free_wide_string(&pluginFolder);
}
