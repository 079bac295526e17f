/*
 * Runs the BMP writer against a sink in memory and checks the bytes, the number of calls and the
 * reaction to failure. bmp_writer_setup works out stride and image size first, then
 * write_bmp_parts hands the file to the callback piece by piece. The written file also goes
 * through the decoder, so writer and decoder must agree on the format.
 */
#include <gtest/gtest.h>
#include <vector>
#include "support/decode_in_memory.h"
#include "image/bmp_writer.h"

namespace {

// Collects what the writer hands out; can refuse the n-th call or accept only
// part of it, as a full disk would.
struct MemorySink {
    std::vector<uint8_t> bytes;
    int calls = 0;
    // Counted from 0; -1 matches no call, so nothing fails by default.
    int failCall = -1;
};

bool write_to_memory(void* sink, const void* data, uint32_t n) {
    MemorySink* s = (MemorySink*)sink;
    // The refused call is counted too, so after a failure at call 2 the counter stands at 3.
    if (s->calls++ == s->failCall) return false;
    s->bytes.insert(s->bytes.end(), (const uint8_t*)data, (const uint8_t*)data + n);
    return true;
}

// Reads little-endian. The top byte is cast before the shift, because a byte promoted to int could
// be shifted into the sign bit.
uint32_t u32_at(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | (uint32_t)b[at + 3] << 24;
}

}  // namespace

TEST(BmpWriter, FileLayoutBySize) {
    // For 3 x 2 at 24 bits a row of 9 bytes is padded to 12, two rows make 24, and 54 + 24 = 78.
    // At 8 bits the 256-entry table adds 1024 bytes, moving the pixels to 1078.
    struct Case {
        int32_t width, height;
        uint32_t bits, stride, imageSize, offBits, fileSize;
    } cases[] = {
        {1, 1, 24, 4, 4, 54, 58},
        {3, 2, 24, 12, 24, 54, 78},
        {2, 2, 8, 4, 8, 1078, 1086},
    };
    RGBQUAD palette[256] = {};
    // RGBQUAD order is blue, green, red, reserved; the 77 must not reach the file.
    palette[1] = {1, 2, 3, 77};
    for (const Case& c : cases) {
        BmpWriter w;
        bmp_writer_setup(&w, c.width, c.height, c.bits, 3780, -1);
        EXPECT_EQ(w.stride, c.stride);
        EXPECT_EQ(w.imageSize, c.imageSize);
        std::vector<uint8_t> pixels(c.imageSize);
        // Padding bytes are filled as well, and the comparisons below cover them.
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (uint8_t)(i % 2);
        MemorySink sink;
        ASSERT_TRUE(write_bmp_parts(&w, palette, pixels.data(), write_to_memory, &sink));
        const std::vector<uint8_t>& b = sink.bytes;
        ASSERT_EQ(b.size(), c.fileSize);
        EXPECT_EQ(sink.calls, c.bits == 8 ? 4 : 3);  // file header, info header, [table], pixels
        EXPECT_EQ(b[0], 'B');
        EXPECT_EQ(b[1], 'M');
        EXPECT_EQ(u32_at(b, 2), c.fileSize);
        EXPECT_EQ(u32_at(b, 6), 0u);
        EXPECT_EQ(u32_at(b, 10), c.offBits);
        EXPECT_EQ(u32_at(b, 14), 40u);
        EXPECT_EQ(u32_at(b, 18), (uint32_t)c.width);
        EXPECT_EQ(u32_at(b, 22), (uint32_t)c.height);
        EXPECT_EQ(b[26] | b[27] << 8, 1);
        EXPECT_EQ(b[28] | b[29] << 8, (int)c.bits);
        EXPECT_EQ(u32_at(b, 30), 0u);
        EXPECT_EQ(u32_at(b, 34), 0u);
        EXPECT_EQ(u32_at(b, 38), 3780u);
        // The writer passes a negative resolution on unchanged.
        EXPECT_EQ(u32_at(b, 42), 0xFFFFFFFFu);
        EXPECT_EQ(u32_at(b, 46), c.bits == 8 ? 256u : 0u);
        EXPECT_EQ(u32_at(b, 50), 0u);
        if (c.bits == 8) {
            EXPECT_EQ(u32_at(b, 58), 0x00030201u);  // reserved byte written as 0
        }
        EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), b.begin() + c.offBits));

        // What is written decodes back to the same header and pixels.
        DecoderContext ctx = {};
        ImageRecord* r = decode_in_memory(&ctx, decode_bmp_body, b);
        ASSERT_NE(r, nullptr) << ctx.status;
        EXPECT_EQ(r->header.biWidth, c.width);
        EXPECT_EQ(r->header.biBitCount, c.bits);
        EXPECT_EQ(memcmp(r->pixels, pixels.data(), pixels.size()), 0);
        if (c.bits == 8) {
            EXPECT_EQ(r->palette[1].rgbRed, 3);
        }
        free_decoded(r);
    }
}

// An image size of 0 is how setup reports that there is nothing to write: for empty or negative
// sizes, for 32 bits, and for sizes past 32 bits, such as 120000 * 40000 = 4.8 billion.
TEST(BmpWriter, NothingToWrite) {
    struct Case {
        int32_t width, height;
        uint32_t bits;
    } cases[] = {
        {0, 5, 24}, {5, -3, 24}, {-1, 4, 8}, {0x7FFFFFFF, 2, 24}, {40000, 40000, 24}, {4, 4, 32},
    };
    for (const Case& c : cases) {
        BmpWriter w;
        bmp_writer_setup(&w, c.width, c.height, c.bits, 0, 0);
        EXPECT_EQ(w.imageSize, 0u) << c.width << "x" << c.height << "x" << c.bits;
        EXPECT_GE(w.width, 0);
        EXPECT_GE(w.height, 0);
    }
}

TEST(BmpWriter, AnyFailedWriteStopsTheFile) {
    RGBQUAD palette[256] = {};
    uint8_t pixels[8] = {};
    for (uint32_t bits : {8u, 24u}) {
        int parts = bits == 8 ? 4 : 3;
        for (int fail = 0; fail < parts; ++fail) {
            BmpWriter w;
            // One row of two pixels takes 4 bytes at 8 bits and 8 at 24, so the pixel buffer
            // covers both.
            bmp_writer_setup(&w, 2, 1, bits, 0, 0);
            MemorySink sink;
            sink.failCall = fail;
            EXPECT_FALSE(write_bmp_parts(&w, palette, pixels, write_to_memory, &sink))
                << bits << " bits, call " << fail;
            EXPECT_EQ(sink.calls, fail + 1);  // nothing is written after the failure
        }
    }
}
