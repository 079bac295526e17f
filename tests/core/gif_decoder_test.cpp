/*
 * Builds GIF files in memory with GifWriter, decodes them with decode_gif_body and compares the
 * record with pixels worked out by the test. The decoder delivers the first image placed on the
 * full screen, as 8-bit indices with a 256-entry palette. The tests go from placement, interlacing
 * and transparency through single LZW codes to refused, truncated and random input. The helpers
 * turn the bottom-up record into top-down rows, so expected pixels can be written in reading
 * order.
 */
#include <gtest/gtest.h>
#include <random>
#include "support/decode_in_memory.h"
#include "support/gif_writer.h"
#include "image/gif_decoder.h"

namespace {

// Compositing on, no forced background, and white as the background colour in red, green, blue
// order.
const CompositeOptions LOADER_OPTIONS = {true, false, 255, 255, 255};

// Holds the result of one decode and frees the record. It cannot be copied, as a second owner
// would free the record again, so decode() fills it through a pointer.
struct Decoded {
    ImageRecord* record = nullptr;
    uint32_t status = 0;
    Decoded() = default;
    Decoded(const Decoded&) = delete;
    ~Decoded() { free_decoded(record); }
};

void decode(Decoded* out, const std::vector<uint8_t>& bytes, CompositeOptions options = LOADER_OPTIONS) {
    GifDecoderContext ctx = {};
    ctx.options = options;
    out->record = decode_in_memory(&ctx, decode_gif_body, bytes);
    out->status = ctx.status;
    // Both colour tables must be null again after every decode, and since the refusal tests also
    // come through here, that covers the failing paths too.
    EXPECT_EQ(ctx.globalTable, nullptr);
    EXPECT_EQ(ctx.localTable, nullptr);
}

// The record's indices top row first, without row padding.
std::vector<uint8_t> screen_rows(const ImageRecord* r) {
    // Rows are padded to a multiple of 4 bytes: a width of 13 gives a stride of 16.
    uint32_t w = (uint32_t)r->header.biWidth, h = (uint32_t)r->header.biHeight, stride = dib_stride(w, 8);
    std::vector<uint8_t> out;
    for (uint32_t row = 0; row < h; row++) {
        // The last stored row is the top one. With 11 rows and a stride of 16, the top row starts
        // at byte 160.
        const uint8_t* p = r->pixels + (size_t)(h - 1 - row) * stride;
        out.insert(out.end(), p, p + w);
    }
    return out;
}

std::vector<uint8_t> random_pixels(size_t count, uint32_t colors, uint32_t seed) {
    // The C++ standard fixes the output of mt19937, so a seed gives the same pixels on every
    // platform and a failure can be repeated.
    std::mt19937 rng(seed);
    std::vector<uint8_t> out(count);
    for (auto& p : out) p = (uint8_t)(rng() % colors);
    return out;
}

GifColors color_ramp(uint32_t count) {
    GifColors out;
    // Neighbouring entries differ in all three channels: entry 0 is 0x400000 and entry 1 is
    // 0x410203. A wrong index or swapped channels therefore show up.
    for (uint32_t i = 0; i < count; i++) out.push_back(0x010203u * i + 0x400000u);
    return out;
}

// Takes 0xRRGGBB, so the low byte is blue. The reserved byte is 0, and same() compares it too.
RGBQUAD quad(uint32_t rgb) { return RGBQUAD{(uint8_t)rgb, (uint8_t)(rgb >> 8), (uint8_t)(rgb >> 16), 0}; }

bool same(const RGBQUAD& a, const RGBQUAD& b) {
    return a.rgbBlue == b.rgbBlue && a.rgbGreen == b.rgbGreen && a.rgbRed == b.rgbRed && a.rgbReserved == b.rgbReserved;
}

// A file with one image of `pixels` (display order) on a screen with a 16-colour global table.
std::vector<uint8_t> one_image_file(uint16_t sw, uint16_t sh, uint8_t background, uint16_t left, uint16_t top,
                                    uint16_t w, uint16_t h, bool interlaced, const std::vector<uint8_t>& pixels) {
    // Rows are put into interlaced order before compression, because the code stream follows the
    // stored order. Pixels must be below 16 to fit the root codes of minimum size 4.
    std::vector<uint8_t> stored = interlaced ? interlace_rows(pixels, w, h) : pixels;
    return GifWriter()
        .screen(sw, sh, color_ramp(16), background)
        .image(left, top, w, h, {}, interlaced, 4, lzw_root_codes(stored, 4))
        .trailer()
        .bytes;
}

TEST(GifDecoder, FramePlacedOnScreenFilledWithBackground) {
    struct Case {
        uint16_t sw, sh, left, top, w, h;
        bool interlaced;
    } cases[] = {
        {20, 20, 5, 5, 10, 10, false}, {13, 11, 0, 2, 9, 9, true},  // interlaced, narrower than the screen: only the right margin
        {30, 17, 3, 0, 27, 17, true},  {1, 1, 0, 0, 1, 1, false},  {7, 40, 0, 0, 7, 40, false},
    };
    uint32_t seed = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " at " << c.left << "," << c.top);
        // Each case gets its own seed and so its own picture.
        std::vector<uint8_t> pixels = random_pixels((size_t)c.w * c.h, 16, seed++);
        Decoded d;
        decode(&d, one_image_file(c.sw, c.sh, 9, c.left, c.top, c.w, c.h, c.interlaced, pixels));
        ASSERT_NE(d.record, nullptr) << d.status;
        const BITMAPINFOHEADER& h = d.record->header;
        EXPECT_EQ(h.biWidth, c.sw);
        EXPECT_EQ(h.biHeight, c.sh);
        EXPECT_EQ(h.biBitCount, 8);
        EXPECT_EQ(h.biXPelsPerMeter, 0);
        EXPECT_EQ(d.record->sourceFormat, (uint32_t)FMT_GIF);
        // The 16-entry table makes this a 4-bit source, although the record stores 8 bits per
        // pixel.
        EXPECT_EQ(d.record->sourceBitCount, 4u);
        EXPECT_EQ(d.status, (uint32_t)IMG_STATUS_OK);

