/*
 * Checks how rows are padded to a 4-byte stride and how a record's header and pixel buffer are set
 * up, including sizes too large for 32 bits.
 */
#include <gtest/gtest.h>
#include "image/image_record.h"
#include "base/heap.h"

TEST(ImageRecord, StridePadsRowsToFourBytes) {
    struct Case {
        uint32_t width, bits, stride;
    } cases[] = {
        {1, 8, 4},
        {4, 8, 4},
        {5, 8, 8},
        {1, 24, 4},
        {3, 24, 12},
        {5, 24, 16},
        {0x60000000u, 24, 0},  // 4.5 GiB of row bytes do not fit in 32 bits
    };
    for (const Case& c : cases) EXPECT_EQ(dib_stride(c.width, c.bits), c.stride) << c.width << "x" << c.bits;
}

TEST(ImageRecord, PixelBufferRefusedWhenSizeOverflows) {
    ImageRecord record = {};
    DecoderContext ctx = {};
    ctx.image = &record;
    // The stride, 70000 x 3 = 210000 bytes, still fits; only its product with 70000 rows, 14.7
    // billion, overflows. The negative density must come out as 0.
    init_record_header(&record, 70000, 70000, 24, -5, 2835);
    EXPECT_EQ(record.header.biXPelsPerMeter, 0);
    EXPECT_EQ(record.header.biYPelsPerMeter, 2835);
    EXPECT_FALSE(allocate_record_pixels(&ctx));
    EXPECT_EQ(ctx.status, IMG_STATUS_BAD_PARAMETERS);

    init_record_header(&record, 3, 2, 24, 0, 0);
    ASSERT_TRUE(allocate_record_pixels(&ctx));
    record.pixels[12 * 2 + 3] = 0xAB;  // the 4 spare bytes after the last row are there
    pixels_free(record.pixels);
}
