// The TIFF decoder on files built byte by byte: layouts libtiff does not
// write, short strips and hostile offsets and counts.
#include <gtest/gtest.h>
#include <string.h>
#include <algorithm>
#include "support/decode_in_memory.h"
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/allocator_interface.h>
#define LARGEST_ALLOCATION_KNOWN
#endif
#endif

namespace {

// Header, then the data blocks in the order added, then the one directory.
struct TiffBuilder {
    // One directory entry as plain numbers. The value is either the datum itself or a file offset
    // to an array. The builder never works out which, so the caller passes whatever the type and
    // count call for.
    struct Entry {
        uint16_t tag, type;
        uint32_t count, value;
    };
    // Set this before adding multi-byte values: add_values writes them into data in the order that
    // holds at that moment, while build writes the header and directory in the order that holds
    // then.
    bool littleEndian = true;
    std::vector<uint8_t> data;
    std::vector<Entry> entries;

    // Appends the low bytes of value in the file's byte order: 258 in two bytes is 02 01
    // little-endian and 01 02 big-endian. The multiplication binds before the shift. Keep bytes at
    // 4 or less, since shifting a 32-bit value by 32 is undefined.
    void put(std::vector<uint8_t>& out, uint32_t value, int bytes) const {
        for (int i = 0; i < bytes; i++) out.push_back((uint8_t)(value >> 8 * (littleEndian ? i : bytes - 1 - i)));
    }
    // Returns the file offset of the block.
    uint32_t add_block(const std::vector<uint8_t>& bytes) {
        // The data follows the 8-byte header directly, so the first block lands at offset 8, a
        // number several cases below write out by hand. No padding is added, so a block after an
        // odd-sized one starts at an odd offset.
        uint32_t offset = 8 + (uint32_t)data.size();
        data.insert(data.end(), bytes.begin(), bytes.end());
        return offset;
    }
    // The size is 2 for SHORT and 4 for LONG arrays; a RATIONAL is a numerator and a denominator
    // of 4 bytes each. The result belongs in an entry whose array is too big for its 4-byte field;
    // two SHORTs are packed into the value by the caller instead.
    uint32_t add_values(const std::vector<uint32_t>& values, int bytes) {
        std::vector<uint8_t> block;
        for (uint32_t v : values) put(block, v, bytes);
        return add_block(block);
    }
    // A TYPE_SHORT of count 1 sits in the first two bytes of the value field.
    void entry(uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
        // A tag already present is replaced in its place, so the order of the entries stays fixed
        // and entries[4] of a gray image is still the strip offsets after a change. To get a tag
        // twice, push to entries directly.
        for (Entry& e : entries)
            if (e.tag == tag) {
                e = {tag, type, count, value};
                return;
            }
        // New tags go to the end unsorted, so a compression entry (259) added to a gray image
        // comes after the byte counts (279).
        entries.push_back({tag, type, count, value});
    }
    void remove(uint16_t tag) {
        // The step back after an erase makes the loop look at the entry that moved into the gap.
        // At index 0 the unsigned i wraps round and the loop's increment brings it back to 0.
        for (size_t i = 0; i < entries.size(); i++)
            if (entries[i].tag == tag) entries.erase(entries.begin() + i--);
    }
    // Nothing is checked here: counts, types and offsets are written as given, which is how the
    // damaged files below come about. The builder is left unchanged.
    std::vector<uint8_t> build() const {
        std::vector<uint8_t> out;
        out.push_back(littleEndian ? 'I' : 'M');
        out.push_back(littleEndian ? 'I' : 'M');
        put(out, 42, 2);
        // The directory starts right after the data: with four pixel bytes it is at 8 + 4 = 12.
        put(out, 8 + (uint32_t)data.size(), 4);
        out.insert(out.end(), data.begin(), data.end());
        put(out, (uint32_t)entries.size(), 2);
        for (const Entry& e : entries) {
            put(out, e.tag, 2);
            put(out, e.type, 2);
            put(out, e.count, 4);
            // A single SHORT is left-justified in the field. Big-endian 8 must be 00 08 00 00;
            // written as four bytes it would be 00 00 00 08 and read back as 0. A value above
            // 65535 loses its upper half here.
            if (e.type == 3 && e.count == 1) {
                put(out, e.value, 2);
                put(out, 0, 2);
            } else {
                // Two SHORTs also come this way, so their packed value has to suit the byte order:
                // the first one is the low half in little-endian files and the high half in
                // big-endian ones.
                put(out, e.value, 4);
            }
        }
        put(out, 0, 4);  // no next directory
        return out;
    }
};

// TIFF's own type numbers. The tests write the others they use as bare numbers: 1 for BYTE and 5
// for RATIONAL.
const uint16_t TYPE_SHORT = 3, TYPE_LONG = 4;

// An 8-bit gray image with its pixels in one strip.
TiffBuilder gray_image(uint32_t width, uint32_t height, const std::vector<uint8_t>& pixels, bool littleEndian = true) {
    TiffBuilder b;
    // Set ahead of anything added, so that values a test appends later come out in the same order
    // as the directory.
    b.littleEndian = littleEndian;
    uint32_t strip = b.add_block(pixels);
    b.entry(256, TYPE_LONG, 1, width);
    // As a SHORT the height must stay below 65536; a test that wants more replaces the entry with
    // a LONG.
    b.entry(257, TYPE_SHORT, 1, height);
    b.entry(258, TYPE_SHORT, 1, 8);
    b.entry(262, TYPE_SHORT, 1, 1);
    // This must stay the fifth entry: two tests reach the strip offsets as entries[4]. Another
    // test counts on there being six entries in total.
    b.entry(273, TYPE_LONG, 1, strip);
    b.entry(279, TYPE_LONG, 1, (uint32_t)pixels.size());
    return b;
}

ImageRecord* decode_tiff_bytes(const std::vector<uint8_t>& file, uint32_t* status) {
    // The context lives only for this call, so its status is copied out whether or not a record
    // came back. The caller hands a non-null record to free_decoded.
    DecoderContext ctx = {};
    ImageRecord* record = decode_in_memory(&ctx, decode_tiff_body, file);
    *status = ctx.status;
    return record;
}

// The record's rows top-down without padding.
std::vector<uint8_t> top_down_pixels(const ImageRecord* record) {
    uint32_t width = (uint32_t)record->header.biWidth, height = (uint32_t)record->header.biHeight;
    // Rows are padded to a multiple of 4 bytes: 10 pixels of 8 bits are 10 bytes in a stride of
    // 12. The row size is exact only where the bits of a row fill whole bytes, as with 8-bit
    // records.
    uint32_t rowBytes = width * record->header.biBitCount / 8, stride = dib_stride(width, record->header.biBitCount);
    std::vector<uint8_t> rows;
    for (uint32_t y = 0; y < height; y++) {
        // The bitmap is stored bottom-up with a positive height, so y = 0 takes the last row in
        // memory: row 1 of a two-row image.
        const uint8_t* row = record->pixels + (size_t)(height - 1 - y) * stride;
        rows.insert(rows.end(), row, row + rowBytes);
    }
    return rows;
}

}  // namespace

