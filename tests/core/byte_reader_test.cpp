/*
 * Checks a bounds-checked reader over a byte buffer. Reads that advance, reads at an offset and
 * range queries share one position and one overrun flag; a read that does not fit yields zero or
 * null and sets the flag, which is why several checks start with a new reader.
 */
#include <gtest/gtest.h>
#include "base/byte_reader.h"

TEST(ByteReader, ReadsBothByteOrdersAndStopsAtTheEnd) {
    const uint8_t bytes[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07};
    ByteReader r = make_byte_reader(bytes, sizeof bytes);
    EXPECT_EQ(take_u16_le(&r), 0x0201);
    EXPECT_EQ(take_u16_be(&r), 0x0304);
    EXPECT_FALSE(r.overrun);
    EXPECT_EQ(take_u32_le(&r), 0u);  // three bytes left: nothing consumed
    EXPECT_TRUE(r.overrun);
    EXPECT_EQ(bytes_left(&r), 3u);
    // A failed read does not block later ones: the three bytes left can still be taken in smaller
    // pieces.
    EXPECT_EQ(take_u8(&r), 0x05);
    EXPECT_EQ(take_u16_be(&r), 0x0607);
    EXPECT_EQ(take_u8(&r), 0);
}

TEST(ByteReader, OffsetsAndSkipsOutsideTheDataReadZero) {
    const uint8_t bytes[] = {0x11, 0x22, 0x33, 0x44, 0x55};
    ByteReader r = make_byte_reader(bytes, sizeof bytes);
    EXPECT_EQ(u32_le_at(&r, 1), 0x55443322u);
    EXPECT_FALSE(r.overrun);
    EXPECT_EQ(r.pos, 0u);
    // Offset 4 plus 2 bytes ends at 6, past the 5 available.
    EXPECT_EQ(u16_le_at(&r, 4), 0);
    EXPECT_TRUE(r.overrun);
    ByteReader s = make_byte_reader(bytes, sizeof bytes);
    // SIZE_MAX + 4 wraps to 3, so a plain sum check would wrongly pass.
    EXPECT_EQ(u32_le_at(&s, SIZE_MAX), 0u);
    EXPECT_TRUE(s.overrun);
    ByteReader t = make_byte_reader(bytes, sizeof bytes);
    EXPECT_FALSE(skip_bytes(&t, SIZE_MAX));
    // The end itself is a valid position; one further is not.
    EXPECT_TRUE(seek_to(&t, 5));
    EXPECT_EQ(bytes_left(&t), 0u);
    EXPECT_FALSE(seek_to(&t, 6));
    // A null buffer counts as empty whatever length is given.
    ByteReader empty = make_byte_reader(nullptr, 100);
    EXPECT_EQ(take_u8(&empty), 0);
    EXPECT_TRUE(empty.overrun);
}

TEST(ByteReader, RangesAndBigEndianValuesAtOffsets) {
    const uint8_t bytes[] = {0x11, 0x22, 0x33, 0x44, 0x55};
    ByteReader r = make_byte_reader(bytes, sizeof bytes);
    EXPECT_EQ(u16_be_at(&r, 3), 0x4455);
    EXPECT_EQ(u32_be_at(&r, 1), 0x22334455u);
    // The result points into the original buffer.
    EXPECT_EQ(bytes_at(&r, 2, 3), bytes + 2);
    EXPECT_TRUE(has_bytes_at(&r, 5, 0));
    EXPECT_FALSE(r.overrun);
    EXPECT_FALSE(has_bytes_at(&r, 4, 2));
    EXPECT_FALSE(has_bytes_at(&r, 1, SIZE_MAX));
    EXPECT_FALSE(r.overrun);  // asking does not count as reading
    EXPECT_EQ(u32_be_at(&r, 2), 0u);
    EXPECT_TRUE(r.overrun);
    ByteReader s = make_byte_reader(bytes, sizeof bytes);
    EXPECT_EQ(bytes_at(&s, SIZE_MAX, 1), nullptr);
    EXPECT_TRUE(s.overrun);
    EXPECT_EQ(s.pos, 0u);
}
