// Fuzz target: the PNG decoder on arbitrary bytes, as the loader runs it on a
// mapped file. Each input is decoded as it is and once more with the CRC of
// every complete chunk repaired, so that mutations reach the code behind the
// CRC checks as well as the checks themselves.
#include <stddef.h>
#include <stdint.h>
#include <zlib.h>
#include <vector>
#include "../tests/core/decode_in_memory.h"
#include "image/png_decoder.h"

static uint32_t read_be32(const uint8_t* p) {
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

static void decode(const std::vector<uint8_t>& bytes) {
    PngDecoderContext ctx = {};
    ctx.options = {true, false, 255, 255, 255};
    free_decoded(decode_in_memory(&ctx, decode_png_body, bytes));
    release_png_context(&ctx);
}

static bool repair_crcs(std::vector<uint8_t>* bytes) {
    bool changed = false;
    size_t p = 8;
    while (p + 12 <= bytes->size()) {
        uint32_t length = read_be32(bytes->data() + p);
        if (length > bytes->size() - p - 12) break;
        uint8_t* crcAt = bytes->data() + p + 8 + length;
        uint32_t crc = (uint32_t)crc32(0, bytes->data() + p + 4, length + 4);
        if (read_be32(crcAt) != crc) {
            for (int i = 0; i < 4; ++i) crcAt[i] = (uint8_t)(crc >> (24 - 8 * i));
            changed = true;
        }
        p += 12 + (size_t)length;
    }
    return changed;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Images whose pixel buffers would pass the fuzzer's memory limit are left
    // out; the size checks before allocating have tests of their own.
    if (size >= 24 && (uint64_t)read_be32(data + 16) * read_be32(data + 20) > (1u << 22)) return 0;
    std::vector<uint8_t> bytes(data, data + size);
    decode(bytes);
    if (repair_crcs(&bytes)) decode(bytes);
    return 0;
}