        // Starts with background index 9 everywhere and then lays the image over it. In the first
        // case, image pixel (0, 0) lands at 5 * 20 + 5 = 105.
        std::vector<uint8_t> expected((size_t)c.sw * c.sh, 9);
        for (uint32_t y = 0; y < c.h; y++)
            for (uint32_t x = 0; x < c.w; x++) expected[(c.top + y) * c.sw + c.left + x] = pixels[y * c.w + x];
        EXPECT_EQ(screen_rows(d.record), expected);
    }
}

TEST(GifDecoder, InterlacedRowsOfEveryHeight) {
    // Interlacing stores rows 0, 8, 16, then 4, 12, then 2, 6, 10, 14, then the odd ones. Low
    // heights leave later passes empty: height 1 has only the first, height 2 has no second or
    // third. Height 17 gives the first pass a third row.
    for (uint16_t h = 1; h <= 17; h++) {
        std::vector<uint8_t> pixels(3u * h);
        // Every pixel carries its row number, so a misplaced row is visible in the result. Row 16
        // wraps to 0.
        for (uint32_t i = 0; i < pixels.size(); i++) pixels[i] = (uint8_t)(i / 3 % 16);  // row number
        Decoded d;
        decode(&d, one_image_file(3, h, 0, 0, 0, 3, h, true, pixels));
        ASSERT_NE(d.record, nullptr);
        EXPECT_EQ(screen_rows(d.record), pixels) << "height " << h;
    }
}