TEST(TiffDecoder, BilevelRowsUnpackFromTheHighBit) {
    // 10 pixels a row: two bytes, the last six bits unused.
    for (bool littleEndian : {true, false}) {
        for (uint32_t photometric : {0u, 1u}) {
            TiffBuilder b = gray_image(10, 2, {}, littleEndian);
            // The empty pixel block took no room, so this one is at offset 8. Both strip entries
            // are then pointed at it.
            uint32_t strip = b.add_block({0xB1, 0x7F, 0x00, 0xC0});
            b.entry(258, TYPE_SHORT, 1, 1);
            b.entry(262, TYPE_SHORT, 1, photometric);
            b.entry(273, TYPE_LONG, 1, strip);
            b.entry(279, TYPE_LONG, 1, 4);
            uint32_t status;
            ImageRecord* record = decode_tiff_bytes(b.build(), &status);
            ASSERT_NE(record, nullptr) << status;
            EXPECT_EQ(record->header.biBitCount, 8);
            EXPECT_EQ(record->sourceBitCount, 1u);
            EXPECT_EQ(record->sourceFormat, (uint32_t)FMT_TIFF);
            // 0xB1 is 10110001 and gives the first eight pixels, the top two bits of 0x7F give 0
            // and 1. The six set bits after them must not show up anywhere. The second row is
            // eight zeros, then 1 and 1 from 0xC0.
            std::vector<uint8_t> expected = {1, 0, 1, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1};
            EXPECT_EQ(top_down_pixels(record), expected);
            // The pixel indices are the same for both photometric values; only the palette turns
            // round. With 0 the index 0 is white, with 1 it is black.
            uint8_t white = photometric == 0 ? 255 : 0;
            EXPECT_EQ(record->palette[0].rgbRed, white);
            EXPECT_EQ(record->palette[1].rgbGreen, 255 - white);
            EXPECT_EQ(record->palette[2].rgbBlue, 0);  // beyond the image's two colours
            free_decoded(record);
        }
    }
}

