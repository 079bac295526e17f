/*
 * Checks how data handed over by a Susie plug-in is interpreted: its version string, its picture
 * information block, the bitmaps it returns and its file name patterns. The bitmap tests build a
 * header and colour table with bitmap_info, pass them with raw rows through take, and compare the
 * record and rows that come back. All input is made in memory, so no plug-in is loaded.
 */
#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include <vector>
#include "base/heap.h"
#include "image/susie_host_rules.h"

namespace {

// A plug-in's bitmap info: a header of headerSize bytes (40 unless a test
// wants another) and its colour table.
std::vector<uint8_t> bitmap_info(int32_t width, int32_t height, uint16_t bits, std::vector<uint32_t> colours = {},
                                 uint32_t compression = 0, uint32_t headerSize = 40, uint32_t coloursUsed = 0) {
    // The vector starts zeroed, so header bytes beyond the 40 of BITMAPINFOHEADER are 0 when a
    // test asks for a longer header.
    std::vector<uint8_t> out(headerSize + colours.size() * 4);
    BITMAPINFOHEADER h = {};
    h.biSize = headerSize;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = bits;
    h.biCompression = compression;
    h.biClrUsed = coloursUsed ? coloursUsed : (uint32_t)colours.size();
    // A shorter header gets just its first bytes; 16 bytes end right after biBitCount, so the
    // size, width, height and depth are still present.
    memcpy(out.data(), &h, headerSize < 40 ? headerSize : 40);
    if (!colours.empty()) memcpy(out.data() + headerSize, colours.data(), colours.size() * 4);
    return out;
}

// Once take has returned, record.pixels points to freed memory; tests read the copy in pixels
// instead.
struct Taken {
    bool ok;
    ImageRecord record;
    std::vector<uint8_t> pixels;  // the rows of the result
};

// The depth stands for what the plug-in reported about the picture. With 0, the tests expect
// sourceBitCount to be the bitmap's own bit count.
Taken take(const std::vector<uint8_t>& info, const std::vector<uint8_t>& bits, int16_t depth = 0) {
    Taken t;
    // Zeroed first, so a nonzero field checked later must have been set by take_plugin_picture.
    memset(&t.record, 0, sizeof t.record);
    t.ok = take_plugin_picture(&t.record, info.data(), info.size(), bits.data(), bits.size(), depth);
    if (t.ok) {
        uint32_t stride = dib_stride((uint32_t)t.record.header.biWidth, t.record.header.biBitCount);
        t.pixels.assign(t.record.pixels, t.record.pixels + (size_t)stride * t.record.header.biHeight);
        pixels_free(t.record.pixels);
    }
    return t;
}

}  // namespace

// The comparison is exact: lower case "in" or a different first character gives PLUGIN_KIND_OTHER,
// and whatever follows the fourth byte has no effect.
TEST(SusieRules, PluginKindFromTheFirstFourBytes) {
    const struct {
        const char* version;
        PluginKind kind;
    } cases[] = {
        {"00IN\0\0\0", PLUGIN_KIND_IMPORT}, {"00INxyz", PLUGIN_KIND_IMPORT},   {"00AM\0\0\0", PLUGIN_KIND_ARCHIVE},
        {"00in\0\0\0", PLUGIN_KIND_OTHER},  {"T0IN\0\0\0", PLUGIN_KIND_OTHER}, {"\0\0\0\0\0\0\0", PLUGIN_KIND_OTHER},
    };
    for (const auto& c : cases) EXPECT_EQ(plugin_kind(c.version), c.kind) << c.version;
}

