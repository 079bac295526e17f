// Shared by the PNG fuzz targets: which inputs are left out, and the CRC
// repair that lets mutations reach the code behind the CRC checks.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <zlib.h>
#include <vector>

inline uint32_t fuzz_read_be32(const uint8_t* p) {
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

// Images whose pixel buffers would pass the fuzzer's memory limit; the size
// checks before allocating have tests of their own.
inline bool png_too_large_to_fuzz(const uint8_t* data, size_t size) {
    return size >= 24 && (uint64_t)fuzz_read_be32(data + 16) * fuzz_read_be32(data + 20) > (1u << 22);
}

// Gives every complete chunk its right CRC; true when one was wrong.
inline bool repair_crcs(std::vector<uint8_t>* bytes) {
    bool changed = false;
    size_t p = 8;
    while (p + 12 <= bytes->size()) {
        uint32_t length = fuzz_read_be32(bytes->data() + p);
        if (length > bytes->size() - p - 12) break;
        uint8_t* crcAt = bytes->data() + p + 8 + length;
        uint32_t crc = (uint32_t)crc32(0, bytes->data() + p + 4, length + 4);
        if (fuzz_read_be32(crcAt) != crc) {
            for (int i = 0; i < 4; ++i) crcAt[i] = (uint8_t)(crc >> (24 - 8 * i));
            changed = true;
        }
        p += 12 + (size_t)length;
    }
    return changed;
}

// Decodes the input as it is and, when one of its CRCs was wrong, once more
// repaired; inputs too large to fuzz are left out.
template <typename Decode>
void decode_png_fuzz_input(const uint8_t* data, size_t size, Decode decode) {
    if (png_too_large_to_fuzz(data, size)) return;
    std::vector<uint8_t> bytes(data, data + size);
    decode(bytes);
    if (repair_crcs(&bytes)) decode(bytes);
}