TEST(TiffDecoder, OneSampleImagesReadTheSameInEitherPlanarConfiguration) {
    // With one sample per pixel the single plane is the pixel array itself.
    for (uint32_t planar : {1u, 2u}) {
        TiffBuilder b = gray_image(3, 2, {10, 20, 30, 40, 50, 60});
        b.entry(284, TYPE_SHORT, 1, planar);
        uint32_t status;
        ImageRecord* record = decode_tiff_bytes(b.build(), &status);
        ASSERT_NE(record, nullptr) << "planar configuration " << planar << ", status " << status;
        EXPECT_EQ(top_down_pixels(record), (std::vector<uint8_t>{10, 20, 30, 40, 50, 60}));
        free_decoded(record);
    }
}

TEST(TiffDecoder, StripDataShorterThanTheImageLeavesRowsZero) {
    // Four rows of four bytes wanted, two and a half present.
    std::vector<uint8_t> pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    uint32_t status;
    ImageRecord* record = decode_tiff_bytes(gray_image(4, 4, pixels).build(), &status);
    ASSERT_NE(record, nullptr);
    // The half row 9, 10 is expected to be dropped whole, unlike in a compressed strip, where the
    // bytes of a cut row are kept (see CompressedStripsFillTheirOwnRows).
    std::vector<uint8_t> expected = {1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(top_down_pixels(record), expected);
    free_decoded(record);
}

// Two TYPE_SHORT strip values fit in the entry itself, where TIFF keeps them.
TEST(TiffDecoder, ShortArraysInsideTheEntryAreRead) {
    std::vector<uint8_t> pixels = {10, 20, 30, 40, 50, 60};
    for (bool littleEndian : {true, false}) {
        TiffBuilder b = gray_image(3, 2, {}, littleEndian);
        // The second strip is stored ahead of the first, at 8 and 11, so joining strips in file
        // order instead of array order would put 40, 50, 60 on top.
        uint32_t second = b.add_block({40, 50, 60});
        uint32_t first = b.add_block({10, 20, 30});
        std::vector<uint8_t> field;
        b.put(field, first, 2);
        b.put(field, second, 2);
        // Turns the four field bytes back into the number that build will write as those same
        // bytes: 11 and 8 become 0x0008000B little-endian and 0x000B0008 big-endian.
        uint32_t offsets = littleEndian ? (uint32_t)(field[0] | field[1] << 8 | field[2] << 16 | field[3] << 24)
                                        : (uint32_t)(field[0] << 24 | field[1] << 16 | field[2] << 8 | field[3]);
        b.entry(273, TYPE_SHORT, 2, offsets);
        b.entry(279, TYPE_LONG, 2, b.add_values({3, 3}, 4));
        uint32_t status;
        ImageRecord* record = decode_tiff_bytes(b.build(), &status);
        ASSERT_NE(record, nullptr) << status;
        EXPECT_EQ(top_down_pixels(record), pixels);
        free_decoded(record);
    }
}

TEST(TiffDecoder, ResolutionNeedsBothValuesAndAKnownUnit) {
    // The expected values are pixels per metre, rounded: 72 per inch is 72 / 0.0254 = 2834.6, so
    // 2835, and 300 per centimetre is 30000. Unit 2 is the inch, 3 the centimetre. A resolution
    // that can't be used gives 0 and does not fail the file.
    struct Case {
        uint32_t xNumerator, xDenominator, unit;
        bool withY;
        int32_t expected;
    } cases[] = {
        {72, 1, 2, true, 2835},      {300, 1, 3, true, 30000}, {145, 2, 2, true, 2854},  // 72.5 per inch
        {72, 0, 2, true, 0},                                                             // zero denominator
        {72, 1, 1, true, 0},                                                             // no absolute unit
        {72, 1, 2, false, 0},                                                            // y missing
        {0xFFFFFFFF, 1, 2, true, 0},                                                     // beyond a signed 32-bit value
    };
    for (const Case& c : cases) {
        TiffBuilder b = gray_image(1, 1, {7});
        b.entry(282, 5, 1, b.add_values({c.xNumerator, c.xDenominator}, 4));
        // The y value is the same wherever it is present. What counts is its absence, which must
        // zero the x resolution too.
        if (c.withY) b.entry(283, 5, 1, b.add_values({72, 1}, 4));
        b.entry(296, TYPE_SHORT, 1, c.unit);
        uint32_t status;
        ImageRecord* record = decode_tiff_bytes(b.build(), &status);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->header.biXPelsPerMeter, c.expected) << c.xNumerator << "/" << c.xDenominator;
        free_decoded(record);
    }
}

