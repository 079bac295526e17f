/*
 * Looks up each 8-bit index in the palette and writes its colour as blue, green, red, keeping the
 * row order, so a bottom-up picture stays bottom-up.
 */
#include "image/palette_expand.h"
#include "base/heap.h"
#include "image/image_record.h"

uint8_t* expand_palette_to_24bit(const RGBQUAD* palette, const uint8_t* pixels, int32_t width, int32_t height) {
    if (width < 1 || height < 1) return nullptr;
    // DIB rows are padded to four bytes: width 5 takes 16 bytes here and 8 in the source.
    uint32_t dstStride = dib_stride((uint32_t)width, 24);
    uint32_t srcStride = dib_stride((uint32_t)width, 8);
    uint64_t size = (uint64_t)dstStride * (uint32_t)height;
    if (!bitmap_size_allowed((uint32_t)width, (uint32_t)height)) return nullptr;
    uint8_t* out = (uint8_t*)pixels_alloc((size_t)size + 4);
    if (!out) return nullptr;
    for (uint32_t y = 0; y < (uint32_t)height; ++y) {
        const uint8_t* src = pixels + (size_t)y * srcStride;
        uint8_t* dst = out + (size_t)y * dstStride;
        for (uint32_t x = 0; x < (uint32_t)width; ++x) {
            // The index is not range-checked, so the palette must have an entry for every byte
            // value present.
            const RGBQUAD& c = palette[src[x]];
            dst[3 * x] = c.rgbBlue;
            dst[3 * x + 1] = c.rgbGreen;
            dst[3 * x + 2] = c.rgbRed;
        }
    }
    return out;
}
