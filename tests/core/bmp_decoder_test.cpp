/*
 * Feeds BMP files built in memory to the decoder and checks the record it returns or the status it
 * refuses with. A fixture describes the file, build_bmp turns it into bytes, some tests then patch
 * or shorten those bytes, and decode runs the BMP body decoder over them. Depths of 1, 4 and 8
 * bits must come out as 8-bit indexes with a palette, 16, 24 and 32 bits as 24-bit rows. The
 * random generators have fixed seeds, so a failure can be repeated. A returned record belongs to
 * the test, which releases it with free_decoded.
 */
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <random>
#include <string>
#include "support/bmp_fixture.h"
#include "support/decode_in_memory.h"
#include "image/image_record.h"

namespace {

// The status is kept beside the record because a refused file gives a null record and the reason
// would otherwise be lost.
struct Decoded {
    ImageRecord* record;
    uint32_t status;
};

// The context lives only for this call, so its status is copied out together with the record.
Decoded decode(const std::vector<uint8_t>& bytes) {
    DecoderContext ctx = {};
    ImageRecord* record = decode_in_memory(&ctx, decode_bmp_body, bytes);
    return {record, ctx.status};
}

// The top byte stays clear, so a value can be compared directly with one put together from red,
// green and blue.
uint32_t random_colour(std::mt19937& rng) { return rng() & 0xFFFFFF; }

// Rows lie a whole DIB stride apart, which is rounded up to 4 bytes: 5 pixels of 24 bits use 15
// bytes and the next row starts at 16. Row 0 is the first one stored, in the same order as the
// fixture's pixels.
const uint8_t* pixel_row(const ImageRecord* r, int y) {
    return r->pixels + (size_t)y * dib_stride((uint32_t)r->header.biWidth, r->header.biBitCount);
}

}  // namespace

TEST(BmpDecoder, PaletteDepthsBecomeIndexedEightBit) {
    std::mt19937 rng(1);
    // Info headers of 40 bytes and of the V4 (108) and V5 (124) kinds: the
    // colour table follows the header either way.
    for (uint32_t infoSize : {40u, 108u, 124u})
        for (uint16_t bits : {1, 4, 8})
            for (int32_t width : {1, 2, 3, 5, 8, 9, 13, 33})
                for (uint32_t clrUsed : {0u, 16u}) {
                    BmpFixture f;
                    f.width = width;
                    f.height = 3;
                    f.bits = bits;
                    f.clrUsed = clrUsed;
                    f.infoSize = infoSize;
                    // A clrUsed of 0 stands for the full table of the depth, 16 colours at 4 bits.
                    uint32_t entries = clrUsed ? clrUsed : 1u << bits;
                    for (uint32_t i = 0; i < entries; ++i) f.table.push_back(random_colour(rng));
                    // Indexes must fit both the table and the depth: 8 bits with 16 colours allows
                    // 0 to 15, 1 bit with 16 colours only 0 and 1.
                    uint32_t indexLimit = std::min(entries, 1u << bits);
                    for (int i = 0; i < width * 3; ++i) f.pixels.push_back(rng() % indexLimit);
                    SCOPED_TRACE(testing::Message() << bits << " bits, width " << width << ", clrUsed " << clrUsed
                                                    << ", header " << infoSize);

                    Decoded d = decode(build_bmp(f));
                    ASSERT_NE(d.record, nullptr) << d.status;
                    const ImageRecord* r = d.record;
                    EXPECT_EQ(d.status, IMG_STATUS_OK);
                    EXPECT_EQ(r->header.biBitCount, 8);
                    EXPECT_EQ(r->header.biWidth, width);
                    EXPECT_EQ(r->header.biHeight, 3);
                    EXPECT_EQ(r->sourceBitCount, bits);
                    EXPECT_EQ(r->sourceFormat, (uint32_t)FMT_BMP);
                    // A table may be longer than the depth can address. At 1 bit with 16 colours
                    // just the first 2 are expected in the palette, and the other 254 entries must
                    // be zero.
                    uint32_t used = std::min(entries, bits == 8 ? 256u : 1u << bits);
                    for (uint32_t i = 0; i < 256; ++i) {
                        uint32_t want = i < used ? f.table[i] : 0;
                        const RGBQUAD& p = r->palette[i];
                        // Put back together as 0xRRGGBB, the form in which the fixture's table
                        // holds its colours.
                        uint32_t got = (uint32_t)p.rgbRed << 16 | p.rgbGreen << 8 | p.rgbBlue;
                        ASSERT_EQ(got, want) << "palette entry " << i;
                        ASSERT_EQ(p.rgbReserved, 0);
                    }
                    // The source packs up to eight pixels into a byte and the result has one byte
                    // for each. Widths such as 3, 9 and 13 end a row inside a source byte at 1 and
                    // 4 bits, where a slip in the unpacking would show.
                    for (int y = 0; y < 3; ++y)
                        for (int x = 0; x < width; ++x)
                            ASSERT_EQ(pixel_row(r, y)[x], f.pixels[y * width + x]) << x << "," << y;
                    free_decoded(d.record);
                }
}