TEST(TiffDecoder, DamagedFilesFailWithTheirCodes) {
    // Each case takes a sound 2 x 2 gray image, changes it before build so that the offsets still
    // fit, and names the exact code expected. Several files break more than one rule, so the codes
    // also pin down the order of the decoder's checks.
    struct Case {
        const char* name;
        void (*damage)(TiffBuilder&);
        uint32_t status;
    } cases[] = {
        {"width 0", [](TiffBuilder& b) { b.entry(256, TYPE_LONG, 1, 0); }, IMG_STATUS_BAD_FORMAT},
        {"width of type BYTE", [](TiffBuilder& b) { b.entry(256, 1, 1, 4); }, IMG_STATUS_BAD_FORMAT},
        {"width 2^31", [](TiffBuilder& b) { b.entry(256, TYPE_LONG, 1, 0x80000000u); }, IMG_STATUS_BAD_PARAMETERS},
        {"no height", [](TiffBuilder& b) { b.remove(257); }, IMG_STATUS_BAD_PARAMETERS},
        {"no strip offsets", [](TiffBuilder& b) { b.remove(273); }, IMG_STATUS_BAD_FORMAT},
        {"no strip byte counts", [](TiffBuilder& b) { b.remove(279); }, IMG_STATUS_BAD_FORMAT},
        {"unequal strip arrays",
         [](TiffBuilder& b) {
             // The strip offsets still have a count of 1, so two byte counts no longer match them.
             b.entry(279, TYPE_LONG, 2, b.add_values({4, 4}, 4));
         },
         IMG_STATUS_BAD_FORMAT},
        {"strip offsets twice", [](TiffBuilder& b) { b.entries.push_back(b.entries[4]); }, IMG_STATUS_BAD_FORMAT},
        {"2^30 strips", [](TiffBuilder& b) { b.entry(273, TYPE_LONG, 1u << 30, 8); }, IMG_STATUS_BAD_PARAMETERS},
        {"strip array past the end", [](TiffBuilder& b) { b.entry(273, TYPE_LONG, 1000, 8); }, IMG_STATUS_BAD_FORMAT},
        {"strip array at 2^32 - 4", [](TiffBuilder& b) { b.entry(273, TYPE_LONG, 2, 0xFFFFFFFCu); },
         IMG_STATUS_BAD_FORMAT},
        {"strip array of type BYTE", [](TiffBuilder& b) { b.entry(273, 1, 1, 8); }, IMG_STATUS_BAD_FORMAT},
        {"empty strip array", [](TiffBuilder& b) { b.entry(273, TYPE_LONG, 0, 8); }, IMG_STATUS_BAD_FORMAT},
        {"strip past the end", [](TiffBuilder& b) { b.entry(279, TYPE_LONG, 1, 1000); }, IMG_STATUS_SHORT_DATA},
        {"strip at 2^32 - 1", [](TiffBuilder& b) { b.entry(273, TYPE_LONG, 1, 0xFFFFFFFFu); }, IMG_STATUS_SHORT_DATA},
        {"strips of 2^32 bytes",
         [](TiffBuilder& b) {
             b.entry(273, TYPE_LONG, 2, b.add_values({8, 8}, 4));
             // The two counts add up to exactly 2^32, which is 0 in 32-bit arithmetic; a wrapped
             // sum would look like an empty picture instead of an impossible one.
             b.entry(279, TYPE_LONG, 2, b.add_values({0x80000000u, 0x80000000u}, 4));
         },
         IMG_STATUS_BAD_PARAMETERS},
        {"CCITT group 4", [](TiffBuilder& b) { b.entry(259, TYPE_SHORT, 1, 4); }, IMG_STATUS_UNSUPPORTED},
        {"JPEG compression", [](TiffBuilder& b) { b.entry(259, TYPE_SHORT, 1, 7); }, IMG_STATUS_UNSUPPORTED},
        {"floating-point predictor", [](TiffBuilder& b) { b.entry(317, TYPE_SHORT, 1, 3); }, IMG_STATUS_UNSUPPORTED},
        {"predictor on 4 bits",
         [](TiffBuilder& b) {
             b.entry(258, TYPE_SHORT, 1, 4);
             b.entry(317, TYPE_SHORT, 1, 2);
         },
         IMG_STATUS_UNSUPPORTED},
        {"floating-point samples", [](TiffBuilder& b) { b.entry(339, TYPE_SHORT, 1, 3); }, IMG_STATUS_UNSUPPORTED},
        {"signed samples", [](TiffBuilder& b) { b.entry(339, TYPE_SHORT, 1, 2); }, IMG_STATUS_UNSUPPORTED},
        {"planar configuration 3", [](TiffBuilder& b) { b.entry(284, TYPE_SHORT, 1, 3); }, IMG_STATUS_BAD_PARAMETERS},
        {"no photometric", [](TiffBuilder& b) { b.remove(262); }, IMG_STATUS_BAD_PARAMETERS},
        {"CMYK", [](TiffBuilder& b) { b.entry(262, TYPE_SHORT, 1, 5); }, IMG_STATUS_UNSUPPORTED},
        {"2 bits", [](TiffBuilder& b) { b.entry(258, TYPE_SHORT, 1, 2); }, IMG_STATUS_UNSUPPORTED},
        {"16-bit palette",
         [](TiffBuilder& b) {
             b.entry(258, TYPE_SHORT, 1, 16);
             b.entry(262, TYPE_SHORT, 1, 3);
             // The map would need 196608 SHORTs and runs far past the end of the file, yet the
             // code expected is the one for the unsupported depth, not the one for short data.
             b.entry(320, TYPE_SHORT, 3 * 65536, 8);
         },
         IMG_STATUS_UNSUPPORTED},
        {"RGB with two extra samples",
         [](TiffBuilder& b) {
             b.entry(262, TYPE_SHORT, 1, 2);
             // No file here has a SamplesPerPixel entry, so the count of BitsPerSample is what
             // tells the number of samples: five, two more than RGB needs.
             b.entry(258, TYPE_SHORT, 5, b.add_values({8, 8, 8, 8, 8}, 2));
         },
         IMG_STATUS_UNSUPPORTED},
        {"RGBA with two ExtraSamples values",
         [](TiffBuilder& b) {
             b.entry(262, TYPE_SHORT, 1, 2);
             b.entry(258, TYPE_SHORT, 4, b.add_values({8, 8, 8, 8}, 2));
             // Two SHORTs of value 2 packed into the field. Four samples leave room for one beyond
             // RGB, but two are described.
             b.entry(338, TYPE_SHORT, 2, 0x00020002);
         },
         IMG_STATUS_UNSUPPORTED},
        {"gray with alpha", [](TiffBuilder& b) { b.entry(258, TYPE_SHORT, 2, 0x00080008); }, IMG_STATUS_UNSUPPORTED},
        {"RGB of mixed sizes",
         [](TiffBuilder& b) {
             b.entry(262, TYPE_SHORT, 1, 2);
             b.entry(258, TYPE_SHORT, 3, b.add_values({8, 8, 16}, 2));
         },
         IMG_STATUS_BAD_PARAMETERS},
        {"RGB sizes past the end", [](TiffBuilder& b) { b.entry(258, TYPE_SHORT, 3, 0xFFFFFFF0u); },
         IMG_STATUS_BAD_FORMAT},
        {"RGB with one sample", [](TiffBuilder& b) { b.entry(262, TYPE_SHORT, 1, 2); }, IMG_STATUS_BAD_PARAMETERS},
        {"palette without ColorMap", [](TiffBuilder& b) { b.entry(262, TYPE_SHORT, 1, 3); }, IMG_STATUS_BAD_PARAMETERS},
        {"ColorMap past the end",
         [](TiffBuilder& b) {
             b.entry(262, TYPE_SHORT, 1, 3);
             // 768 SHORTs are 3 x 256 colours, the right count for 8 bits, but they take 1536
             // bytes from offset 8 in a file of 102.
             b.entry(320, TYPE_SHORT, 768, 8);
         },
         IMG_STATUS_SHORT_DATA},
        {"70000 x 70000 pixels",
         [](TiffBuilder& b) {
             b.entry(256, TYPE_LONG, 1, 70000);
             // The height becomes a LONG because 70000 does not fit a SHORT. The product,
             // 4,900,000,000, is beyond 32 bits and would wrap to 605,032,704.
             b.entry(257, TYPE_LONG, 1, 70000);
         },
         IMG_STATUS_TOO_LARGE},
    };
    for (const Case& c : cases) {
        TiffBuilder b = gray_image(2, 2, {1, 2, 3, 4});
        c.damage(b);
        uint32_t status;
        EXPECT_EQ(decode_tiff_bytes(b.build(), &status), nullptr) << c.name;
        EXPECT_EQ(status, c.status) << c.name;
    }
}

