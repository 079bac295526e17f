// Turning and mirroring decoded records into the orientation they are shown in.
#include <gtest/gtest.h>
#include <string.h>
#include "support/decode_in_memory.h"
#include "image/orientation.h"

namespace {

// A record whose stored pixel (x, y), counted from the top left, holds the
// value x + 16 y in each of its bytes (plus 100 and 200 in green and red).
ImageRecord* numbered_record(uint32_t width, uint32_t height, uint16_t bitCount) {
    ImageRecord* record = (ImageRecord*)heap_alloc(sizeof(ImageRecord));
    init_record_header(record, (int32_t)width, (int32_t)height, bitCount, 2835, 1000);
    DecoderContext ctx = {};
    ctx.image = record;
    EXPECT_TRUE(allocate_record_pixels(&ctx));
    uint32_t stride = dib_stride(width, bitCount), bytes = bitCount / 8;
    for (uint32_t y = 0; y < height; y++)
        for (uint32_t x = 0; x < width; x++)
            for (uint32_t b = 0; b < bytes; b++)
                record->pixels[(size_t)(height - 1 - y) * stride + x * bytes + b] = (uint8_t)(x + 16 * y + 100 * b);
    return record;
}

}  // namespace

// Shown pixel (x, y) against the stored pixel the orientation names, as
// Pillow's exif_transpose and every camera viewer read the values.
TEST(Orientation, EveryValueMovesThePixelsWhereItSays) {
    const uint32_t W = 5, H = 3;  // rows padded in both orientations and bit counts
    struct Case {
        uint32_t orientation;
        uint32_t (*sourceX)(uint32_t x, uint32_t y);
        uint32_t (*sourceY)(uint32_t x, uint32_t y);
    } cases[] = {
        {1, [](uint32_t x, uint32_t) { return x; }, [](uint32_t, uint32_t y) { return y; }},
        {2, [](uint32_t x, uint32_t) { return W - 1 - x; }, [](uint32_t, uint32_t y) { return y; }},
        {3, [](uint32_t x, uint32_t) { return W - 1 - x; }, [](uint32_t, uint32_t y) { return H - 1 - y; }},
        {4, [](uint32_t x, uint32_t) { return x; }, [](uint32_t, uint32_t y) { return H - 1 - y; }},
        {5, [](uint32_t, uint32_t y) { return y; }, [](uint32_t x, uint32_t) { return x; }},
        {6, [](uint32_t, uint32_t y) { return y; }, [](uint32_t x, uint32_t) { return H - 1 - x; }},
        {7, [](uint32_t, uint32_t y) { return W - 1 - y; }, [](uint32_t x, uint32_t) { return H - 1 - x; }},
        {8, [](uint32_t, uint32_t y) { return W - 1 - y; }, [](uint32_t x, uint32_t) { return x; }},
    };
    for (uint16_t bitCount : {8, 24})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "orientation " << c.orientation << ", " << bitCount << " bits");
            ImageRecord* record = numbered_record(W, H, bitCount);
            ASSERT_TRUE(orient_image_record(record, c.orientation));
            bool swapped = c.orientation >= 5;
            uint32_t width = swapped ? H : W, height = swapped ? W : H, bytes = bitCount / 8;
            ASSERT_EQ(record->header.biWidth, (int32_t)width);
            ASSERT_EQ(record->header.biHeight, (int32_t)height);
            EXPECT_EQ(record->header.biXPelsPerMeter, swapped ? 1000 : 2835);
            EXPECT_EQ(record->header.biYPelsPerMeter, swapped ? 2835 : 1000);
            uint32_t stride = dib_stride(width, bitCount);
            for (uint32_t y = 0; y < height; y++)
                for (uint32_t x = 0; x < width; x++)
                    for (uint32_t b = 0; b < bytes; b++)
                        ASSERT_EQ(record->pixels[(size_t)(height - 1 - y) * stride + x * bytes + b],
                                  (uint8_t)(c.sourceX(x, y) + 16 * c.sourceY(x, y) + 100 * b))
                            << x << "," << y;
            free_decoded(record);
        }
}

// Pictures larger than the 64-pixel blocks the turn works in, with partial
// blocks at both edges: turning right four times gives the picture back, and
// so does mirroring twice.
TEST(Orientation, TurnsAcrossBlocksComeBackWhole) {
    ImageRecord* original = numbered_record(150, 70, 24);
    ImageRecord* record = numbered_record(150, 70, 24);
    size_t size = (size_t)dib_stride(150, 24) * 70;
    for (int i = 0; i < 4; i++) ASSERT_TRUE(orient_image_record(record, 6));
    EXPECT_EQ(memcmp(record->pixels, original->pixels, size), 0);
    ASSERT_TRUE(orient_image_record(record, 7));
    ASSERT_TRUE(orient_image_record(record, 7));
    EXPECT_EQ(memcmp(record->pixels, original->pixels, size), 0);
    ASSERT_TRUE(orient_image_record(record, 6));
    ASSERT_TRUE(orient_image_record(record, 8));
    EXPECT_EQ(memcmp(record->pixels, original->pixels, size), 0);
    free_decoded(record);
    free_decoded(original);
}

TEST(Orientation, ValuesOutsideTheRangeLeaveTheRecord) {
    for (uint32_t value : {0u, 1u, 9u, 0xFFFFFFFFu}) {
        ImageRecord* record = numbered_record(5, 3, 24);
        uint8_t* pixels = record->pixels;
        EXPECT_TRUE(orient_image_record(record, value));
        EXPECT_EQ(record->pixels, pixels);
        EXPECT_EQ(record->header.biWidth, 5);
        free_decoded(record);
    }
}