TEST(SusieRules, PictureInfoFieldsAtTheirOffsets) {
    uint8_t block[PLUGIN_PICTURE_INFO_SIZE];
    // Each byte gets a value that tells its offset, so a field read from the wrong place shows up.
    // The expected textInfo runs from 0xB8 to 0xBF, which are offsets 24 to 31 in little-endian
    // order.
    for (int i = 0; i < PLUGIN_PICTURE_INFO_SIZE; ++i) block[i] = (uint8_t)(0xA0 + i);
    const uint8_t fields[] = {0x80, 0x07, 0, 0, 0x38, 0x04, 0, 0};  // 1920, 1080
    memcpy(block + 8, fields, sizeof fields);
    block[20] = 0xFF, block[21] = 0xFF;  // a depth of -1 stays signed
    PluginPictureInfo info = parse_picture_info(block);
    EXPECT_EQ(info.width, 1920);
    EXPECT_EQ(info.height, 1080);
    EXPECT_EQ(info.colourDepth, -1);
    EXPECT_EQ(info.textInfo, 0xBFBEBDBCBBBAB9B8ull);
}

TEST(SusieRules, LowDepthRowsWidenToOneBytePerPixel) {
    // 1 bit, width 10: rows of 4 bytes become rows of 12; 4 bits, width 5:
    // rows of 4 bytes become rows of 8. The first pixel is in the high bits.
    Taken one = take(bitmap_info(10, 2, 1, {0x000000, 0xFFFFFF}), {0xA5, 0xC0, 9, 9, 0x01, 0x40, 9, 9});
    // 0xA5 is 1010 0101 and the top bits of 0xC0 are 11, giving the ten pixels 1 0 1 0 0 1 0 1 1
    // 1. The 9s are row padding and must not appear in the result.
    ASSERT_TRUE(one.ok);
    EXPECT_EQ(one.record.header.biBitCount, 8);
    EXPECT_EQ(one.record.sourceBitCount, 1u);
    EXPECT_EQ(one.record.header.biClrUsed, 2u);
    std::vector<uint8_t> oneRows = {1, 0, 1, 0, 0, 1, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0};
    EXPECT_EQ(one.pixels, oneRows);
    EXPECT_EQ(one.record.palette[1].rgbRed, 0xFF);
    EXPECT_EQ(one.record.palette[2].rgbRed, 0);

    // Five pixels take two and a half bytes: the high half of 0x5F is the fifth pixel, its low
    // half is unused.
    Taken four = take(bitmap_info(5, 2, 4), {0x12, 0x34, 0x5F, 9, 0xAB, 0xCD, 0xE0, 9}, 4);
    ASSERT_TRUE(four.ok);
    EXPECT_EQ(four.record.header.biBitCount, 8);
    std::vector<uint8_t> fourRows = {1, 2, 3, 4, 5, 0, 0, 0, 0xA, 0xB, 0xC, 0xD, 0xE, 0, 0, 0};
    EXPECT_EQ(four.pixels, fourRows);

    // Too few rows for a 1- or 4-bit picture: refused.
    EXPECT_FALSE(take(bitmap_info(10, 2, 1), {0xA5, 0xC0, 9, 9, 1, 2, 3}).ok);
    // Two rows of 4 bytes are needed and one is given. Unlike 8- and 24-bit pictures, these depths
    // do not get zero rows in place of missing data.
    EXPECT_FALSE(take(bitmap_info(5, 2, 4), {1, 2, 3, 4}).ok);
}