TEST(TiffDecoder, BrokenHeaderOrDirectoryIsBadFormat) {
    std::vector<uint8_t> good = gray_image(2, 2, {1, 2, 3, 4}).build();
    // Counted back from the end: the next-directory offset (4), six entries of 12 bytes and the
    // entry count (2). The file has 90 bytes, so this is 12. It has to follow if gray_image gains
    // an entry.
    size_t directory = good.size() - 4 - 2 - 6 * 12;
    // Patches a fresh copy each time, so the faults do not add up. The bytes must lie within the
    // file, as memcpy does not grow it. The file also has to stay short enough for its last
    // offset, 89, to fit the single byte used for the cut-off entry count.
    auto with = [&](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> file = good;
        memcpy(&file[at], bytes.data(), bytes.size());
        return file;
    };
    std::vector<std::vector<uint8_t>> files = {
        std::vector<uint8_t>(good.begin(), good.begin() + 7),  // shorter than a header
        with(0, {'I', 'M'}),
        with(2, {43, 0}),
        with(0, {'M', 'M'}),                             // 42 read big-endian is 0x2A00
        with(4, {0xFF, 0xFF, 0xFF, 0xFF}),               // directory past the end
        with(4, {(uint8_t)(good.size() - 1), 0, 0, 0}),  // entry count cut off
        with(directory, {7, 0}),                         // more entries than the file holds
    };
    for (size_t i = 0; i < files.size(); i++) {
        uint32_t status;
        EXPECT_EQ(decode_tiff_bytes(files[i], &status), nullptr) << i;
        EXPECT_EQ(status, (uint32_t)IMG_STATUS_BAD_FORMAT) << i;
    }
}

