// Builds Windows bitmap files in memory for the decoder, writer and loader tests.
#pragma once
#include <stdint.h>
#include <string.h>
#include <vector>

// The defaults describe one uncompressed 24-bit pixel, so a test sets only what it is about.
// Header values are not checked against each other: clrUsed, for one, is written as given,
// whatever the length of table.
struct BmpFixture {
    // A negative height is written as it is and marks a top-down file; pixels then starts with the
    // top row.
    int32_t width = 1, height = 1;
    uint16_t bits = 24;
    uint32_t compression = 0;
    uint32_t clrUsed = 0;
    uint32_t infoSize = 40;  // biSize as written: a longer (V4, V5) header holds the masks
    int32_t xPelsPerMeter = 2835, yPelsPerMeter = 2835;
    std::vector<uint32_t> table;   // colour entries 0x00RRGGBB, written after the info header
    std::vector<uint32_t> masks;   // red, green, blue at offset 54: after a 40-byte header, else inside it
    uint32_t gap = 0;              // bytes between table and pixel rows
    std::vector<uint32_t> pixels;  // bottom row first: index, 0xRRGGBB (24) or the raw value (16, 32)
};

// Stores the value low byte first. The vector does not grow, so at + 4 must not exceed its size.
inline void fixture_put_u32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = (uint8_t)(v >> (8 * i));
}

inline size_t fixture_source_stride(int32_t width, uint16_t bits) {
    size_t rowBits = (size_t)width * bits;
    // Rounds up to whole 32-bit units: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3 units,
    // so 12 bytes.
    return ((rowBits + 31) / 32) * 4;
}

inline std::vector<uint8_t> build_bmp(const BmpFixture& f) {
    // At least 40 bytes are reserved even for a smaller infoSize, since the fixed fields below are
    // written in any case.
    size_t headerEnd = 14 + (f.infoSize > 40 ? f.infoSize : 40);
    // 52 is 40 plus three masks of 4 bytes. With three masks and no gap, infoSize 40 puts the
    // pixels at 54 + 12 = 66, and infoSize 108 puts them at 122.
    size_t masksAfterHeader = f.infoSize < 52 ? 4 * f.masks.size() : 0;
    // Masks displace the colour table: when there are any, the table is neither counted here nor
    // written below.
    size_t extras = f.masks.empty() ? 4 * f.table.size() : masksAfterHeader;
    size_t dataOffset = headerEnd + extras + f.gap;
    size_t stride = fixture_source_stride(f.width, f.bits);
    size_t rows = f.height > 0 ? (size_t)f.height : (size_t)-f.height;
    // Zero filling covers the header fields not set below, the gap and the row padding, and the |=
    // of the 1-bit and 4-bit cases needs it.
    std::vector<uint8_t> out(dataOffset + stride * rows, 0);
    out[0] = 'B';
    out[1] = 'M';
    fixture_put_u32(out, 2, (uint32_t)out.size());
    fixture_put_u32(out, 10, (uint32_t)dataOffset);
    fixture_put_u32(out, 14, f.infoSize);
    fixture_put_u32(out, 18, (uint32_t)f.width);
    fixture_put_u32(out, 22, (uint32_t)f.height);
    out[26] = 1;
    out[28] = (uint8_t)f.bits;
    out[29] = (uint8_t)(f.bits >> 8);
    fixture_put_u32(out, 30, f.compression);
    fixture_put_u32(out, 38, (uint32_t)f.xPelsPerMeter);
    fixture_put_u32(out, 42, (uint32_t)f.yPelsPerMeter);
    fixture_put_u32(out, 46, f.clrUsed);
    size_t at = 54;
    for (uint32_t m : f.masks) fixture_put_u32(out, at, m), at += 4;
    at = headerEnd;
    if (f.masks.empty())
        for (uint32_t c : f.table) fixture_put_u32(out, at, c), at += 4;
    for (size_t y = 0; y < rows; ++y) {
        uint8_t* row = out.data() + dataOffset + y * stride;
        for (int32_t x = 0; x < f.width; ++x) {
            size_t i = y * (size_t)f.width + (size_t)x;
            // Pixels the test did not supply become 0.
            uint32_t v = i < f.pixels.size() ? f.pixels[i] : 0;
            switch (f.bits) {
                // The leftmost pixel is the highest bit: x = 9 goes to byte 1, bit 6.
                case 1: row[x / 8] |= (uint8_t)((v & 1) << (7 - x % 8)); break;
                // Even x takes the high half of the byte, odd x the low half.
                case 4: row[x / 2] |= (uint8_t)((v & 15) << (x % 2 ? 0 : 4)); break;
                case 8: row[x] = (uint8_t)v; break;
                case 16: row[2 * x] = (uint8_t)v, row[2 * x + 1] = (uint8_t)(v >> 8); break;
                case 24:
                    row[3 * x] = (uint8_t)v, row[3 * x + 1] = (uint8_t)(v >> 8), row[3 * x + 2] = (uint8_t)(v >> 16);
                    break;
                case 32:
                    for (int b = 0; b < 4; ++b) row[4 * x + b] = (uint8_t)(v >> (8 * b));
                    break;
                default: break;
            }
        }
    }
    return out;
}