TEST(BmpDecoder, TwentyFourBitRowsAreCopied) {
    std::mt19937 rng(2);
    // These widths need 1, 2, 3, 0 and 3 bytes of row padding, so every possible amount occurs.
    for (int32_t width : {1, 2, 3, 4, 7}) {
        BmpFixture f;
        f.width = width;
        f.height = 2;
        f.xPelsPerMeter = -1;  // a negative resolution is stored as 0
        for (int i = 0; i < width * 2; ++i) f.pixels.push_back(random_colour(rng));
        Decoded d = decode(build_bmp(f));
        ASSERT_NE(d.record, nullptr) << d.status;
        EXPECT_EQ(d.record->header.biBitCount, 24);
        EXPECT_EQ(d.record->header.biXPelsPerMeter, 0);
        // Only the X resolution was made negative; the Y resolution must come through untouched by
        // that.
        EXPECT_EQ(d.record->header.biYPelsPerMeter, 2835);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < width; ++x) {
                uint32_t c = f.pixels[y * width + x];
                // Pixels are stored blue first, so p[2] is the red byte.
                const uint8_t* p = pixel_row(d.record, y) + 3 * x;
                ASSERT_EQ((uint32_t)p[2] << 16 | p[1] << 8 | p[0], c) << x << "," << y;
            }
        free_decoded(d.record);
    }
}

TEST(BmpDecoder, MaskedDepthsScaleEachChannel) {
    struct Case {
        uint16_t bits;
        std::vector<uint32_t> masks;  // empty: the default masks of the depth
        // Where each channel sits in the source pixel, listed in the order blue, green, red of the
        // output bytes.
        int shiftB, widthB, shiftG, widthG, shiftR, widthR;
    } cases[] = {
        {16, {}, 0, 5, 5, 5, 10, 5},
        {16, {0xF800, 0x07E0, 0x001F}, 0, 5, 5, 6, 11, 5},
        {32, {}, 0, 8, 8, 8, 16, 8},
        {32, {0x3FF00000, 0x000FFC00, 0x000003FF}, 0, 10, 10, 10, 20, 10},
    };
    std::mt19937 rng(3);
    for (const Case& c : cases)
        for (uint32_t infoSize : {40u, 124u})  // masks after the 40-byte header, or inside a V5 header
            for (int32_t width : {1, 2, 3, 5}) {
                BmpFixture f;
                f.width = width;
                f.height = 2;
                f.bits = c.bits;
                f.infoSize = infoSize;
                f.masks = c.masks;
                // Compression 3 says that the file brings its own masks; with 0 the decoder has to
                // use the defaults of the depth.
                f.compression = c.masks.empty() ? 0 : 3;
                // All 32 bits are random, so bits outside the masks are often set and must not
                // leak into a channel.
                for (int i = 0; i < width * 2; ++i) f.pixels.push_back(c.bits == 16 ? rng() & 0xFFFF : rng());
                SCOPED_TRACE(testing::Message() << c.bits << " bits, masks " << c.masks.size() << ", width " << width
                                                << ", header " << infoSize);
                Decoded d = decode(build_bmp(f));
                ASSERT_NE(d.record, nullptr) << d.status;
                EXPECT_EQ(d.record->header.biBitCount, 24);
                EXPECT_EQ(d.record->sourceBitCount, c.bits);
                // Stretches a channel of w bits to 0..255 and rounds down: with 5 bits, 31 gives
                // 255 and 16 gives 4080 / 31 = 131. With 10 bits, 1023 * 255 still fits in 32
                // bits.
                auto channel = [](uint32_t v, int shift, int w) {
                    return ((v >> shift) & ((1u << w) - 1)) * 255 / ((1u << w) - 1);
                };
                for (int y = 0; y < 2; ++y)
                    for (int x = 0; x < width; ++x) {
                        uint32_t v = f.pixels[y * width + x];
                        const uint8_t* p = pixel_row(d.record, y) + 3 * x;
                        ASSERT_EQ(p[0], channel(v, c.shiftB, c.widthB));
                        ASSERT_EQ(p[1], channel(v, c.shiftG, c.widthG));
                        ASSERT_EQ(p[2], channel(v, c.shiftR, c.widthR));
                    }
                free_decoded(d.record);
            }
}

