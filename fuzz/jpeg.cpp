// Fuzz target: the JPEG decoder on arbitrary bytes, at full size and at 1/8,
// and the turn of its record by the orientation its Exif block names.
#include <stddef.h>
#include <stdint.h>
#include "base/heap.h"
#include "image/jpeg_decoder.h"
#include "image/orientation.h"

// The library fills every row of a truncated image, so a frame header that
// declares a huge image costs time and memory in proportion to its size, not
// to the input. Inputs with any frame-header-like bytes declaring more than a
// megapixel are left out.
static bool declares_large_frame(const uint8_t* data, size_t size) {
    for (size_t i = 0; i + 9 <= size; i++) {
        if (data[i] != 0xFF || (data[i + 1] & 0xF0) != 0xC0) continue;
        uint8_t kind = data[i + 1] & 0x0F;
        if (kind == 4 || kind == 8 || kind == 12) continue;  // DHT, JPG, DAC
        uint32_t height = data[i + 5] << 8 | data[i + 6], width = data[i + 7] << 8 | data[i + 8];
        if ((uint64_t)width * height > (1u << 20)) return true;
    }
    return false;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || declares_large_frame(data, size)) return 0;
    JpegDecoderContext ctx = {};
    // Inputs of odd length are decoded as a preview: at 1/8, from the block means.
    if (size & 1) ctx.coverWidth = ctx.coverHeight = 1;
    ctx.image = (ImageRecord*)heap_alloc(sizeof(ImageRecord));
    if (!ctx.image) return 0;
    ctx.base = ctx.cursor = data;
    ctx.end = data + size;
    ImageRecord* record = decode_jpeg_body(&ctx);
    if (record) orient_image_record(record, ctx.orientation);
    if (record) pixels_free(record->pixels);
    heap_free(ctx.image);
    return 0;
}
