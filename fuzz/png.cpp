// Fuzz target: the PNG decoder on arbitrary bytes, as the loader runs it on a mapped file.
#include <stddef.h>
#include <stdint.h>
#include <vector>
#include "../tests/core/decode_in_memory.h"
#include "image/png_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Images whose pixel buffers would pass the fuzzer's memory limit are left
    // out; the size checks before allocating have tests of their own.
    if (size >= 24) {
        uint64_t width = (uint64_t)data[16] << 24 | data[17] << 16 | data[18] << 8 | data[19];
        uint64_t height = (uint64_t)data[20] << 24 | data[21] << 16 | data[22] << 8 | data[23];
        if (width * height > (1u << 24)) return 0;
    }
    std::vector<uint8_t> bytes(data, data + size);
    PngDecoderContext ctx = {};
    ctx.options = {true, false, 255, 255, 255};
    free_decoded(decode_in_memory(&ctx, decode_png_body, bytes));
    release_png_context(&ctx);
    return 0;
}
