/*
 * Builds PNG files in memory, decodes them and checks the status, the record's header and palette,
 * and the pixels. Broken files must give no record and a definite status; sound or tolerably
 * damaged ones are compared with hand-worked values or with a second decode of the same picture.
 * The decoder can inflate an image into one buffer or work row by row, depending on a size cap,
 * and several tests run both ways because the results must agree. Rows are addressed from the top,
 * and colour pixels are read in blue, green, red order.
 */
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include "support/png_bytes.h"

namespace {

// A 2 x 2 8-bit gray image: filter byte 0 and two samples per row.
const Bytes gray2x2 = {0, 10, 20, 0, 30, 40};

// A start that cases extend by chaining further chunks; it is returned by value, so each caller
// changes its own copy.
PngBytes gray_header() {
    PngBytes png;
    png.ihdr(2, 2, 8, 0);
    return png;
}

Bytes complete_gray() { return gray_header().idat(gray2x2).iend().bytes; }

// The file is made by a function, so each decode gets a newly built one and a case's edits can't
// leak into another.
struct StatusCase {
    const char* name;
    std::function<Bytes()> make;
    uint32_t status;
};

TEST(PngDecoder, RefusesBrokenFilesWithTheirStatus) {
    // Most cases change one thing in an otherwise complete file, so the status can be traced to
    // that change. A third argument to chunk() spoils the chunk's CRC.
    const StatusCase cases[] = {
        {"32-byte file",
         [] {
             Bytes b = complete_gray();
             // The signature (8) and the IHDR chunk (4 + 4 + 13 + 4 = 25) take 33 bytes, so this
             // file lacks just the last byte of the IHDR CRC.
             b.resize(32);
             return b;
         },
         IMG_STATUS_BAD_FORMAT},
        {"wrong signature",
         [] {
             Bytes b = complete_gray();
             // Byte 1 is the letter P of the signature.
             b[1] = 'Q';
             return b;
         },
         IMG_STATUS_BAD_FORMAT},
        {"first chunk not IHDR", [] { return PngBytes().chunk("abcd", Bytes(13)).idat(gray2x2).iend().bytes; },
         IMG_STATUS_NO_IHDR},
        {"IHDR length 12", [] { return PngBytes().chunk("IHDR", Bytes(12)).chunk("abcd", Bytes(8)).bytes; },
         IMG_STATUS_BAD_IHDR_LENGTH},
        {"IHDR CRC",
         [] {
             Bytes b = complete_gray();
             // The IHDR CRC starts at 8 + 4 + 4 + 13 = 29, and one flipped bit there leaves the
             // header's fields valid.
             b[29] ^= 1;
             return b;
         },
         IMG_STATUS_BAD_CRC},
        {"width 0", [] { return PngBytes().ihdr(0, 2, 8, 0).idat(gray2x2).iend().bytes; }, IMG_STATUS_BAD_PARAMETERS},
        {"width 2^31", [] { return PngBytes().ihdr(0x80000000u, 2, 8, 0).idat(gray2x2).iend().bytes; },
         IMG_STATUS_BAD_PARAMETERS},
        {"height 0", [] { return PngBytes().ihdr(2, 0, 8, 0).idat(gray2x2).iend().bytes; }, IMG_STATUS_BAD_PARAMETERS},
        {"bit depth 3", [] { return PngBytes().ihdr(2, 2, 3, 0).idat(gray2x2).iend().bytes; },
         IMG_STATUS_BAD_BIT_DEPTH},
        {"palette at 16 bits", [] { return PngBytes().ihdr(2, 2, 16, 3).idat(gray2x2).iend().bytes; },
         IMG_STATUS_BAD_COLOR_TYPE},
        {"RGB at 4 bits", [] { return PngBytes().ihdr(2, 2, 4, 2).idat(gray2x2).iend().bytes; },
         IMG_STATUS_BAD_COLOR_TYPE},
        {"colour type 5", [] { return PngBytes().ihdr(2, 2, 8, 5).idat(gray2x2).iend().bytes; },
         IMG_STATUS_BAD_COLOR_TYPE},
        {"compression 1", [] { return PngBytes().ihdr(2, 2, 8, 0, 0, 1).idat(gray2x2).iend().bytes; },
         IMG_STATUS_BAD_COMPRESSION},
        {"filter method 1", [] { return PngBytes().ihdr(2, 2, 8, 0, 0, 0, 1).idat(gray2x2).iend().bytes; },
         IMG_STATUS_BAD_FILTER_METHOD},
        {"interlace 2", [] { return PngBytes().ihdr(2, 2, 8, 0, 2).idat(gray2x2).iend().bytes; },
         IMG_STATUS_BAD_INTERLACE},
        {"second IHDR", [] { return gray_header().ihdr(2, 2, 8, 0).idat(gray2x2).iend().bytes; },
         IMG_STATUS_CHUNK_ORDER},
        {"palette image without PLTE", [] { return PngBytes().ihdr(2, 2, 8, 3).idat(gray2x2).iend().bytes; },
         IMG_STATUS_INCOMPLETE},
        {"IEND without image data", [] { return gray_header().iend().bytes; }, IMG_STATUS_INCOMPLETE},
        {"IDAT tEXt IDAT",
         [] {
             // The IDAT chunks of a file must follow one another directly. The text chunk between
             // them is well-formed, so only the order is at fault.
             return gray_header().idat(gray2x2).chunk("tEXt", {'a', 0, 'b'}).idat(gray2x2).iend().bytes;
         },
         IMG_STATUS_CHUNK_ORDER},
        {"PLTE after image data",
         [] {
             // The first PLTE is in its right place, so the refusal comes from the second one,
             // after the image data.
             return PngBytes()
                 .ihdr(2, 2, 8, 3)
                 .chunk("PLTE", Bytes(6))
                 .idat(gray2x2)
                 .chunk("PLTE", Bytes(6))
                 .iend()
                 .bytes;
         },
         IMG_STATUS_CHUNK_ORDER},
        {"PLTE CRC", [] { return PngBytes().ihdr(2, 2, 8, 3).chunk("PLTE", Bytes(6), 1).idat(gray2x2).iend().bytes; },
         IMG_STATUS_BAD_CRC},
        {"no IEND", [] { return gray_header().idat(gray2x2).bytes; }, IMG_STATUS_BAD_FORMAT},
        {"IEND CRC", [] { return gray_header().idat(gray2x2).chunk("IEND", {}, 1).bytes; }, IMG_STATUS_BAD_CRC},
        {"chunk length 2^31",
         [] {
             PngBytes png = gray_header();
             // PNG lengths go up to 2^31 - 1, so this is the first value out of range. It is
             // written by hand because the chunk doesn't really hold that much data.
             put_be32(png.bytes, 0x80000000u);
             png.bytes.insert(png.bytes.end(), {'a', 'b', 'c', 'd', 0, 0, 0, 0});
             return png.bytes;
         },
         IMG_STATUS_BAD_CHUNK_LENGTH},
        {"chunk past the end",
         [] {
             Bytes b = gray_header().chunk("tEXt", Bytes(20)).bytes;
             // The text chunk ends with 20 data bytes and a 4-byte CRC, so cutting 6 removes the
             // CRC and the last 2 data bytes.
             b.resize(b.size() - 6);
             return b;
         },
         IMG_STATUS_BAD_FORMAT},
        {"first IDAT CRC", [] { return gray_header().chunk("IDAT", zlib_compress(gray2x2), 1).iend().bytes; },
         IMG_STATUS_BAD_CRC},
        {"CRC inside the IDAT run",
         [] {
             Bytes z = zlib_compress(gray2x2);
             // The stream is split after 4 bytes. The first chunk's CRC is good and the second's
             // is bad, which gives the image data status, not the CRC status that a bad first IDAT
             // gives.
             Bytes first(z.begin(), z.begin() + 4), rest(z.begin() + 4, z.end());
             return gray_header().chunk("IDAT", first).chunk("IDAT", rest, 1).iend().bytes;
         },
         IMG_STATUS_BAD_IMAGE_DATA},
        {"IDAT run past the end",
         [] {
             Bytes b = gray_header().idat(gray2x2).chunk("IDAT", Bytes(10)).bytes;
             // Leaves the 10 data bytes and a single byte of the CRC.
             b.resize(b.size() - 3);
             return b;
         },
         IMG_STATUS_BAD_IMAGE_DATA},
        {"not a zlib stream", [] { return gray_header().chunk("IDAT", Bytes(12, 0x55)).iend().bytes; },
         IMG_STATUS_ZLIB_ERROR},
        {"zlib stream cut short",
         [] {
             // Three rows of one filter byte and 300 samples each.
             Bytes raw(3 * 301);
             for (size_t i = 0; i < raw.size(); ++i) raw[i] = (uint8_t)(i * i % 251);
             Bytes z = zlib_compress(raw);
             // The stream is halved before the chunk is written, so the chunk's length and CRC are
             // right and the fault only shows when the data is inflated.
             z.resize(z.size() / 2);
             return PngBytes().ihdr(300, 3, 8, 0).chunk("IDAT", z).iend().bytes;
         },
         IMG_STATUS_ZLIB_ERROR},
    };
    for (const StatusCase& c : cases) {
        // The status must not depend on whether the image is inflated whole or by rows.
        for (uint64_t cap : {alwaysByRows, alwaysWhole}) {
            PngDecode decode(c.make(), true, cap);
            EXPECT_EQ(decode.record, nullptr) << c.name << " cap " << cap;
            EXPECT_EQ(decode.ctx.status, c.status) << c.name << " cap " << cap;
        }
    }
}

TEST(PngDecoder, DecodesGrayWithRampAndRecordFields) {
    // A pHYs chunk holds pixels per unit across and down, then the unit; 1 stands for the metre,
    // so the numbers go into the header unchanged.
    Bytes resolution;
    put_be32(resolution, 2835);
    put_be32(resolution, 3780);
    resolution.push_back(1);
    PngDecode decode(gray_header().chunk("pHYs", resolution).idat(gray2x2).iend().bytes);
    ASSERT_NE(decode.record, nullptr);
    const BITMAPINFOHEADER& h = decode.record->header;
    EXPECT_EQ(h.biWidth, 2);
    EXPECT_EQ(h.biHeight, 2);
    EXPECT_EQ(h.biBitCount, 8);
    EXPECT_EQ(h.biXPelsPerMeter, 2835);
    EXPECT_EQ(h.biYPelsPerMeter, 3780);
    EXPECT_EQ(decode.record->sourceFormat, (uint32_t)FMT_PNG);
    EXPECT_EQ(decode.record->sourceBitCount, 8u);
    // 8-bit gray is stored as palette indices, with a ramp in which entry n is gray n.
    EXPECT_EQ(decode.record->palette[200].rgbGreen, 200);
    EXPECT_EQ(decode.row(0)[0], 10);  // top row is the last row in memory
    EXPECT_EQ(decode.row(0)[1], 20);
    EXPECT_EQ(decode.row(1)[1], 40);
}

TEST(PngDecoder, OneBitGrayGivesBlackAndWhitePalette) {
    // After the filter byte, 10 pixels take two bytes, highest bit first: 0xA5 is 10100101 and the
    // top two bits of 0x80 are 10. Each bit becomes a byte of its own in the record, while
    // sourceBitCount still tells the file's depth.
    PngDecode decode(PngBytes().ihdr(10, 1, 1, 0).idat({0, 0xA5, 0x80}).iend().bytes);
    ASSERT_NE(decode.record, nullptr);
    const RGBQUAD* pal = decode.record->palette;
    EXPECT_EQ(pal[0].rgbRed, 0);
    EXPECT_EQ(pal[1].rgbRed, 255);
    EXPECT_EQ(pal[1].rgbBlue, 255);
    const uint8_t expected[10] = {1, 0, 1, 0, 0, 1, 0, 1, 1, 0};
    EXPECT_EQ(memcmp(decode.row(0), expected, 10), 0);
    EXPECT_EQ(decode.record->sourceBitCount, 1u);
}

TEST(PngDecoder, ImageDataInThreeChunksEqualsOne) {
    Bytes raw;
    for (int y = 0; y < 9; ++y) {
        raw.push_back((uint8_t)(y % 5));  // every filter type
        for (int x = 0; x < 17 * 3; ++x) raw.push_back((uint8_t)(x * 7 + y * 13));
    }
    Bytes z = zlib_compress(raw);
    // The cuts fall at arbitrary places in the compressed stream, so the inflater has to carry its
    // state across chunk borders.
    size_t third = z.size() / 3;
    Bytes a(z.begin(), z.begin() + third), b(z.begin() + third, z.begin() + 2 * third),
        c(z.begin() + 2 * third, z.end());
    PngDecode one(PngBytes().ihdr(17, 9, 8, 2).chunk("IDAT", z).iend().bytes);
    PngDecode three(PngBytes().ihdr(17, 9, 8, 2).chunk("IDAT", a).chunk("IDAT", b).chunk("IDAT", c).iend().bytes);
    ASSERT_NE(one.record, nullptr);
    ASSERT_NE(three.record, nullptr);
    // A row is 17 x 3 = 51 bytes, padded to 52, so the comparison takes in the padding byte too.
    EXPECT_EQ(memcmp(one.record->pixels, three.record->pixels, 52 * 9), 0);
    EXPECT_EQ(one.row(8)[50], three.row(8)[50]);
}

TEST(PngDecoder, StreamEndingOneRowEarlyLeavesBottomRowZero) {
    Bytes raw;
    // Three of the four rows the header promises, in a stream that ends properly. The picture is
    // accepted and the row without data is expected to be zero.
    for (int y = 0; y < 3; ++y) raw.insert(raw.end(), {0, 9, 9, 9, 9});
    for (uint64_t cap : {alwaysByRows, alwaysWhole}) {
        PngDecode decode(PngBytes().ihdr(4, 4, 8, 0).idat(raw).iend().bytes, true, cap);
        ASSERT_NE(decode.record, nullptr);
        EXPECT_EQ(decode.ctx.status, (uint32_t)IMG_STATUS_OK);
        EXPECT_EQ(decode.row(2)[3], 9);
        const uint8_t zeros[4] = {};
        EXPECT_EQ(memcmp(decode.row(3), zeros, 4), 0) << "cap " << cap;
    }
}

TEST(PngDecoder, DataEndingInsideARowKeepsTheRowAboveInItsTail) {
    // 8-bit gray, 4 pixels a row: the cut row's missing bytes are those of the
    // reconstructed row above, and its filter then works on them.
    struct Case {
        const char* name;
        uint32_t height;
        uint8_t interlace;
        Bytes raw;
        bool streamEnds;  // false: the data stops without the stream's end
        // The cut row, counted from the top of the picture.
        int row;
        // In the Up case the cut row holds 3, 3 and takes 2, 2 from the row above, giving 3, 3, 2,
        // 2; the filter then adds the row above again, giving 5, 5, 4, 4. With interlacing, the
        // row above is the previous row of the same pass: row 3 takes its tail from picture row 1,
        // not from row 2.
        Bytes expected;
    } cases[] = {
        {"stream ends in the third row", 4, 0, {0, 1, 1, 1, 1, 0, 2, 2, 2, 2, 0, 3, 3}, true, 2, {3, 3, 2, 2}},
        {"cut row filtered Up", 4, 0, {0, 1, 1, 1, 1, 0, 2, 2, 2, 2, 2, 3, 3}, true, 2, {5, 5, 4, 4}},
        {"data stops inside the last row", 3, 0, {0, 1, 1, 1, 1, 0, 2, 2, 2, 2, 0, 3, 3}, false, 2, {3, 3, 2, 2}},
        // Passes 1 and 4 (a pixel each), 5 (a row of two), 6 (two rows of two), then pass
        // 7's rows 1 and 3 of the picture, the second one cut.
        {"interlaced", 4, 1, {0, 9, 0, 9, 0, 9, 9, 0, 9, 9, 0, 9, 9, 0, 6, 6, 6, 6, 0, 7, 7}, true, 3, {7, 7, 6, 6}},
    };
    for (const Case& c : cases) {
        // Both forms go into an IDAT chunk with a correct CRC, so the only difference is whether
        // the zlib stream has its end.
        Bytes z = c.streamEnds ? zlib_compress(c.raw) : zlib_compress_unfinished(c.raw);
        Bytes file = PngBytes().ihdr(4, c.height, 8, 0, c.interlace).chunk("IDAT", z).iend().bytes;
        for (uint64_t cap : {alwaysByRows, alwaysWhole}) {
            PngDecode decode(file, true, cap);
            ASSERT_NE(decode.record, nullptr) << c.name << " status " << decode.ctx.status;
            EXPECT_EQ(Bytes(decode.row(c.row), decode.row(c.row) + 4), c.expected) << c.name << " cap " << cap;
            // A row after the cut one got no data and must be zero. Where the cut row is the last
            // one, there is nothing below it to read.
            if (c.row + 1 < (int)c.height) {
                EXPECT_EQ(Bytes(decode.row(c.row + 1), decode.row(c.row + 1) + 4), Bytes(4)) << c.name;
            }
        }
    }
}

TEST(PngDecoder, DamagedAncillaryChunksAreSkipped) {
    // RGBA, one transparent pixel: with a sound bKGD it becomes red, with a damaged one white.
    Bytes raw = {0, 10, 20, 30, 0, 40, 50, 60, 255};
    // bKGD stores each channel as a 16-bit big-endian value, so this is red 255, green 0, blue 0.
    Bytes red = {0, 255, 0, 0, 0, 0};
    Bytes resolution;
    put_be32(resolution, 5000);
    put_be32(resolution, 5000);
    resolution.push_back(1);
    PngDecode sound(PngBytes().ihdr(2, 1, 8, 6).chunk("bKGD", red).idat(raw).iend().bytes);
    // Bad CRCs in these three chunks don't refuse the file. Each chunk is ignored instead: the
    // background falls back to white and the resolution stays 0, not 5000.
    PngDecode damaged(PngBytes()
                          .ihdr(2, 1, 8, 6)
                          .chunk("bKGD", red, 4)
                          .chunk("pHYs", resolution, 4)
                          .chunk("gAMA", Bytes(4), 4)
                          .idat(raw)
                          .iend()
                          .bytes);
    ASSERT_NE(sound.record, nullptr);
    ASSERT_NE(damaged.record, nullptr);
    const uint8_t redBgr[3] = {0, 0, 255}, whiteBgr[3] = {255, 255, 255}, kept[3] = {60, 50, 40};
    EXPECT_EQ(memcmp(sound.row(0), redBgr, 3), 0);
    EXPECT_EQ(memcmp(damaged.row(0), whiteBgr, 3), 0);
    EXPECT_EQ(memcmp(damaged.row(0) + 3, kept, 3), 0);  // alpha 255 keeps the colour
    EXPECT_EQ(damaged.record->header.biXPelsPerMeter, 0);
}

TEST(PngDecoder, SixteenBitUsesHighBytesOnly) {
    // Two rows of two 16-bit RGB pixels, Sub then Paeth filtered by hand so that
    // the filters must work on the high bytes; the low bytes are then damaged.
    Bytes raw = {1, 0x12, 0xAB, 0x34, 0xCD, 0x56, 0xEF, 0x01, 0x11, 0x02, 0x22, 0x03, 0x33,
                 4, 0x10, 0x01, 0x20, 0x02, 0x30, 0x03, 0x05, 0x04, 0x06, 0x05, 0x07, 0x06};
    Bytes damagedRaw = raw;
    // Byte 0 is the row's filter type, so the high bytes sit at odd indexes and the low bytes at 2
    // to 12. In the second row, whose filter type is at 13, the low bytes are at 15 to 25.
    for (size_t i = 2; i < 13; i += 2) damagedRaw[i] ^= 0x5A;
    for (size_t i = 15; i < 26; i += 2) damagedRaw[i] ^= 0xA5;
    // PNG filters work byte by byte, with the left neighbour 6 bytes back here, so a high byte is
    // predicted from high bytes alone. Different low bytes therefore can't change the result.
    PngDecode clean(PngBytes().ihdr(2, 2, 16, 2).idat(raw).iend().bytes);
    PngDecode damaged(PngBytes().ihdr(2, 2, 16, 2).idat(damagedRaw).iend().bytes);
    ASSERT_NE(clean.record, nullptr);
    ASSERT_NE(damaged.record, nullptr);
    // Row 0: (0x12, 0x34, 0x56), then Sub adds (0x01, 0x02, 0x03).
    const uint8_t top[6] = {0x56, 0x34, 0x12, 0x59, 0x36, 0x13};
    EXPECT_EQ(memcmp(clean.row(0), top, 6), 0);
    // Row 1, Paeth: first pixel adds b (row above), second picks among a, b, c per channel.
    const uint8_t bottom[6] = {0x86, 0x54, 0x22, 0x8D, 0x5A, 0x27};
    EXPECT_EQ(memcmp(clean.row(1), bottom, 6), 0);
    // Two rows of 6 bytes, each padded to 8.
    EXPECT_EQ(memcmp(clean.record->pixels, damaged.record->pixels, 2 * 8), 0);
    // The source depth is 3 x 16 bits, although the record keeps 8 bits per channel.
    EXPECT_EQ(clean.record->sourceBitCount, 48u);
}

// Adam7 splits the image into seven passes; each pass's rows are laid out as
// a small image of their own.
Bytes adam7_rows(const Bytes& pixels, int width, int height, int bytesPerPixel) {
    // Start column and row of each pass, and below them the steps between its columns and rows.
    static const int xs[7] = {0, 4, 0, 2, 0, 1, 0}, ys[7] = {0, 0, 4, 0, 2, 0, 1};
    static const int dx[7] = {8, 8, 4, 4, 2, 2, 1}, dy[7] = {8, 8, 8, 4, 4, 2, 2};
    Bytes raw;
    for (int p = 0; p < 7; ++p) {
        for (int y = ys[p]; y < height; y += dy[p]) {
            // A pass without columns contributes nothing at all, not even filter bytes. A pass
            // without rows never enters the loop.
            if (xs[p] >= width) break;
            // Each row of a pass has its own filter byte; type 0 keeps the samples as they are.
            raw.push_back(0);
            for (int x = xs[p]; x < width; x += dx[p]) {
                const uint8_t* px = &pixels[(size_t)(y * width + x) * bytesPerPixel];
                raw.insert(raw.end(), px, px + bytesPerPixel);
            }
        }
    }
    return raw;
}

TEST(PngDecoder, InterlacedMatchesPlain) {
    struct Case {
        uint8_t depth, colorType;
        int bytesPerPixel;
    } cases[] = {{8, 2, 3}, {8, 6, 4}, {16, 4, 4}};
    // Neither side is a multiple of 8, so the passes have uneven sizes.
    const int width = 11, height = 10;
    for (const Case& c : cases) {
        Bytes pixels, plain;
        for (int y = 0; y < height; ++y) {
            plain.push_back(0);
            for (int i = 0; i < width * c.bytesPerPixel; ++i) {
                pixels.push_back((uint8_t)(y * 31 + i * 17));
                // The same bytes go into the plain rows, which differ from the pixels only by
                // their filter bytes.
                plain.push_back(pixels.back());
            }
        }
        PngDecode a(PngBytes().ihdr(width, height, c.depth, c.colorType, 0).idat(plain).iend().bytes);
        PngDecode b(PngBytes()
                        .ihdr(width, height, c.depth, c.colorType, 1)
                        .idat(adam7_rows(pixels, width, height, c.bytesPerPixel))
                        .iend()
                        .bytes);
        ASSERT_NE(a.record, nullptr);
        ASSERT_NE(b.record, nullptr) << b.ctx.status;
        // Taken from the record's own bit count, because the gray case and the colour cases are
        // stored at different depths.
        uint32_t stride = dib_stride(width, a.record->header.biBitCount);
        EXPECT_EQ(memcmp(a.record->pixels, b.record->pixels, stride * height), 0) << (int)c.colorType;
    }
}

TEST(PngDecoder, CompositesTransparency) {
    // Palette with tRNS (0, 128): entry 0 becomes the background, entry 1 half-way, entry 2 unchanged.
    Bytes palette = {10, 20, 30, 0, 0, 0, 200, 100, 50};
    PngDecode pal(
        PngBytes().ihdr(3, 1, 8, 3).chunk("PLTE", palette).chunk("tRNS", {0, 128}).idat({0, 0, 1, 2}).iend().bytes);
    ASSERT_NE(pal.record, nullptr);
    const RGBQUAD* p = pal.record->palette;
    EXPECT_EQ(p[0].rgbRed, 255);
    EXPECT_EQ(p[0].rgbBlue, 255);
    EXPECT_EQ(p[1].rgbRed, 127);  // 255 x 127/255 behind black at 128/255
    EXPECT_EQ(p[2].rgbRed, 200);
    EXPECT_EQ(p[2].rgbBlue, 50);

    // Gray key: the palette entry of the key becomes the background; bKGD gray 0 wins over white.
    PngDecode gray(gray_header().chunk("tRNS", {0, 20}).chunk("bKGD", {0, 0}).idat(gray2x2).iend().bytes);
    // The key is the 16-bit gray value 20. Transparency is applied by changing that palette entry
    // to the background, and other entries keep the ramp.
    ASSERT_NE(gray.record, nullptr);
    EXPECT_EQ(gray.record->palette[20].rgbGreen, 0);
    EXPECT_EQ(gray.record->palette[10].rgbGreen, 10);

    // RGB key: matching pixels become white; composite off keeps them.
    Bytes rgb = {0, 1, 2, 3, 4, 5, 6};
    // The key is stored as 16-bit values 4, 5, 6 and matches the second pixel only.
    Bytes key = {0, 4, 0, 5, 0, 6};
    PngDecode keyed(PngBytes().ihdr(2, 1, 8, 2).chunk("tRNS", key).idat(rgb).iend().bytes);
    // The second argument turns compositing off, so the key has no effect on the pixels.
    PngDecode kept(PngBytes().ihdr(2, 1, 8, 2).chunk("tRNS", key).idat(rgb).iend().bytes, false);
    ASSERT_NE(keyed.record, nullptr);
    ASSERT_NE(kept.record, nullptr);
    const uint8_t keyedRow[6] = {3, 2, 1, 255, 255, 255}, keptRow[6] = {3, 2, 1, 6, 5, 4};
    EXPECT_EQ(memcmp(keyed.row(0), keyedRow, 6), 0);
    EXPECT_EQ(memcmp(kept.row(0), keptRow, 6), 0);

    // Gray + alpha onto white: t[g][a] + t[255][255 - a].
    PngDecode ga(PngBytes().ihdr(2, 1, 8, 4).idat({0, 100, 0, 100, 255}).iend().bytes);
    ASSERT_NE(ga.record, nullptr);
    // Alpha 0 gives 0 + 255, the white background; alpha 255 gives 100 + 0, the gray value itself.
    EXPECT_EQ(ga.row(0)[0], 255);
    EXPECT_EQ(ga.row(0)[1], 100);
}

// Every alpha against every channel value, onto the file's background: each
// channel byte c with alpha a becomes t[a][c] + t[255 - a][background], t as
// the multiplication table defines it. The width leaves a few pixels over
// after groups of eight.
TEST(PngDecoder, CompositesEveryAlphaAndValueOfRgba) {
    // Computes a x b / 255 in 16.16 fixed point with rounding. For 100 and 200: 100 x 65536 / 255
    // is cut to 25700, times 200 plus 32768 is 5172768, and the shift leaves 78. A factor of 255
    // returns the other value exactly. The zero is unsigned because all returns of the lambda must
    // deduce one type.
    auto t = [](uint32_t a, uint32_t b) {
        uint32_t high = a > b ? a : b, low = a > b ? b : a;
        if (low == 0) return 0u;
        if (high == 255) return low;
        return (high * (low * 65536 / 255) + 32768) >> 16;
    };
    // 259 is 32 groups of eight and 3 pixels more. The last three columns repeat the alphas 0 to
    // 2, so leftover pixels are checked with known values too.
    const uint32_t width = 259, height = 256;
    const uint8_t background[3] = {10, 200, 77};  // red, green, blue
    auto pixel = [](uint32_t x, uint32_t y, int channel) {
        // Alpha follows the column, so each column keeps one alpha while its 256 rows run every
        // channel through all 256 values. That holds for green as well, since 7 is odd and y x 7
        // modulo 256 takes each value once.
        const uint8_t rgba[4] = {(uint8_t)y, (uint8_t)(y * 7 + x), (uint8_t)(255 - y), (uint8_t)x};
        return rgba[channel];
    };
    Bytes raw;
    for (uint32_t y = 0; y < height; ++y) {
        raw.push_back(0);
        for (uint32_t x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c) raw.push_back(pixel(x, y, c));
    }
    PngDecode decode(PngBytes()
                         .ihdr(width, height, 8, 6)
                         .chunk("bKGD", {0, background[0], 0, background[1], 0, background[2]})
                         .idat(raw)
                         .iend()
                         .bytes);
    ASSERT_NE(decode.record, nullptr) << decode.ctx.status;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            for (int c = 0; c < 3; ++c) {
                uint32_t a = pixel(x, y, 3), expected = t(a, pixel(x, y, c)) + t(255 - a, background[c]);
                // Channel c counts red, green, blue, while the record stores blue first, hence 2 -
                // c. ASSERT stops at the first mismatch instead of reporting up to 198,912 of
                // them.
                ASSERT_EQ(decode.row((int)y)[3 * x + 2 - c], expected) << x << ", " << y << " channel " << c;
            }
        }
    }
}