TEST(GifDecoder, BlocksBeforeAndAfterTheImage) {
    std::vector<uint8_t> pixels = random_pixels(16, 4, 7);
    // A comment, an application block and a plain text block come first and must be skipped
    // without leaving anything in the picture. There is no trailer, and the stray byte after the
    // image must not matter.
    std::vector<uint8_t> file =
        GifWriter()
            .screen(4, 4, color_ramp(4), 0)
            .extension(0xFE, {{'h', 'i'}, {'!'}})
            .extension(0xFF, {{'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'}, {1, 0, 0}})
            .extension(0x01, {std::vector<uint8_t>(12, 1), {'t', 'e', 'x', 't'}})
            .image(0, 0, 4, 4, {}, false, 2, lzw_root_codes(pixels, 2))
            .u8(0x99)  // nothing after the first image is read
            .bytes;
    Decoded d;
    decode(&d, file);
    ASSERT_NE(d.record, nullptr) << d.status;
    EXPECT_EQ(screen_rows(d.record), pixels);
}

// Compositing changes the palette and not the pixels: the transparent entry takes the background
// colour while the index stays 2. With a local table in use, that colour still comes from the
// global table, so entry 2 becomes 0x445566, the global entry 1.
TEST(GifDecoder, TransparentEntryShowsBackground) {
    const GifColors global = {0x112233, 0x445566, 0x778899, 0xAABBCC};
    const GifColors local = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};
    struct Case {
        const char* name;
        bool hasGlobal, hasLocal;
        CompositeOptions options;
        uint32_t expected;  // colour at the transparent index 2
    } cases[] = {
        {"global table: its background entry", true, false, LOADER_OPTIONS, 0x445566},
        {"local table: the global background entry", true, true, LOADER_OPTIONS, 0x445566},
        {"no global table: the background option", false, true, LOADER_OPTIONS, 0xFFFFFF},
        {"forced background", true, false, {true, true, 10, 20, 30}, 0x0A141E},
        {"compositing off", true, true, {false, false, 255, 255, 255}, 0x0000FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> file =
            GifWriter()
                .screen(2, 1, c.hasGlobal ? global : GifColors(), 1)
                .graphic_control(true, 2)
                .image(0, 0, 1, 1, c.hasLocal ? local : GifColors(), false, 2, lzw_root_codes({2}, 2))
                .trailer()
                .bytes;
        Decoded d;
        decode(&d, file, c.options);
        ASSERT_NE(d.record, nullptr) << d.status;
        EXPECT_TRUE(same(d.record->palette[2], quad(c.expected)));
        // The entry next to the transparent one must keep the colour of the table in use.
        EXPECT_TRUE(same(d.record->palette[3], quad(c.hasLocal ? local[3] : global[3])));
        // Without a global table the background index is 0 whatever the screen descriptor says.
        EXPECT_EQ(screen_rows(d.record), (std::vector<uint8_t>{2, (uint8_t)(c.hasGlobal ? 1 : 0)}));
    }
}

TEST(GifDecoder, LastGraphicControlBeforeTheImageCounts) {
    const GifColors global = {0x000000, 0x123456, 0x777777, 0x888888};
    // With false, the first control marks entry 3 and the second marks none, so no entry may
    // change. With true, only entry 2 takes the background colour 0x123456. Entry 3 keeps 0x888888
    // both times, which shows that the two controls are not merged.
    for (bool secondTransparent : {false, true}) {
        std::vector<uint8_t> file = GifWriter()
                                        .screen(1, 1, global, 1)
                                        .graphic_control(!secondTransparent, 3)
                                        .graphic_control(secondTransparent, 2)
                                        .image(0, 0, 1, 1, {}, false, 2, lzw_root_codes({2}, 2))
                                        .graphic_control(true, 0)  // after the image: not read
                                        .trailer()
                                        .bytes;
        Decoded d;
        decode(&d, file);
        ASSERT_NE(d.record, nullptr) << d.status;
        EXPECT_TRUE(same(d.record->palette[2], quad(secondTransparent ? 0x123456 : 0x777777)));
        EXPECT_TRUE(same(d.record->palette[3], quad(0x888888)));
        // Had the control after the image been read, entry 0 would hold the background colour
        // 0x123456 instead of black.
        EXPECT_TRUE(same(d.record->palette[0], quad(0)));
    }
}

