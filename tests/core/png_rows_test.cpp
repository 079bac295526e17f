/*
 * Runs the row routines on hand-made rows, without any file or zlib stream. Each case fills a
 * decoder context, lets select_png_row_routines choose the routines for its format and calls the
 * one for the row's filter type. That routine undoes the filter using the row above and writes the
 * converted pixels, with alpha going to a separate buffer. Output buffers are filled with a marker
 * byte first, so a write in the wrong place fails the comparison.
 */
#include <gtest/gtest.h>
#include <vector>
#include "image/png_rows.h"

namespace {

using Bytes = std::vector<uint8_t>;
const uint8_t X = 0xEE;  // an output byte the routine must not touch

struct RowCase {
    const char* name;
    // sampleBytes is 0 for samples smaller than a byte. filterBpp is the distance in bytes to the
    // left neighbour the filters use, at least 1 even when a byte holds several pixels.
    uint32_t bitDepth, colorType, sampleBytes, filterBpp, width;
    // Distance between written pixels, counted in output pixels; values above 1 leave gaps, as
    // interlaced passes need.
    size_t pixelStep;
    uint8_t filter;
    Bytes prior, current;  // the row bytes without the filter byte
    Bytes output, alpha;   // expected, X where nothing may be written
};

// Filter sums wrap at 256: in the case where c is nearest, 251 + 15 = 266 becomes 10. Average
// rounds down: with 20 and 41 above, the first byte is 1 + 20 / 2 = 11 and the second 2 + (11 +
// 41) / 2 = 28.
TEST(PngRows, ReconstructAndConvertOneRow) {
    const RowCase cases[] = {
        {"gray8 Sub", 8, 0, 1, 1, 3, 1, 1, {0, 0, 0}, {10, 5, 5}, {10, 15, 20, X}, {}},
        {"gray8 Up", 8, 0, 1, 1, 2, 1, 2, {250, 3}, {10, 5}, {4, 8, X}, {}},
        {"gray8 Average on a first row", 8, 3, 1, 1, 2, 1, 3, {0, 0}, {100, 50}, {100, 100, X}, {}},
        {"gray8 Average with a row above", 8, 0, 1, 1, 2, 1, 3, {20, 41}, {1, 2}, {11, 28, X}, {}},
        // Paeth second pixel: a 10, b 20, c 10 picks b; first pixel always takes b.
        {"gray8 Paeth picks b", 8, 0, 1, 1, 2, 1, 4, {10, 20}, {0, 5}, {10, 25, X}, {}},
        {"gray8 Paeth a = b = c", 8, 0, 1, 1, 2, 1, 4, {7, 7}, {0, 1}, {7, 8, X}, {}},
        {"gray8 Paeth tie of a and c picks a", 8, 0, 1, 1, 2, 1, 4, {4, 6}, {252, 0}, {0, 0, X}, {}},
        {"gray8 Paeth tie of b and c picks b", 8, 0, 1, 1, 2, 1, 4, {4, 0}, {2, 0}, {6, 0, X}, {}},
        {"gray8 Paeth c nearest", 8, 0, 1, 1, 2, 1, 4, {15, 20}, {251, 0}, {10, 15, X}, {}},
        {"gray8 every second pixel", 8, 0, 1, 1, 3, 2, 1, {0, 0, 0}, {1, 1, 1}, {1, X, 2, X, 3, X}, {}},
        // 1-bit width 10: two data bytes, the second giving only bits 7 and 6.
        {"1-bit width 10", 1, 0, 0, 1, 10, 1, 0, {0, 0}, {0xA5, 0xBF}, {1, 0, 1, 0, 0, 1, 0, 1, 1, 0, X}, {}},
        {"1-bit Sub on bytes",
         1,
         0,
         0,
         1,
         16,
         1,
         1,
         {0, 0},
         {0x01, 0x01},
         {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, X},
         {}},
        {"2-bit width 5", 2, 3, 0, 1, 5, 1, 0, {0, 0}, {0x1B, 0xFF}, {0, 1, 2, 3, 3, X}, {}},
        {"4-bit odd width writes the high nibble", 4, 3, 0, 1, 3, 1, 0, {0, 0}, {0x12, 0x3F}, {1, 2, 3, X}, {}},
        {"4-bit every fourth pixel", 4, 0, 0, 1, 2, 4, 2, {0x11}, {0x21}, {3, X, X, X, 2, X}, {}},
        {"gray16 high bytes", 16, 0, 2, 2, 2, 1, 1, {0, 0, 0, 0}, {0x12, 0xFF, 0x01, 0xFF}, {0x12, 0x13, X}, {}},
        {"gray_alpha8 Sub", 8, 4, 1, 2, 2, 1, 1, {0, 0, 0, 0}, {5, 200, 1, 10}, {5, 6, X}, {200, 210, X}},
        {"gray_alpha16 Average",
         16,
         4,
         2,
         4,
         2,
         1,
         3,
         {0, 0, 0, 0, 0, 0, 0, 0},
         {10, 9, 20, 9, 1, 9, 2, 9},
         {10, 6, X},
         {20, 12, X}},
        {"rgb8 None to blue, green, red", 8, 2, 1, 3, 2, 1, 0, Bytes(6), {1, 2, 3, 4, 5, 6}, {3, 2, 1, 6, 5, 4, X}, {}},
        {"rgb16 Up every second pixel",
         16,
         2,
         2,
         6,
         2,
         2,
         2,
         {1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0},
         {1, 9, 1, 9, 1, 9, 1, 9, 1, 9, 1, 9},
         {4, 3, 2, X, X, X, 7, 6, 5, X},
         {}},
        {"rgb16 Paeth shares the 8-bit routine",
         16,
         2,
         2,
         6,
         2,
         1,
         4,
         {10, 0, 10, 0, 10, 0, 20, 0, 30, 0, 40, 0},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         {10, 10, 10, 40, 30, 20, X},
         {}},
        {"rgba8 Paeth",
         8,
         6,
         1,
         4,
         2,
         1,
         4,
         {1, 2, 3, 4, 10, 20, 30, 40},
         {1, 1, 1, 1, 1, 1, 1, 1},
         {4, 3, 2, 31, 21, 11, X},
         {5, 41, X}},
        {"rgba16 Sub",
         16,
         6,
         2,
         8,
         2,
         1,
         1,
         Bytes(16),
         {1, 0, 2, 0, 3, 0, 4, 0, 1, 0, 1, 0, 1, 0, 1, 0},
         {3, 2, 1, 4, 3, 2, X},
         {4, 5, X}},
    };
    for (const RowCase& c : cases) {
        PngDecoderContext ctx = {};
        ctx.bitDepth = c.bitDepth;
        ctx.colorType = c.colorType;
        ctx.sampleBytes = c.sampleBytes;
        ctx.filterBpp = c.filterBpp;
        ctx.pixelStep = c.pixelStep;
        // Colour output takes three bytes a pixel, so its step is three times as long.
        ctx.byteStep = 3 * c.pixelStep;
        // Number of pixels in a last byte that is only partly used, or 0 if it is full. The mask
        // works because 8 / bitDepth is a power of two: 1-bit width 10 gives 10 & 7 = 2, 4-bit
        // width 3 gives 3 & 1 = 1.
        ctx.lastBytePixels = c.bitDepth < 8 ? c.width & (8 / c.bitDepth - 1) : 0;
        ASSERT_TRUE(select_png_row_routines(&ctx)) << c.name;
        Bytes current = c.current, prior = c.prior;
        // Both rows get a leading filter byte, so the same offset means the same column in each.
        // rowLength below counts that byte too.
        current.insert(current.begin(), c.filter);
        prior.insert(prior.begin(), 0);
        ctx.currentRow = current.data();
        ctx.priorRow = prior.data();
        ctx.rowLength = current.size();
        // The expected vectors end in an extra X, which catches a write one past the row.
        Bytes output(c.output.size(), X), alpha(c.alpha.size(), X);
        ctx.alphaCursor = alpha.data();
        ctx.rowRoutines[c.filter](&ctx, output.data());
        EXPECT_EQ(output, c.output) << c.name;
        EXPECT_EQ(alpha, c.alpha) << c.name;
        if (!c.alpha.empty()) {
            // The cursor must stop right behind this row's alpha, gaps included, so that the next
            // row can go on from there.
            EXPECT_EQ(ctx.alphaCursor, alpha.data() + c.width * c.pixelStep) << c.name;
        }
    }
}

// The buffers hold just one byte each, so a routine has to test the length before it touches a
// first pixel.
TEST(PngRows, RowOfOnlyTheFilterByteWritesNothing) {
    PngDecoderContext ctx = {};
    ctx.bitDepth = 4;
    ctx.filterBpp = 1;
    ctx.pixelStep = 1;
    ASSERT_TRUE(select_png_row_routines(&ctx));
    uint8_t current[1] = {1}, prior[1] = {0}, out[2] = {X, X};
    ctx.currentRow = current;
    ctx.priorRow = prior;
    ctx.rowLength = 1;
    ctx.rowRoutines[1](&ctx, out);
    EXPECT_EQ(out[0], X);
}

// Checks the depth and colour type pairs: RGB needs at least 8 bits, a palette at most 8, and type
// 5 doesn't exist in PNG.
TEST(PngRows, OnlyAllowedFormatsHaveRoutines) {
    struct Format {
        uint32_t depth, type;
        bool allowed;
    } formats[] = {
        {1, 0, true}, {2, 3, true}, {4, 2, false}, {8, 6, true}, {16, 3, false}, {16, 4, true}, {8, 5, false},
    };
    for (const Format& f : formats) {
        // Zeroed for every format, so routines chosen in an earlier round can't influence the
        // answer.
        PngDecoderContext ctx = {};
        ctx.bitDepth = f.depth;
        ctx.colorType = f.type;
        EXPECT_EQ(select_png_row_routines(&ctx), f.allowed) << f.depth << "/" << f.type;
    }
}

}  // namespace