// Filtered row lengths (filter byte included) of an image, pass by pass with Adam7.
std::vector<size_t> filtered_rows(uint32_t width, uint32_t height, uint32_t bitsPerPixel, bool interlaced) {
    static const uint32_t xs[7] = {0, 4, 0, 2, 0, 1, 0}, ys[7] = {0, 0, 4, 0, 2, 0, 1};
    static const uint32_t dx[7] = {8, 8, 4, 4, 2, 2, 1}, dy[7] = {8, 8, 8, 4, 4, 2, 2};
    std::vector<size_t> rows;
    for (int p = 0; p < (interlaced ? 7 : 1); ++p) {
        uint32_t x0 = interlaced ? xs[p] : 0, y0 = interlaced ? ys[p] : 0;
        uint32_t sx = interlaced ? dx[p] : 1, sy = interlaced ? dy[p] : 1;
        // Rounds (width - x0) / sx up, and the rows likewise. Adding the step first keeps the
        // unsigned arithmetic from wrapping when the picture is narrower than x0. In the second
        // pass a width of 5 gives (5 + 8 - 4 - 1) / 8 = 1 column, and a width of 4 gives none.
        uint32_t w = (width + sx - x0 - 1) / sx, h = (height + sy - y0 - 1) / sy;
        // Empty passes have no rows. Bits are rounded up to whole bytes: 10 pixels of 1 bit take 1
        // + 17 / 8 = 3 bytes with the filter byte.
        if (w && h) rows.insert(rows.end(), h, 1 + (w * bitsPerPixel + 7) / 8);
    }
    return rows;
}