// Each compressed strip fills the rows RowsPerStrip gives it and no more: a
// short strip leaves the rest of its rows zero without moving the next one,
// one that would decode to more is cut at its rows, strips beyond the
// picture are left alone.
TEST(TiffDecoder, CompressedStripsFillTheirOwnRows) {
    TiffBuilder b = gray_image(4, 5, {});
    // PackBits: a first byte n up to 127 copies the n + 1 bytes after it, so 4 brings five.
    std::vector<uint8_t> shortStrip = {4, 1, 2, 3, 4, 5};          // 5 of the strip's 8 bytes
    // A first byte above 128 repeats the next byte 257 - n times: 0x81 is 129 and gives 128
    // copies. Three such runs make 384 bytes for a strip with room for 8.
    std::vector<uint8_t> longStrip = {0x81, 9, 0x81, 8, 0x81, 7};  // 384 bytes of runs
    std::vector<uint8_t> lastStrip = {3, 20, 21, 22, 23};          // the fifth row
    std::vector<uint8_t> extra = {0x81, 99};
    // A braced list is evaluated from left to right, so the blocks lie in this order, at 8, 14, 20
    // and 25.
    uint32_t offsets[4] = {b.add_block(shortStrip), b.add_block(longStrip), b.add_block(lastStrip), b.add_block(extra)};
    b.entry(259, TYPE_SHORT, 1, 32773);
    // Two rows a strip split the five rows into 2, 2 and 1; the fourth strip has no row left.
    b.entry(278, TYPE_SHORT, 1, 2);
    b.entry(273, TYPE_LONG, 4, b.add_values({offsets[0], offsets[1], offsets[2], offsets[3]}, 4));
    b.entry(279, TYPE_LONG, 4, b.add_values({6, 6, 5, 2}, 4));
    uint32_t status;
    ImageRecord* record = decode_tiff_bytes(b.build(), &status);
    ASSERT_NE(record, nullptr) << status;
    std::vector<uint8_t> expected = {1, 2, 3, 4, 5, 0, 0, 0, 9, 9, 9, 9, 9, 9, 9, 9, 20, 21, 22, 23};
    EXPECT_EQ(top_down_pixels(record), expected);
    free_decoded(record);
}