TEST(GifDecoder, SmallTableLeavesTheRestOfThePaletteBlack) {
    const GifColors global = {0xFF8040, 0x102030, 0xFFFFFF, 0x00FF00};
    Decoded d;
    decode(&d, GifWriter().screen(1, 1, global, 0).image(0, 0, 1, 1, {}, false, 2, lzw_root_codes({1}, 2)).bytes);
    ASSERT_NE(d.record, nullptr) << d.status;
    for (int i = 0; i < 256; i++) EXPECT_TRUE(same(d.record->palette[i], quad(i < 4 ? global[i] : 0))) << "entry " << i;
    EXPECT_EQ(d.record->sourceBitCount, 2u);
}

// The global table has 4 entries (2 bits) and the local one 32 (5 bits); the reported source depth
// must be that of the local table. Entry 31 is 0x5F3E5D, and entry 32 is past the table and black.
TEST(GifDecoder, LocalTableRaisesColorBits) {
    GifColors local = color_ramp(32);
    Decoded d;
    decode(
        &d,
        GifWriter().screen(1, 1, color_ramp(4), 0).image(0, 0, 1, 1, local, false, 5, lzw_root_codes({31}, 5)).bytes);
    ASSERT_NE(d.record, nullptr) << d.status;
    EXPECT_EQ(d.record->sourceBitCount, 5u);
    EXPECT_TRUE(same(d.record->palette[31], quad(local[31])));
    EXPECT_TRUE(same(d.record->palette[32], quad(0)));
}

// Image data given code by code.
std::vector<uint8_t> decode_codes(uint8_t minCodeSize, std::initializer_list<uint32_t> codes, uint16_t width,
                                  uint32_t* status) {
    // Writes exactly the given codes, so a test can form streams that an ordinary encoder would
    // not produce.
    LzwCodeWriter w(minCodeSize);
    w.put(codes);
    std::vector<uint8_t> file = GifWriter()
                                    .screen(width, 1, color_ramp(256), 0)
                                    .image(0, 0, width, 1, {}, false, minCodeSize, w.finish())
                                    .bytes;
    Decoded d;
    decode(&d, file);
    *status = d.status;
    // An empty vector means the file was refused, since a decoded image always gives one index per
    // pixel of the width.
    return d.record ? screen_rows(d.record) : std::vector<uint8_t>();
}

