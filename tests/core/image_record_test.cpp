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
    init_record_header(&record, 70000, 70000, 24, -5, 2835);
    EXPECT_EQ(record.header.biXPelsPerMeter, 0);
    EXPECT_EQ(record.header.biYPelsPerMeter, 2835);
    EXPECT_FALSE(allocate_record_pixels(&ctx));
    EXPECT_EQ(ctx.status, IMG_STATUS_TOO_LARGE);

    init_record_header(&record, 3, 2, 24, 0, 0);
    ASSERT_TRUE(allocate_record_pixels(&ctx));
    record.pixels[12 * 2 + 3] = 0xAB;  // the 4 spare bytes after the last row are there
    pixels_free(record.pixels);
}

// A picture is refused before anything is allocated when its 24-bit form
// passes 2 GiB, or when it claims more than 4 megapixels and more pixels than
// its data can fill.
TEST(ImageRecord, ClaimedSizeCheckedAgainstTheBitmapLimitAndTheData) {
    struct Case {
        uint32_t width, height;
        uint64_t fillable;
        uint32_t status;  // IMG_STATUS_OK: allowed
    } cases[] = {
        {26754, 26754, UINT64_MAX, IMG_STATUS_OK},         // 2,147,329,548 bytes at 24 bits
        {26755, 26755, UINT64_MAX, IMG_STATUS_TOO_LARGE},  // 2,147,570,340
        {30000, 30000, UINT64_MAX, IMG_STATUS_TOO_LARGE},  // a gray picture widened to 2.7 GB
        {715827882, 1, UINT64_MAX, IMG_STATUS_TOO_LARGE},  // one row past the limit
        {2048, 2048, 0, IMG_STATUS_OK},                    // small: shown whatever its data fill
        {2049, 2048, 0, IMG_STATUS_BAD_PARAMETERS},
        {20000, 20000, 400000000, IMG_STATUS_OK},
        {20000, 20000, 399999999, IMG_STATUS_BAD_PARAMETERS},
    };
    for (const Case& c : cases) {
        DecoderContext ctx = {};
        ctx.status = IMG_STATUS_OK;
        EXPECT_EQ(claimed_size_allowed(&ctx, c.width, c.height, c.fillable), c.status == IMG_STATUS_OK)
            << c.width << "x" << c.height;
        EXPECT_EQ(ctx.status, c.status);
    }
    EXPECT_EQ(bitmap_size_allowed(26754, 26754), true);
    EXPECT_EQ(bitmap_size_allowed(26755, 26755), false);
}