TEST(BmpDecoder, SmallCases) {
    BmpFixture one;  // 1 x 1, 1 bit, the pixel bit set
    one.bits = 1;
    one.table = {0x000000, 0xFFFFFF};
    one.pixels = {1};
    Decoded d = decode(build_bmp(one));
    ASSERT_NE(d.record, nullptr);
    EXPECT_EQ(d.record->pixels[0], 1);
    EXPECT_EQ(d.record->palette[1].rgbRed, 255);
    // The table has two colours, so the entry after them must be zero.
    EXPECT_EQ(d.record->palette[2].rgbRed, 0);
    free_decoded(d.record);

    BmpFixture rgb555;
    rgb555.bits = 16;
    rgb555.width = 2;
    // 0x7FFF has all three 5-bit channels full, 0x001F only the lowest one, which is blue.
    rgb555.pixels = {0x7FFF, 0x001F};
    d = decode(build_bmp(rgb555));
    ASSERT_NE(d.record, nullptr);
    const uint8_t want[6] = {255, 255, 255, 255, 0, 0};  // white, then pure blue (B, G, R)
    // Only the 6 pixel bytes are compared; the 2 bytes of row padding are left out.
    EXPECT_EQ(memcmp(d.record->pixels, want, 6), 0);
    free_decoded(d.record);
}

TEST(BmpDecoder, LayoutVariants) {
    std::mt19937 rng(4);
    BmpFixture f;
    f.bits = 8;
    f.width = 4;
    f.height = 3;
    for (int i = 0; i < 256; ++i) f.table.push_back(random_colour(rng));
    // Four pixels of 8 bits make a 4-byte row without padding, so below the pixels can be compared
    // by plain index.
    for (int i = 0; i < 12; ++i) f.pixels.push_back(rng() & 255);

    // A header size no file could hold leaves no room for the colour table.
    BmpFixture huge = f;
    huge.infoSize = 0xFFFFFF00u;
    std::vector<uint8_t> hugeBytes = build_bmp(f);
    // The size field follows the 14-byte file header. It is patched into a normally built file, so
    // only the stated size is wrong and the rest of the layout stays as it was.
    fixture_put_u32(hugeBytes, 14, huge.infoSize);
    Decoded d = decode(hugeBytes);
    EXPECT_EQ(d.record, nullptr);
    EXPECT_EQ(d.status, IMG_STATUS_SHORT_DATA);

    // Without a colour table the header size places nothing: 24-bit rows are
    // measured from the end of the 40-byte header, however large biSize is.
    for (uint32_t infoSize : {124u, 0xFFFFFF00u}) {
        BmpFixture plain;
        plain.width = 2;
        plain.height = 2;
        for (int i = 0; i < 4; ++i) plain.pixels.push_back(random_colour(rng));
        std::vector<uint8_t> plainBytes = build_bmp(plain);
        fixture_put_u32(plainBytes, 14, infoSize);
        d = decode(plainBytes);
        ASSERT_NE(d.record, nullptr) << infoSize << ": " << d.status;
        // Pixel data starts at 54, which is 14 + 40. Everything from there on is compared, so the
        // 2 padding bytes of each 8-byte row must be copied too.
        EXPECT_EQ(memcmp(d.record->pixels, plainBytes.data() + 54, plainBytes.size() - 54), 0) << infoSize;
        free_decoded(d.record);
    }

    // Data offset one row beyond the table, file one row short: the rows the
    // file holds are kept, the missing top row is zero.
    BmpFixture gap = f;
    gap.gap = 4;
    std::vector<uint8_t> bytes = build_bmp(gap);
    // A row is 4 bytes here, so this removes exactly the last one stored, which is the top row of
    // a bottom-up image.
    bytes.resize(bytes.size() - 4);
    d = decode(bytes);
    ASSERT_NE(d.record, nullptr) << d.status;
    // The 8 bytes checked first are the two rows still in the file; the 4 after them belong to the
    // missing row.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(d.record->pixels[i], f.pixels[i]);
    for (int i = 8; i < 12; ++i) EXPECT_EQ(d.record->pixels[i], 0);
    free_decoded(d.record);

    // More than 256 colour entries: the palette takes the first 256.
    BmpFixture many = f;
    many.clrUsed = 300;
    for (int i = 256; i < 300; ++i) many.table.push_back(random_colour(rng));
    d = decode(build_bmp(many));
    ASSERT_NE(d.record, nullptr) << d.status;
    // The low byte of a 0xRRGGBB table value is its blue part. Entry 255 is the last one the
    // palette can hold, so it shows that the copy reaches the end.
    EXPECT_EQ(d.record->palette[255].rgbBlue, (uint8_t)f.table[255]);
    free_decoded(d.record);

    BmpFixture absurd = f;  // a count no file could hold, with a full 256-entry table
    absurd.clrUsed = 0xFFFFFFFF;
    d = decode(build_bmp(absurd));
    ASSERT_NE(d.record, nullptr) << d.status;
    EXPECT_EQ(d.record->palette[7].rgbGreen, (uint8_t)(f.table[7] >> 8));
    free_decoded(d.record);
}

