// Fuzz target: the GIF decoder on arbitrary bytes, as the loader runs it.
#include <stddef.h>
#include <stdint.h>
#include "base/heap.h"
#include "image/gif_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Screens of up to 65535 x 65535 are valid; keep each run's buffers small
    // so the fuzzer spends its time on the block structure and the LZW data.
    if (size >= 10 && (uint32_t)(data[6] | data[7] << 8) * (uint32_t)(data[8] | data[9] << 8) > (1u << 20)) return 0;
    GifDecoderContext ctx = {};
    ctx.options = CompositeOptions{true, false, 255, 255, 255};
    ctx.status = IMG_STATUS_OK;
    ctx.image = (ImageRecord*)heap_alloc(sizeof(ImageRecord));
    if (!ctx.image) return 0;
    ctx.base = ctx.cursor = data;
    ctx.end = data + size;
    ImageRecord* record = decode_gif_body(&ctx);
    if (record) pixels_free(record->pixels);
    heap_free(ctx.image);
    return 0;
}