TEST(GifDecoder, LzwCodeStreams) {
    // min 2: clear 4, end 5, first free code 6; min 6: clear 64, end 65, first free 66.
    struct Case {
        // Two traces at minimum size 2. "strings of strings": 2 and 3 make entry 6 = {2, 3},
        // sending 6 makes entry 7 = {3, 2}, and 8 is not in the table yet, so it is the last
        // string plus its own first pixel, {2, 3, 2}; the seventh pixel is dropped. "code far past
        // the next free one": 7 arrives while 6 is the next free code and is treated the same way,
        // giving {3, 3} after the 3.
        const char* name;
        uint8_t min;
        std::initializer_list<uint32_t> codes;
        // Six pixels per row. Those that no code reaches are 0.
        std::vector<uint8_t> expected;
    } cases[] = {
        {"first code after a clear is written as it stands", 6, {64, 70, 65}, {70, 0, 0, 0, 0, 0}},
        {"that first code can start a string", 6, {64, 70, 3, 66, 65}, {70, 3, 70, 3, 0, 0}},
        {"leading clears are skipped", 2, {4, 4, 4, 1, 2, 5}, {1, 2, 0, 0, 0, 0}},
        {"no clear at the start", 2, {3, 1, 6, 5}, {3, 1, 3, 1, 0, 0}},
        {"code not yet in the table", 2, {4, 1, 6, 7, 5}, {1, 1, 1, 1, 1, 1}},
        {"strings of strings", 2, {4, 2, 3, 6, 8, 5}, {2, 3, 2, 3, 2, 3}},
        {"width grows to 4 bits and a clear resets it", 2, {4, 0, 1, 2, 3, 4, 3, 2, 5}, {0, 1, 2, 3, 3, 2}},
        {"data ends without an end code", 2, {4, 1, 2}, {1, 2, 0, 0, 0, 0}},
        {"output past the image is dropped", 2, {4, 1, 2, 3, 0, 1, 2, 3, 6, 7, 5}, {1, 2, 3, 0, 1, 2}},
        {"end code stops decoding", 2, {4, 1, 5, 2, 3}, {1, 0, 0, 0, 0, 0}},
        {"code far past the next free one", 2, {4, 3, 7, 5}, {3, 3, 3, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        uint32_t status;
        EXPECT_EQ(decode_codes(c.min, c.codes, 6, &status), c.expected) << c.name;
        EXPECT_EQ(status, (uint32_t)IMG_STATUS_OK) << c.name;
    }
}

TEST(GifDecoder, FullTableKeepsDecodingAtTwelveBits) {
    // Root codes only, 100 x 60 pixels without a clear: the table is full after
    // 4091 codes (entries 6-4095), then root codes go on at 12 bits, and code
    // 4095 still holds the pair of pixels 4089 and 4090 it was made from.
    std::vector<uint8_t> pixels = random_pixels(6000 - 2, 4, 42);
    LzwCodeWriter w(2);
    w.put(w.clear());
    for (uint8_t p : pixels) w.put(p);
    // The first pixel code makes no entry, and the code for pixel n makes entry n + 5 from pixels
    // n - 1 and n. Entry 4095 therefore comes from n = 4090.
    w.put(4095);
    w.put(w.end());
    std::vector<uint8_t> file =
        GifWriter().screen(100, 60, color_ramp(4), 0).image(0, 0, 100, 60, {}, false, 2, w.finish()).bytes;
    Decoded d;
    decode(&d, file);
    ASSERT_NE(d.record, nullptr) << d.status;
    std::vector<uint8_t> expected = pixels;
    expected.push_back(pixels[4089]);
    expected.push_back(pixels[4090]);
    EXPECT_EQ(screen_rows(d.record), expected);
}

TEST(GifDecoder, DataFarLargerThanTheImage) {
    // Incompressible data for a 1 x 1 image: far more than the image could
    // need, all of it collected, decoding stops once the pixel is written.
    std::vector<uint8_t> data = random_pixels(100000, 256, 3);
    data[0] = 0x2A;  // the first 9-bit code is 0x2A, a pixel value
    // Codes are packed from the low bit up, so the ninth bit of the first code is the lowest bit
    // of the second byte. If it were set, the code would be 0x12A, which is no pixel value.
    data[1] &= 0xFE;
    Decoded d;
    decode(&d, GifWriter().screen(1, 1, color_ramp(256), 0).image(0, 0, 1, 1, {}, false, 8, data).bytes);
    ASSERT_NE(d.record, nullptr) << d.status;
    EXPECT_EQ(screen_rows(d.record), (std::vector<uint8_t>{0x2A}));
}

// Each row breaks one thing. Many rows still carry a proper image after the fault, so the decoder
// has to stop at the fault itself and not for want of an image.
TEST(GifDecoder, Refusals) {
    const GifColors g4 = color_ramp(4);
    const std::vector<uint8_t> pixel = lzw_root_codes({1}, 2);
    // Gives a new writer on each call, so the rows do not append to each other's bytes.
    auto valid_until_image = [&]() { return GifWriter().screen(4, 4, g4, 0); };
    std::vector<uint8_t> longTable = GifWriter().screen(1, 1, color_ramp(256), 0).bytes;
    // 13 bytes of signature and screen descriptor, then 767 of the table's 768 bytes.
    longTable.resize(13 + 767);
    // Introducer, label, size, flags, a two-byte delay and the transparent index make 7 bytes; the
    // block's terminator is missing.
    std::vector<uint8_t> gce7 = valid_until_image().u8(0x21).u8(0xF9).u8(4).u8(1).u16(0).u8(0).bytes;
    std::vector<uint8_t> localPastEnd = valid_until_image().descriptor(0, 0, 1, 1, color_ramp(8), false).bytes;
    localPastEnd.pop_back();
    // Without a global table the file is just its 13-byte header, so one byte less leaves 12.
    std::vector<uint8_t> short12 = GifWriter().screen(1, 1, {}, 0).bytes;
    short12.pop_back();
    std::vector<uint8_t> badSignature = GifWriter().screen(1, 1, g4, 0).image(0, 0, 1, 1, {}, false, 2, pixel).bytes;
    badSignature[2] = 'X';

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        // A screen side of 0 gives bad parameters, an unknown extension or block gives short data,
        // and the remaining rows give bad format. For the image below the screen, 65535 + 2 would
        // wrap to 1 in 16 bits and seem to fit, so the sum needs a wider type. In the last row,
        // 0x4C already holds a clear code and pixel 1, and the missing terminator alone causes the
        // refusal.
        uint32_t status;
    } cases[] = {
        {"12 bytes", short12, IMG_STATUS_BAD_FORMAT},
        {"signature", badSignature, IMG_STATUS_BAD_FORMAT},
        {"version 89b", GifWriter().screen(1, 1, g4, 0, "89b").image(0, 0, 1, 1, {}, false, 2, pixel).bytes,
         IMG_STATUS_BAD_FORMAT},
        {"version GIF88a", GifWriter().screen(1, 1, g4, 0, "88a").image(0, 0, 1, 1, {}, false, 2, pixel).bytes,
         IMG_STATUS_BAD_FORMAT},
        {"screen width 0", GifWriter().screen(0, 4, g4, 0).image(0, 0, 0, 1, {}, false, 2, pixel).bytes,
         IMG_STATUS_BAD_PARAMETERS},
        {"screen height 0", GifWriter().screen(4, 0, g4, 0).image(0, 0, 1, 0, {}, false, 2, pixel).bytes,
         IMG_STATUS_BAD_PARAMETERS},
        {"global table past the end", longTable, IMG_STATUS_BAD_FORMAT},
        {"end of file before an image", valid_until_image().bytes, IMG_STATUS_BAD_FORMAT},
        {"trailer before an image", valid_until_image().trailer().image(0, 0, 1, 1, {}, false, 2, pixel).bytes,
         IMG_STATUS_BAD_FORMAT},
        {"unknown extension", valid_until_image().extension(0x02, {{1}}).image(0, 0, 1, 1, {}, false, 2, pixel).bytes,
         IMG_STATUS_SHORT_DATA},
        {"unknown block", valid_until_image().u8(0x00).image(0, 0, 1, 1, {}, false, 2, pixel).bytes,
         IMG_STATUS_SHORT_DATA},
        {"graphic control of 7 bytes", gce7, IMG_STATUS_BAD_FORMAT},
        {"comment running past the end", valid_until_image().u8(0x21).u8(0xFE).u8(5).u8('a').bytes,
         IMG_STATUS_BAD_FORMAT},
        {"image descriptor of 9 bytes", valid_until_image().u8(0x2C).u16(0).u16(0).u16(1).u16(1).bytes,
         IMG_STATUS_BAD_FORMAT},
        {"image right of the screen", valid_until_image().image(1, 0, 4, 1, {}, false, 2, pixel).bytes,
         IMG_STATUS_BAD_FORMAT},
        {"image below the screen", valid_until_image().image(0, 65535, 1, 2, {}, false, 2, pixel).bytes,
         IMG_STATUS_BAD_FORMAT},
        {"no colour table", GifWriter().screen(4, 4, {}, 0).image(0, 0, 1, 1, {}, false, 2, pixel).bytes,
         IMG_STATUS_BAD_FORMAT},
        {"local table past the end", localPastEnd, IMG_STATUS_BAD_FORMAT},
        {"minimum code size 1", valid_until_image().image(0, 0, 1, 1, {}, false, 1, pixel).bytes,
         IMG_STATUS_BAD_FORMAT},
        {"minimum code size 9", valid_until_image().image(0, 0, 1, 1, {}, false, 9, pixel).bytes,
         IMG_STATUS_BAD_FORMAT},
        {"no minimum code size", valid_until_image().descriptor(0, 0, 1, 1, {}, false).bytes, IMG_STATUS_BAD_FORMAT},
        {"no data", valid_until_image().descriptor(0, 0, 1, 1, {}, false).u8(2).bytes, IMG_STATUS_BAD_FORMAT},
        {"empty first sub-block", valid_until_image().descriptor(0, 0, 1, 1, {}, false).u8(2).u8(0).u8(0).bytes,
         IMG_STATUS_BAD_FORMAT},
        {"sub-block past the end", valid_until_image().descriptor(0, 0, 1, 1, {}, false).u8(2).u8(3).u8(0x4C).bytes,
         IMG_STATUS_BAD_FORMAT},
        {"no terminating sub-block", valid_until_image().descriptor(0, 0, 1, 1, {}, false).u8(2).u8(1).u8(0x4C).bytes,
         IMG_STATUS_BAD_FORMAT},
    };
    for (const Case& c : cases) {
        Decoded d;
        decode(&d, c.bytes);
        EXPECT_EQ(d.record, nullptr) << c.name;
        EXPECT_EQ(d.status, c.status) << c.name;
    }
}

// Cuts one file at every length. It contains a comment, a graphic control, an application block, a
// local table and interlaced data, so the cuts fall inside each of these parts.
TEST(GifDecoder, EveryTruncationFailsCleanly) {
    std::vector<uint8_t> pixels = random_pixels(9 * 7, 8, 11);
    GifWriter w;
    w.screen(12, 9, color_ramp(4), 2)
        .extension(0xFE, {{'c'}})
        .graphic_control(true, 1)
        .extension(0xFF, {std::vector<uint8_t>(11, 'x'), {1, 0, 0}})
        .descriptor(2, 1, 9, 7, color_ramp(8), true)
        .u8(3);
    // Blocks of at most 10 data bytes give many block boundaries at which the file can end.
    w.sub_blocks(lzw_root_codes(interlace_rows(pixels, 9, 7), 3), 10);
    const size_t complete = w.bytes.size();
    w.trailer();
    for (size_t size = 0; size < w.bytes.size(); size++) {
        Decoded d;
        decode(&d, std::vector<uint8_t>(w.bytes.begin(), w.bytes.begin() + size));
        // Anything shorter than the finished image data is refused with the same status. At
        // exactly that length only the trailer is missing, and the file must decode.
        if (size < complete) {
            EXPECT_EQ(d.record, nullptr) << size;
            EXPECT_EQ(d.status, (uint32_t)IMG_STATUS_BAD_FORMAT) << size;
        } else {
            EXPECT_NE(d.record, nullptr) << size;
        }
    }
}

TEST(GifDecoder, GarbageImageDataDecodesWithinBounds) {
    // Covers each valid minimum code size with 20 random streams of 50 to 1893 bytes. seed * 31 +
    // min differs for every pair, so no two streams share a seed.
    for (uint8_t min = 2; min <= 8; min++) {
        for (uint32_t seed = 0; seed < 20; seed++) {
            std::vector<uint8_t> data = random_pixels(50 + seed * 97, 256, seed * 31 + min);
            std::vector<uint8_t> file =
                GifWriter().screen(40, 30, color_ramp(256), 7).image(3, 2, 33, 25, {}, seed & 1, min, data).bytes;
            Decoded d;
            decode(&d, file);
            // Random codes are no reason for a refusal: a record must come back even if the stream
            // makes no sense.
            ASSERT_NE(d.record, nullptr) << d.status;
            EXPECT_EQ(screen_rows(d.record)[0], 7);
        }
    }
}

}  // namespace
