// WebP wallpapers through the WebP plug-in: a headless "/s /z" with the
// plug-in folder set to the output's plugins folder applies each WebP picture
// of the list, and save_wp.bmp holds libwebp's own decoding of it, composited
// onto white.
#include <gtest/gtest.h>
#include <webp/decode.h>
#include <webp/demux.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include "e2e/e2e_support.h"
#include "wallpaper/wallpaper_fixture.h"

using namespace e2e;
using namespace wallpaper_test;

namespace {

const DWORD RUN_TIMEOUT = 60000;

// Blue, green, red, alpha rows, top first: smooth gradients with a little
// pattern, and an alpha that varies across the picture when wanted.
std::vector<uint8_t> test_pixels(int width, int height, int seed, bool alpha) {
    std::vector<uint8_t> bgra((size_t)width * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &bgra[((size_t)y * width + x) * 4];
            p[0] = (uint8_t)(x * 255 / width + seed * 40);
            p[1] = (uint8_t)(y * 255 / height);
            p[2] = (uint8_t)(((x / 16 + y / 16) & 1) * 96 + seed * 30);
            p[3] = alpha ? (uint8_t)((x + y) * 255 / (width + height)) : 255;
        }
    return bgra;
}

std::string take_webp(uint8_t* data, size_t size) {
    std::string bytes((const char*)data, size);
    WebPFree(data);
    return bytes;
}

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
        std::vector<uint8_t> bgra = test_pixels(width, height, 3 + frame, frame == 0);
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

uint8_t over_white(uint8_t colour, uint8_t alpha) {
    return (uint8_t)((colour * alpha + 255 * (255 - alpha) + 127) / 255);
}

// libwebp's own decoding of the file (the first frame of an animation),
// composited onto white.
Bitmap reference(const std::string& webp) {
    Bitmap out;
    const uint8_t* data = (const uint8_t*)webp.data();
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(data, webp.size(), &features) != VP8_STATUS_OK) return out;
    std::vector<uint8_t> bgra((size_t)features.width * features.height * 4);
    if (features.has_animation) {
        WebPAnimDecoderOptions options;
        WebPAnimDecoderOptionsInit(&options);
        options.color_mode = MODE_BGRA;
        WebPData source = {data, webp.size()};
        WebPAnimDecoder* decoder = WebPAnimDecoderNew(&source, &options);
        uint8_t* canvas = nullptr;
        int timestamp;
        if (!decoder || !WebPAnimDecoderGetNext(decoder, &canvas, &timestamp)) return out;
        memcpy(bgra.data(), canvas, bgra.size());
        WebPAnimDecoderDelete(decoder);
    } else if (!WebPDecodeBGRAInto(data, webp.size(), bgra.data(), bgra.size(), features.width * 4)) {
        return out;
    }
    out.width = features.width;
    out.height = features.height;
    for (size_t i = 0; i < bgra.size(); i += 4)
        out.pixels.push_back(RGB(over_white(bgra[i + 2], bgra[i + 3]), over_white(bgra[i + 1], bgra[i + 3]),
                                 over_white(bgra[i], bgra[i + 3])));
    return out;
}

}  // namespace

TEST(WebpPlugin, ScheduledChangesApplyWebpPictures) {
    TempFolder folder;
    ASSERT_TRUE(make_app_folder(folder, L"Dorvex.exe", true));
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    std::vector<uint8_t> opaque = test_pixels(width, height, 1, false), alpha = test_pixels(width, height, 2, true);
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
        Bitmap shown = read_bmp(folder.file(L"save_wp.bmp")), expected = reference(p.bytes);
        ASSERT_EQ(shown.width, width) << p.name;
        ASSERT_EQ(shown.height, height) << p.name;
        ASSERT_EQ(expected.pixels.size(), shown.pixels.size()) << p.name;
        size_t differing = 0, first = 0;
        for (size_t i = 0; i < shown.pixels.size(); ++i)
            if (shown.pixels[i] != expected.pixels[i] && differing++ == 0) first = i;
        EXPECT_EQ(differing, 0u) << p.name << ": first at " << first % width << ", " << first / width << ": "
                                 << std::hex << shown.pixels[first] << " instead of " << expected.pixels[first];
    }
}
