/*
 * Makes WebP test data and judges the result: a BGRA pattern computed from position and seed feeds
 * an encoder, and the encoded file is later decoded here with libwebp to give the expected
 * picture. Still and animated files take different decoders but fill the same BGRA buffer, which
 * is then flattened onto white into RGB values. The comparison returns text rather than a flag, so
 * a failing check can print what differs.
 */
#include "e2e/webp_pictures.h"
#include <stdio.h>
#include <string.h>
#include <webp/decode.h>
#include <webp/demux.h>
#include <webp/encode.h>

namespace e2e {

std::vector<uint8_t> webp_test_pixels(int width, int height, int seed, bool alpha) {
    std::vector<uint8_t> bgra((size_t)width * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &bgra[((size_t)y * width + x) * 4];
            p[0] = (uint8_t)(x * 255 / width + seed * 40);
            p[1] = (uint8_t)(y * 255 / height);
            // A checkerboard of 16-pixel squares: with seed 2, red is 60 or 156. Sums above 255
            // wrap in the cast.
            p[2] = (uint8_t)(((x / 16 + y / 16) & 1) * 96 + seed * 30);
            // Runs from 0 at the top left to at most 254, so no pixel is fully opaque.
            p[3] = alpha ? (uint8_t)((x + y) * 255 / (width + height)) : 255;
        }
    return bgra;
}

std::string take_webp(uint8_t* data, size_t size) {
    std::string bytes(data ? (const char*)data : "", data ? size : 0);
    WebPFree(data);
    return bytes;
}

static uint8_t over_white(uint8_t colour, uint8_t alpha) {
    // Adding 127 rounds to nearest: colour 10 at alpha 100 gives 40652 / 255 = 159, where plain
    // division would give 158.
    return (uint8_t)((colour * alpha + 255 * (255 - alpha) + 127) / 255);
}

wallpaper_test::Bitmap webp_reference(const std::string& webp) {
    wallpaper_test::Bitmap out;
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
        bool decoded = decoder && WebPAnimDecoderGetNext(decoder, &canvas, &timestamp);
        // The canvas belongs to the decoder, so it must be copied before the decoder is deleted.
        if (decoded) memcpy(bgra.data(), canvas, bgra.size());
        WebPAnimDecoderDelete(decoder);
        if (!decoded) return out;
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

std::string picture_difference(const wallpaper_test::Bitmap& shown, const wallpaper_test::Bitmap& expected) {
    char text[160];
    if (shown.width != expected.width || shown.height != expected.height) {
        snprintf(text, sizeof text, "%d x %d instead of %d x %d", shown.width, shown.height, expected.width,
                 expected.height);
        return text;
    }
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < shown.pixels.size(); ++i)
        if (shown.pixels[i] != expected.pixels[i] && differing++ == 0) first = i;
    if (!differing) return "";
    // The values are COLORREFs, so the hex digits read blue, green, red.
    snprintf(text, sizeof text, "%zu pixels differ, the first at %zu, %zu: %06lx instead of %06lx", differing,
             first % shown.width, first / shown.width, shown.pixels[first], expected.pixels[first]);
    return text;
}

}  // namespace e2e
