#include "image/orientation.h"
#include <stddef.h>
#include <string.h>
#include "base/heap.h"
#include "image/exif.h"

namespace {

// Where the shown picture's pixels come from: the stored pixel of shown pixel
// (x, y), counted from the top left, lies at origin + x * stepX + y * stepY.
struct SourceWalk {
    const uint8_t* origin;
    ptrdiff_t stepX, stepY;
};

// Blocks of 64 x 64 pixels keep both the rows read and the rows written in
// the cache when the turn reads the stored picture down its columns.
const uint32_t BLOCK = 64;

template <uint32_t Bytes>
void copy_walk(const SourceWalk& walk, uint8_t* out, uint32_t outWidth, uint32_t outHeight, uint32_t outStride) {
    for (uint32_t y0 = 0; y0 < outHeight; y0 += BLOCK) {
        uint32_t y1 = outHeight - y0 < BLOCK ? outHeight : y0 + BLOCK;
        for (uint32_t x0 = 0; x0 < outWidth; x0 += BLOCK) {
            uint32_t x1 = outWidth - x0 < BLOCK ? outWidth : x0 + BLOCK;
            for (uint32_t y = y0; y < y1; y++) {
                const uint8_t* in = walk.origin + (ptrdiff_t)y * walk.stepY + (ptrdiff_t)x0 * walk.stepX;
                uint8_t* row = out + (size_t)(outHeight - 1 - y) * outStride + (size_t)x0 * Bytes;
                for (uint32_t x = x0; x < x1; x++, in += walk.stepX, row += Bytes)
                    for (uint32_t b = 0; b < Bytes; b++) row[b] = in[b];
            }
        }
    }
}

// Reverses the order of the row's pixels.
void reverse_pixels(uint8_t* row, uint32_t width, uint32_t bytes) {
    for (uint8_t *left = row, *right = row + (size_t)(width - 1) * bytes; left < right; left += bytes, right -= bytes)
        for (uint32_t b = 0; b < bytes; b++) {
            uint8_t t = left[b];
            left[b] = right[b];
            right[b] = t;
        }
}

void swap_rows(uint8_t* a, uint8_t* b, uint32_t length) {
    uint8_t chunk[512];
    for (uint32_t done = 0; done < length; done += sizeof chunk) {
        uint32_t n = length - done < sizeof chunk ? length - done : (uint32_t)sizeof chunk;
        memcpy(chunk, a + done, n);
        memcpy(a + done, b + done, n);
        memcpy(b + done, chunk, n);
    }
}

// Mirrored or turned half round: the rows keep their size, so the pixels
// move within the buffer they are in and no second picture is needed.
void orient_in_place(ImageRecord* record, bool fromRight, bool fromBottom) {
    uint32_t width = (uint32_t)record->header.biWidth, height = (uint32_t)record->header.biHeight;
    uint32_t bytes = record->header.biBitCount / 8u, stride = dib_stride(width, record->header.biBitCount);
    for (uint32_t top = 0, bottom = height - 1; top <= bottom && bottom < height; top++, bottom--) {
        uint8_t* a = record->pixels + (size_t)top * stride;
        uint8_t* b = record->pixels + (size_t)bottom * stride;
        if (fromBottom && a != b) swap_rows(a, b, width * bytes);
        if (fromRight) {
            reverse_pixels(a, width, bytes);
            if (a != b) reverse_pixels(b, width, bytes);
        }
    }
}

}  // namespace

bool orient_image_record(ImageRecord* record, uint32_t orientation) {
    if (orientation <= ORIENTATION_AS_STORED || orientation > ORIENTATION_TURN_LEFT) return true;
    BITMAPINFOHEADER* h = &record->header;
    uint32_t width = (uint32_t)h->biWidth, height = (uint32_t)h->biHeight, bytes = h->biBitCount / 8u;
    bool swap = orientation_swaps_axes(orientation);
    // Whether the shown picture's x (y when swapped) runs from the stored
    // right edge, and its y (x when swapped) from the stored bottom.
    bool fromRight = orientation == 2 || orientation == 3 || orientation == 7 || orientation == 8;
    bool fromBottom = orientation == 3 || orientation == 4 || orientation == 6 || orientation == 7;
    if (!swap) {
        orient_in_place(record, fromRight, fromBottom);
        return true;
    }
    uint32_t outWidth = height, outHeight = width;
    uint32_t stride = dib_stride(width, h->biBitCount), outStride = dib_stride(outWidth, h->biBitCount);
    uint64_t size = (uint64_t)outStride * outHeight + 4;
    if (outStride == 0 || size > 0xFFFFFFFFu) return false;
    uint8_t* out = (uint8_t*)pixels_alloc((size_t)size);
    if (!out) return false;

    // Rows are stored bottom-up: a step down the stored picture is a stride back.
    ptrdiff_t alongRow = fromRight ? -(ptrdiff_t)bytes : (ptrdiff_t)bytes;
    ptrdiff_t downColumn = fromBottom ? (ptrdiff_t)stride : -(ptrdiff_t)stride;
    uint32_t firstColumn = fromRight ? width - 1 : 0, firstRow = fromBottom ? height - 1 : 0;
    SourceWalk walk = {record->pixels + (size_t)(height - 1 - firstRow) * stride + (size_t)firstColumn * bytes,
                       downColumn, alongRow};
    if (bytes == 1)
        copy_walk<1>(walk, out, outWidth, outHeight, outStride);
    else
        copy_walk<3>(walk, out, outWidth, outHeight, outStride);

    pixels_free(record->pixels);
    record->pixels = out;
    h->biWidth = (int32_t)outWidth;
    h->biHeight = (int32_t)outHeight;
    int32_t xPelsPerMeter = h->biXPelsPerMeter;
    h->biXPelsPerMeter = h->biYPelsPerMeter;
    h->biYPelsPerMeter = xPelsPerMeter;
    return true;
}