TEST(BmpDecoder, RefusalsCarryTheirStatus) {
    // A well-formed 3 x 2 image of the given depth, with a colour table only up to 8 bits. Each
    // case below spoils one thing in it, so the status can be put down to that change.
    auto palette = [](uint16_t bits) {
        BmpFixture f;
        f.bits = bits;
        f.width = 3;
        f.height = 2;
        f.table.assign(bits <= 8 ? 1u << bits : 0u, 0x123456);
        return f;
    };
    // The fixture is taken by value, so a change made for one case does not reach another.
    auto with = [](BmpFixture f, auto change) {
        change(f);
        return build_bmp(f);
    };
    // Shortens from the end; n must not exceed the size. At 24 bits a row has 9 bytes and 3 of
    // padding, so cutting 1 byte loses only padding, and even that has to be refused.
    auto cut = [](std::vector<uint8_t> bytes, size_t n) {
        bytes.resize(bytes.size() - n);
        return bytes;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        uint32_t status;
    } cases[] = {
        {"negative height", with(palette(24), [](BmpFixture& f) { f.height = -2; }), IMG_STATUS_BAD_PARAMETERS},
        {"zero width", with(palette(24), [](BmpFixture& f) { f.width = 0; }), IMG_STATUS_BAD_PARAMETERS},
        {"RLE8", with(palette(8), [](BmpFixture& f) { f.compression = 1; }), IMG_STATUS_BAD_PARAMETERS},
        {"RLE4", with(palette(4), [](BmpFixture& f) { f.compression = 2; }), IMG_STATUS_BAD_PARAMETERS},
        {"bit fields at 24 bits", with(palette(24), [](BmpFixture& f) { f.compression = 3; }),
         IMG_STATUS_BAD_PARAMETERS},
        {"bit fields at 1 bit", with(palette(1), [](BmpFixture& f) { f.compression = 3; }), IMG_STATUS_BAD_PARAMETERS},
        {"RLE at 16 bits", with(palette(16), [](BmpFixture& f) { f.compression = 1; }), IMG_STATUS_BAD_PARAMETERS},
        {"depth 2", with(palette(8), [](BmpFixture& f) { f.bits = 2; }), IMG_STATUS_BAD_PARAMETERS},
        {"depth 0", with(palette(8), [](BmpFixture& f) { f.bits = 0; }), IMG_STATUS_BAD_PARAMETERS},
        {"1-bit rows past the end", cut(build_bmp(palette(1)), 1), IMG_STATUS_SHORT_DATA},
        {"4-bit rows past the end", cut(build_bmp(palette(4)), 1), IMG_STATUS_SHORT_DATA},
        {"8-bit rows past the end", cut(build_bmp(palette(8)), 1), IMG_STATUS_SHORT_DATA},
        {"24-bit rows past the end", cut(build_bmp(palette(24)), 1), IMG_STATUS_SHORT_DATA},
        {"16-bit rows past the end", cut(build_bmp(palette(16)), 1), IMG_STATUS_SHORT_DATA},
        {"32-bit rows past the end", cut(build_bmp(palette(32)), 1), IMG_STATUS_SHORT_DATA},
        {"32-bit mask channel",
         with(palette(32),
              [](BmpFixture& f) {
                  // A mask covering all 32 bits is expected to be refused as short data, not as
                  // bad parameters.
                  f.compression = 3, f.masks = {0, 0, 0xFFFFFFFF};
              }),
         IMG_STATUS_SHORT_DATA},
        {"masks cut off",
         cut(with(palette(16),
                  [](BmpFixture& f) {
                      // One 16-bit pixel makes a 4-byte row behind 12 bytes of masks. Cutting 10
                      // bytes removes the row and half of the masks.
                      f.compression = 3, f.masks = {0xF800, 0x7E0, 0x1F}, f.width = f.height = 1;
                  }),
             10),
         IMG_STATUS_SHORT_DATA},
        {"shorter than the headers", std::vector<uint8_t>{'B', 'M', 0, 0}, IMG_STATUS_SHORT_DATA},
    };
    for (const Case& c : cases) {
        Decoded d = decode(c.bytes);
        EXPECT_EQ(d.record, nullptr) << c.name;
        EXPECT_EQ(d.status, c.status) << c.name;
        // A record turns up here only if the file was wrongly accepted, and then it still has to
        // be released.
        free_decoded(d.record);
    }

    // Sizes past the bitmap limit are refused before the file size is compared.
    std::vector<uint8_t> huge = build_bmp(palette(24));
    // Width is at offset 18 and height at 22. Each value is acceptable as a number, but 70000 *
    // 70000 * 3 is about 14.7 billion bytes, more than 32 bits can count. The file itself is tiny,
    // so a check of its size made first would report short data instead.
    fixture_put_u32(huge, 18, 70000);
    fixture_put_u32(huge, 22, 70000);
    EXPECT_EQ(decode(huge).status, IMG_STATUS_TOO_LARGE);
    // The depth takes two bytes at 28. The four-byte write also covers the low half of the
    // compression field, which stays 0.
    fixture_put_u32(huge, 28, 32);
    EXPECT_EQ(decode(huge).status, IMG_STATUS_TOO_LARGE);

    std::vector<uint8_t> offset = build_bmp(palette(24));
    // The field at 10 says where the pixels start. One byte past the end is the smallest value
    // that cannot be met.
    fixture_put_u32(offset, 10, (uint32_t)offset.size() + 1);
    EXPECT_EQ(decode(offset).status, IMG_STATUS_SHORT_DATA);
}

