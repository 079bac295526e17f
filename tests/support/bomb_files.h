// Files whose headers claim far more pixels than their bytes hold, each a few
// hundred bytes: the image-bomb cases of every built-in format.
#pragma once
#include <stdint.h>
#include <vector>
#include "support/gif_writer.h"
#include "support/jpeg_test_support.h"
#include "support/png_bytes.h"

namespace bombs {

typedef std::vector<uint8_t> Bytes;

inline void put_le(Bytes& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back((uint8_t)(v >> (8 * i)));
}

inline Bytes gif_bomb(uint16_t width, uint16_t height) {
    GifWriter gif;
    gif.screen(width, height, {0x000000, 0xFFFFFF}, 0).image(0, 0, width, height, {}, false, 2, {0x44, 0x01}).trailer();
    return gif.bytes;
}

inline Bytes png_bomb(uint32_t width, uint32_t height, uint8_t colorType) {
    PngBytes png;
    png.ihdr(width, height, 8, colorType).idat(Bytes(64, 0)).iend();
    return png.bytes;
}

// A real 8 x 8 gray JPEG whose frame header then claims width x height.
inline Bytes jpeg_bomb(uint16_t width, uint16_t height) {
    Bytes jpeg = write_jpeg(Bytes(64, 128), 8, 8, JCS_GRAYSCALE, 1, JpegWriteOptions{});
    for (size_t i = 0; i + 9 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = (uint8_t)(height >> 8);
            jpeg[i + 6] = (uint8_t)height;
            jpeg[i + 7] = (uint8_t)(width >> 8);
            jpeg[i + 8] = (uint8_t)width;
            break;
        }
    return jpeg;
}

inline Bytes bmp_bomb(int32_t width, int32_t height) {
    Bytes bmp = {'B', 'M'};
    put_le(bmp, 54 + 1024, 4);
    put_le(bmp, 0, 4);
    put_le(bmp, 54 + 1024, 4);
    for (uint32_t v : {40u, (uint32_t)width, (uint32_t)height}) put_le(bmp, v, 4);
    put_le(bmp, 1, 2);
    put_le(bmp, 8, 2);
    for (int i = 0; i < 6; ++i) put_le(bmp, 0, 4);
    return bmp;
}

// An uncompressed 8-bit gray TIFF claiming width x height with one strip of 16 bytes.
inline Bytes tiff_bomb(uint32_t width, uint32_t height) {
    Bytes tiff = {'I', 'I', 42, 0};
    put_le(tiff, 8, 4);
    const uint32_t entries[][3] = {{256, 4, width}, {257, 4, height}, {258, 3, 8},   {259, 3, 1},     {262, 3, 1},
                                   {273, 4, 0},     {277, 3, 1},      {278, 4, height}, {279, 4, 16}};
    const uint32_t count = sizeof entries / sizeof entries[0];
    const uint32_t dataAt = 8 + 2 + 12 * count + 4;
    put_le(tiff, count, 2);
    for (const auto& e : entries) {
        put_le(tiff, e[0], 2);
        put_le(tiff, e[1], 2);
        put_le(tiff, 1, 4);
        put_le(tiff, e[0] == 273 ? dataAt : e[2], 4);
    }
    put_le(tiff, 0, 4);
    tiff.insert(tiff.end(), 16, 0x80);
    return tiff;
}

struct Bomb {
    const wchar_t* name;
    Bytes bytes;
    bool pastTheLimit;  // refused for its bitmap past 2 GiB; otherwise because its data cannot fill it
};

// Each format's bombs: sizes below the 2 GiB bitmap limit, refused because
// their data cannot fill them, and sizes past it.
inline std::vector<Bomb> every_format() {
    return {
        {L"screen.gif", gif_bomb(20000, 20000), false},  {L"largest.gif", gif_bomb(65535, 65535), true},
        {L"gray.png", png_bomb(20000, 20000, 0), false}, {L"rgba.png", png_bomb(20000, 20000, 6), false},
        {L"gray.jpg", jpeg_bomb(20000, 20000), false},   {L"wide.jpg", jpeg_bomb(60000, 60000), false},
        {L"rows.bmp", bmp_bomb(20000, 20000), false},    {L"strip.tif", tiff_bomb(20000, 20000), false},
        {L"past2gib.tif", tiff_bomb(27000, 27000), true},
    };
}

}  // namespace bombs
