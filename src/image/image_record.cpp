/*
 * Lays out and allocates the bitmaps that decoders fill. init_record_header must run before
 * allocate_record_pixels, which takes the dimensions and depth from the header. The size checks
 * let a decoder turn down claimed dimensions before pixel memory is reserved; a function given ctx
 * leaves its reason for refusing in ctx->status.
 */
#include "image/image_record.h"
#include <string.h>
#include "base/heap.h"

uint32_t dib_stride(uint32_t width, uint32_t bitCount) {
    // Worked in 64 bits so that a large width cannot wrap: 5 pixels of 24 bits make 15 bytes,
    // padded to 16. A stride beyond 32 bits comes back as 0, which allocate_record_pixels refuses.
    uint64_t bytes = ((uint64_t)width * bitCount + 7) / 8;
    uint64_t stride = (bytes + 3) & ~(uint64_t)3;
    return stride > 0xFFFFFFFFu ? 0 : (uint32_t)stride;
}

void init_record_header(ImageRecord* record, int32_t width, int32_t height, uint16_t bitCount, int32_t xPelsPerMeter,
                        int32_t yPelsPerMeter) {
    BITMAPINFOHEADER* h = &record->header;
    memset(h, 0, sizeof *h);
    h->biSize = 40;
    h->biWidth = width;
    h->biHeight = height;
    h->biPlanes = 1;
    h->biBitCount = bitCount;
    h->biCompression = BI_RGB;
    h->biXPelsPerMeter = xPelsPerMeter < 0 ? 0 : xPelsPerMeter;
    h->biYPelsPerMeter = yPelsPerMeter < 0 ? 0 : yPelsPerMeter;
}

bool bitmap_size_allowed(uint32_t width, uint32_t height) {
    // Measured at 24 bits whatever the picture's own depth, because an 8-bit image may later be
    // widened to 24.
    uint64_t stride = ((uint64_t)width * 3 + 3) & ~(uint64_t)3;
    return stride * height <= MAX_BITMAP_BYTES;
}

bool data_can_fill(DecoderContext* ctx, uint64_t pixels, uint64_t fillablePixels) {
    if (pixels <= SMALL_PICTURE_PIXELS || pixels <= fillablePixels) return true;
    ctx->status = IMG_STATUS_BAD_PARAMETERS;
    return false;
}

bool claimed_size_allowed(DecoderContext* ctx, uint32_t width, uint32_t height, uint64_t fillablePixels) {
    if (!bitmap_size_allowed(width, height)) {
        ctx->status = IMG_STATUS_TOO_LARGE;
        return false;
    }
    return data_can_fill(ctx, (uint64_t)width * height, fillablePixels);
}

bool allocate_record_pixels(DecoderContext* ctx) {
    const BITMAPINFOHEADER* h = &ctx->image->header;
    uint32_t stride = dib_stride((uint32_t)h->biWidth, h->biBitCount);
    // A negative height makes this product meaningless, but it is used only after the tests below.
    uint64_t size = (uint64_t)stride * (uint32_t)h->biHeight;
    if (h->biWidth <= 0 || h->biHeight <= 0 || stride == 0) {
        ctx->status = IMG_STATUS_BAD_PARAMETERS;
        return false;
    }
    if (!bitmap_size_allowed((uint32_t)h->biWidth, (uint32_t)h->biHeight)) {
        ctx->status = IMG_STATUS_TOO_LARGE;
        return false;
    }
    ctx->image->pixels = (uint8_t*)pixels_alloc((size_t)size + 4);
    if (!ctx->image->pixels) {
        ctx->status = IMG_STATUS_NO_MEMORY;
        return false;
    }
    return true;
}