TEST(TiffDecoder, OldStyleLzwIsRefused) {
    TiffBuilder b = gray_image(2, 2, {});
    b.entry(259, TYPE_SHORT, 1, 5);
    // Read from the low bit up, as old-style LZW does, the first 9-bit code is 256, the clear
    // code. Read from the high bit down, as TIFF LZW does now, it is 0.
    uint32_t strip = b.add_block({0x00, 0x01, 0x40, 0x20});
    b.entry(273, TYPE_LONG, 1, strip);
    b.entry(279, TYPE_LONG, 1, 4);
    uint32_t status;
    EXPECT_EQ(decode_tiff_bytes(b.build(), &status), nullptr);
    EXPECT_EQ(status, (uint32_t)IMG_STATUS_BAD_PARAMETERS);
}

// Headers claiming far more than their strips' bytes can fill, each refused
// before anything is allocated for it. The first three are fuzzed files that
// once took 1.1 to 2.1 GB; the last pads a file with bytes no strip holds.
TEST(TiffDecoder, ClaimsBeyondTheStripsDataAreRefused) {
    struct Case {
        const char* name;
        void (*claim)(TiffBuilder&);
        uint32_t status;
    } cases[] = {
        {"PackBits RGBA 8194 x 63239 in 24 bytes",
         [](TiffBuilder& b) {
             b.entry(256, TYPE_SHORT, 1, 8194);
             b.entry(257, TYPE_SHORT, 1, 63239);
             b.entry(258, TYPE_SHORT, 4, b.add_values({8, 8, 8, 8}, 2));
             b.entry(259, TYPE_SHORT, 1, 32773);
             b.entry(262, TYPE_SHORT, 1, 2);
             // The three strips overlap at offset 8 and lie within the file, so the bounds alone
             // do not refuse them. PackBits makes at most 128 bytes of 2, so 24 bytes give 1536 at
             // best, against about 2.07 GB claimed.
             b.entry(273, TYPE_LONG, 3, b.add_values({8, 8, 8}, 4));
             b.entry(279, TYPE_LONG, 3, b.add_values({8, 8, 8}, 4));
         },
         IMG_STATUS_BAD_PARAMETERS},
        {"Deflate RGB 16-bit with predictor 45060 x 8456 in 12 strips",
         [](TiffBuilder& b) {
             b.entry(256, TYPE_SHORT, 1, 45060);
             b.entry(257, TYPE_SHORT, 1, 8456);
             b.entry(258, TYPE_SHORT, 3, b.add_values({16, 16, 16}, 2));
             b.entry(259, TYPE_SHORT, 1, 32946);
             b.entry(262, TYPE_SHORT, 1, 2);
             b.entry(317, TYPE_SHORT, 1, 2);
             b.entry(273, TYPE_LONG, 12, b.add_values(std::vector<uint32_t>(12, 8), 4));
             // 12 strips of 20 bytes are 240 in all. Deflate expands at most about 1032 times, to
             // some 248 KB, while the picture claims about 2.29 GB.
             b.entry(279, TYPE_LONG, 12, b.add_values(std::vector<uint32_t>(12, 20), 4));
         },
         IMG_STATUS_BAD_PARAMETERS},
        {"16-bit gray 65296 x 32776, past the bitmap limit",
         [](TiffBuilder& b) {
             b.entry(256, TYPE_SHORT, 1, 65296);
             b.entry(257, TYPE_SHORT, 1, 32776);
             b.entry(258, TYPE_SHORT, 1, 16);
             // Four bytes could not fill this picture either, but the size limit is expected to
             // answer first, hence a code unlike its neighbours'.
             b.entry(259, TYPE_SHORT, 1, 32773);
         },
         IMG_STATUS_TOO_LARGE},
        {"Deflate gray 3000 x 3000 in 4 bytes of a 16 KB file",
         [](TiffBuilder& b) {
             // The strip keeps its 4 bytes, good for about 4 KB of the 9,000,000 wanted. Judged by
             // the length of the whole file, 16 KB times 1032 would be enough and the claim would
             // pass.
             b.add_block(std::vector<uint8_t>(16384, 0));
             b.entry(256, TYPE_SHORT, 1, 3000);
             b.entry(257, TYPE_SHORT, 1, 3000);
             b.entry(259, TYPE_SHORT, 1, 8);
         },
         IMG_STATUS_BAD_PARAMETERS},
    };
    for (const Case& c : cases) {
        TiffBuilder b = gray_image(2, 2, {1, 2, 3, 4});
        c.claim(b);
        uint32_t status;
        EXPECT_EQ(decode_tiff_bytes(b.build(), &status), nullptr) << c.name;
        EXPECT_EQ(status, c.status) << c.name;
    }
}