// The fuzzer's seeds are the fixtures above in small sizes; setting
// DORVEX_BMP_SEED_DIR writes them there (fuzz/corpus/bmp holds a copy).
TEST(BmpDecoder, SeedFixturesDecode) {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds;
    for (uint16_t bits : {1, 4, 8, 16, 24, 32}) {
        BmpFixture f;
        f.bits = bits;
        f.width = 5;
        f.height = 3;
        if (bits <= 8) f.table.assign(1u << bits, 0x405060);
        // Fixed multiples instead of random numbers, so the seed files come out the same on every
        // run. The depths from 24 up take the full mask because shifting 1u by 32 is undefined.
        for (int i = 0; i < 15; ++i)
            f.pixels.push_back((uint32_t)(i * 0x1F3D5B7) & (bits >= 24 ? 0xFFFFFFFF : (1u << bits) - 1));
        seeds.emplace_back("depth" + std::to_string(bits) + ".bmp", build_bmp(f));
        // The plain seed is already built at this point, so the same fixture can be reused with
        // masks added for a second one.
        if (bits == 16 || bits == 32) {
            f.compression = 3;
            f.masks = bits == 16 ? std::vector<uint32_t>{0xF800, 0x07E0, 0x001F}
                                 : std::vector<uint32_t>{0x3FF00000, 0x000FFC00, 0x000003FF};
            seeds.emplace_back("masks" + std::to_string(bits) + ".bmp", build_bmp(f));
        }
    }
    // When the variable is not set, the seeds are only decoded and nothing is written.
    const char* dir = getenv("DORVEX_BMP_SEED_DIR");
    for (const auto& seed : seeds) {
        Decoded d = decode(seed.second);
        EXPECT_NE(d.record, nullptr) << seed.first;
        // Released before any file is written, because a failed ASSERT_NE below would leave the
        // test.
        free_decoded(d.record);
        if (!dir) continue;
        // Binary mode matters on Windows, where text mode would put a 0x0D before every 0x0A byte
        // of the image.
        FILE* out = fopen((std::string(dir) + "/" + seed.first).c_str(), "wb");
        ASSERT_NE(out, nullptr);
        fwrite(seed.second.data(), 1, seed.second.size(), out);
        fclose(out);
    }
}