TEST(PngDecoder, WholeBufferCapChoosesThePathAndBothAgree) {
    struct Case {
        uint32_t width, height;
        uint8_t depth, colorType, interlace;
        uint32_t bitsPerPixel;
    } cases[] = {{5, 3, 8, 2, 0, 24}, {10, 10, 1, 0, 1, 1}, {9, 7, 16, 6, 1, 64}};
    for (const Case& c : cases) {
        Bytes raw;
        uint32_t seed = 7;
        size_t filtered = 0;
        for (size_t length : filtered_rows(c.width, c.height, c.bitsPerPixel, c.interlace != 0)) {
            raw.push_back((uint8_t)(raw.size() % 5));  // every filter type
            // A fixed-seed generator makes the samples repeatable; the top byte is used because
            // its low bits vary least.
            for (size_t i = 1; i < length; ++i) raw.push_back((uint8_t)((seed = seed * 1103515245u + 12345u) >> 24));
            filtered += length;
        }
        Bytes file = PngBytes().ihdr(c.width, c.height, c.depth, c.colorType, c.interlace).idat(raw).iend().bytes;
        // The cap is inclusive and counts filtered bytes. The 5 x 3 RGB picture has 3 rows of 1 +
        // 15 bytes, so a cap of 48 still inflates it whole and 47 switches to rows. The default
        // cap is large enough for all the cases.
        PngDecode atCap(file, true, filtered), aboveCap(file, true, filtered - 1), byDefault(file);
        ASSERT_NE(atCap.record, nullptr) << atCap.ctx.status;
        EXPECT_TRUE(atCap.ctx.inflatedWhole) << c.width;
        EXPECT_FALSE(aboveCap.ctx.inflatedWhole) << c.width;
        EXPECT_TRUE(byDefault.ctx.inflatedWhole) << c.width;
        EXPECT_TRUE(same_decode(atCap, aboveCap)) << c.width;
    }
}

}  // namespace