TEST(SusieRules, ShortEightAndTwentyFourBitRowsLeaveZeroRows) {
    // Three rows of 4 bytes are wanted and 5 bytes given. They are copied as they are, padding
    // byte 1 included, and the other 7 stay zero.
    Taken eight = take(bitmap_info(3, 3, 8, {0x112233}), {7, 8, 9, 1, 4});
    ASSERT_TRUE(eight.ok);
    std::vector<uint8_t> eightRows = {7, 8, 9, 1, 4, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(eight.pixels, eightRows);
    EXPECT_EQ(eight.record.sourceBitCount, 8u);

    // Bits beyond the picture are not copied.
    std::vector<uint8_t> rows(12 * 2 + 5, 0x5A);
    Taken wide = take(bitmap_info(3, 2, 24), rows, 32);
    ASSERT_TRUE(wide.ok);
    // Width 3 at 24 bits is 9 bytes, padded to 12, so two rows take 24 of the 29 bytes supplied.
    EXPECT_EQ(wide.pixels, std::vector<uint8_t>(24, 0x5A));
    EXPECT_EQ(wide.record.sourceBitCount, 32u);  // the depth GetPictureInfo reported
    EXPECT_EQ(wide.record.sourceFormat, (uint32_t)FMT_OTHER);
}

TEST(SusieRules, PicturesTheRecordCannotHoldAreRefused) {
    // 64 bytes are ample for the 2 x 2 cases, so their refusal comes from the header. In the
    // largest case a row is 0x80000000 bytes and three rows are 6 GiB, more than 32 bits can hold.
    std::vector<uint8_t> bits(64, 1);
    const struct {
        const char* what;
        std::vector<uint8_t> info;
    } cases[] = {
        {"16 bits", bitmap_info(2, 2, 16)},
        {"32 bits", bitmap_info(2, 2, 32)},
        {"2 bits", bitmap_info(2, 2, 2)},
        {"top-down", bitmap_info(2, -2, 24)},
        {"width 0", bitmap_info(0, 2, 24)},
        {"RLE8", bitmap_info(2, 2, 8, {}, BI_RLE8)},
        {"bit fields", bitmap_info(2, 2, 24, {}, BI_BITFIELDS)},
        {"header cut short", bitmap_info(2, 2, 24, {}, 0, 16)},
        {"4 GiB of rows", bitmap_info(0x7FFFFFFF, 3, 8)},
    };
    for (const auto& c : cases) EXPECT_FALSE(take(c.info, bits).ok) << c.what;
}

// Colours are stored blue first, so 0x0000FF is pure blue and 0x010203 has blue 3.
TEST(SusieRules, ColourTableFollowsTheHeaderAndTheRecordHeaderIs40Bytes) {
    // A 108-byte (V4) header: the colours come from offset 108.
    Taken v4 = take(bitmap_info(1, 1, 8, {0x0000FF, 0x00FF00}, 0, 108), {1, 0, 0, 0});
    ASSERT_TRUE(v4.ok);
    EXPECT_EQ(v4.record.header.biSize, 40u);
    EXPECT_EQ(v4.record.palette[0].rgbBlue, 0xFF);
    EXPECT_EQ(v4.record.palette[1].rgbGreen, 0xFF);
    // More than 256 colours cannot be in the record's table; the count is cut.
    std::vector<uint32_t> many(300, 0x010203);
    Taken big = take(bitmap_info(1, 1, 8, many), {0, 0, 0, 0});
    ASSERT_TRUE(big.ok);
    EXPECT_EQ(big.record.header.biClrUsed, 256u);
    EXPECT_EQ(big.record.palette[255].rgbBlue, 3);
}

// With whole set, the entry is the full pattern; otherwise it starts at the last dot, or is the
// full text when there is no extension. In "a.b\c" the dot belongs to a folder name. An empty
// pattern and the jpg, jpeg and tiff ones are rejected whatever their letter case, but .jpegx is
// kept because the extension must match in full.
TEST(SusieRules, PatternEntries) {
    const struct {
        const wchar_t* pattern;
        bool whole;
        const wchar_t* entry;
    } cases[] = {
        {L"*.pic", true, L"*.pic"},   {L"*.pic", false, L".pic"}, {L"*", true, L"*"},
        {L"*", false, L"*"},          {L"raw", false, L"raw"},    {L"a.b\\c", false, L"a.b\\c"},
        {L"*.tar.gz", false, L".gz"}, {L"*.JPG", true, nullptr},  {L"*.jpeg", false, nullptr},
        {L"*.Tiff", true, nullptr},   {L"", true, nullptr},       {L"*.jpegx", false, L".jpegx"},
    };
    for (const auto& c : cases) {
        // 99 exceeds every pattern's length, so an output left unset cannot pass for a result.
        size_t start = 99, length = 99;
        bool kept = plugin_pattern_entry(c.pattern, c.whole, &start, &length);
        // This must stop the test on a mismatch, because the comparison below would otherwise
        // build a string from a null entry.
        ASSERT_EQ(kept, c.entry != nullptr) << c.pattern;
        if (kept) {
            EXPECT_EQ(std::wstring(c.pattern + start, length), c.entry) << c.pattern;
        }
    }
}