#ifdef LARGEST_ALLOCATION_KNOWN
// The largest single request since the last reset, not a sum. It is global because the hooks are
// plain functions with no argument to carry state.
size_t largestAllocation;
void note_allocation(const volatile void*, size_t size) { largestAllocation = std::max(largestAllocation, size); }
void note_free(const volatile void*) {}
#endif

// Uncompressed strips may share their bytes: a thousand strips of one 64 KB
// block decode as the block alone, joined no further than the picture needs.
TEST(TiffDecoder, StripsSharingTheirBytesJoinNoMoreThanThePicture) {
    std::vector<uint8_t> pixels(256 * 256);
    // The pattern makes neighbouring rows differ: they start with 0, 85 and 170, and it repeats
    // after three rows. A row out of place by one or two therefore shows.
    for (size_t i = 0; i < pixels.size(); i++) pixels[i] = (uint8_t)(i * 7 / 3);
    TiffBuilder b = gray_image(256, 256, pixels);
    uint32_t block = b.entries[4].value;
    b.entry(273, TYPE_LONG, 1000, b.add_values(std::vector<uint32_t>(1000, block), 4));
    // Together the strips claim 65,536,000 bytes, a thousand times what the picture holds.
    b.entry(279, TYPE_LONG, 1000, b.add_values(std::vector<uint32_t>(1000, (uint32_t)pixels.size()), 4));
    std::vector<uint8_t> file = b.build();
#ifdef LARGEST_ALLOCATION_KNOWN
    // Static, so that running the test again in the same process does not install the hooks a
    // second time. They stay in place afterwards.
    static bool hooked = __sanitizer_install_malloc_and_free_hooks(note_allocation, note_free) != 0;
    ASSERT_TRUE(hooked);
    // Reset after the file is built and just before decoding, so that the test's own vectors are
    // not counted.
    largestAllocation = 0;
#endif
    uint32_t status;
    ImageRecord* record = decode_tiff_bytes(file, &status);
#ifdef LARGEST_ALLOCATION_KNOWN
    // Checked before top_down_pixels allocates anything. The bound holds for each request by
    // itself: two blocks of 64 KB pass, one joined block of all the strips would not.
    EXPECT_LE(largestAllocation, pixels.size() + 4);  // the bitmap and the joined strips, 64 KB each
#endif
    ASSERT_NE(record, nullptr) << status;
    EXPECT_EQ(top_down_pixels(record), pixels);
    free_decoded(record);
}
