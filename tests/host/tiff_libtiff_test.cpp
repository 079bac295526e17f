// The TIFF decoder on files written by libtiff, compared with the pixels the
// test wrote and with libtiff's own RGBA reading of them.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <algorithm>
#include <tiffio.h>
#include "support/decode_in_memory.h"

namespace {

// Builds TIFF files with libtiff from a layout and known sample rows, decodes the bytes in memory
// and checks the result. A TiffLayout feeds write_tiff, which returns the file's bytes;
// decode_tiff_bytes turns those into an ImageRecord that the caller frees with free_decoded.
// Results are checked either pixel by pixel against the rows written, or as a whole against
// libtiff_rgb, with record_rgb bringing the record into the same top-down RGB form. Rows come from
// pattern with a fixed seed, so a failure repeats exactly.
struct TiffLayout {
    bool bigEndian = false;
    // The odd width makes padding matter: an RGB row is 39 bytes but takes 40 in a DIB, and a
    // bilevel row uses 13 of its 16 bits.
    uint32_t width = 13, height = 9;
    uint16_t bits = 8, samples = 3, photometric = PHOTOMETRIC_RGB;
    uint16_t compression = COMPRESSION_NONE;
    uint16_t predictor = PREDICTOR_NONE;
    int extraSample = EXTRASAMPLE_UNASSALPHA;  // what a fourth sample is; -1: no ExtraSamples tag
    uint16_t sampleFormat = SAMPLEFORMAT_UINT;
    uint32_t rowsPerStrip = 0;  // 0: the whole image in one strip
    bool separatePlanes = false;
    // Takes precedence over rowsPerStrip and separatePlanes, which write_tiff looks at only for
    // stripped files.
    bool tiled = false;
    bool resolution = false;
    float xResolution = 0, yResolution = 0;
    uint16_t resolutionUnit = RESUNIT_INCH;
    // Left empty, no ColorMap tag is written.
    std::vector<uint16_t> colorMap;  // red, green, blue arrays of 2^bits entries
};

// Size of one row with all samples interleaved, rounded up to whole bytes: 13 pixels of 4 bits are
// 52 bits, so 7 bytes. The rows handed to write_tiff keep this spacing even when the file stores
// separate planes.
uint32_t row_bytes(const TiffLayout& t) { return (t.width * t.samples * t.bits + 7) / 8; }

// rows: top-down, row_bytes each; 16-bit samples in the machine's byte order.
std::vector<uint8_t> write_tiff(const TiffLayout& t, const std::vector<uint8_t>& rows) {
    // mkstemp replaces the X's in place, so this must be a writable array; the resulting name is
    // then used to write, read back and delete the file.
    char path[] = "/tmp/dorvex-tiff-test-XXXXXX";
    int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    close(fd);
    TIFFSetWarningHandler(nullptr);  // the legacy Deflate number, which the tests write on purpose
    // In libtiff's mode string the second letter picks the byte order, b for big-endian and l for
    // little-endian; it does not mean binary as it does for fopen.
    TIFF* tif = TIFFOpen(path, t.bigEndian ? "wb" : "wl");
    EXPECT_NE(tif, nullptr);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, t.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, t.height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, t.bits);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, t.samples);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, t.photometric);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, t.compression);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, t.separatePlanes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    // Predictor belongs to the LZW and Deflate codecs, so libtiff knows the tag only once
    // Compression has been set; keep this after it.
    if (t.predictor != PREDICTOR_NONE) TIFFSetField(tif, TIFFTAG_PREDICTOR, t.predictor);
    if (t.sampleFormat != SAMPLEFORMAT_UINT) TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, t.sampleFormat);
    // SamplesPerPixel must already be set, because libtiff checks the number of extra samples
    // against it. With -1 the file has four samples and nothing that says what the fourth is.
    if (t.samples == 4 && t.extraSample >= 0) {
        uint16_t alpha = (uint16_t)t.extraSample;
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &alpha);
    }
    if (t.resolution) {
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, t.xResolution);
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, t.yResolution);
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, t.resolutionUnit);
    }
    if (!t.colorMap.empty()) {
        // The three arrays lie one after another, so 768 entries give n = 256 and starts at 0, 256
        // and 512. libtiff reads 2^BitsPerSample entries from each pointer, so the depth must be
        // set first and the map must have exactly three times that many entries.
        size_t n = t.colorMap.size() / 3;
        TIFFSetField(tif, TIFFTAG_COLORMAP, &t.colorMap[0], &t.colorMap[n], &t.colorMap[2 * n]);
    }
    // Writes a single zero-filled tile and ignores rows. That covers the image only while it is at
    // most 16 x 16, as the default 13 x 9 is.
    if (t.tiled) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, 16);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, 16);
        std::vector<uint8_t> tile(TIFFTileSize(tif));
        EXPECT_GE(TIFFWriteTile(tif, tile.data(), 0, 0, 0, 0), 0);
    } else {
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, t.rowsPerStrip ? t.rowsPerStrip : t.height);
        // libtiff may byte-swap or difference the buffer it is given in place, so each scanline is
        // a copy and the caller's rows stay intact for the later comparison.
        std::vector<uint8_t> row(row_bytes(t));
        if (t.separatePlanes) {
            // Plane by plane, each row holding one sample of every pixel.
            uint32_t bytes = t.bits / 8;
            // Finishing one plane before starting the next keeps the rows of each strip
            // consecutive, as the compressing codecs need.
            for (uint16_t s = 0; s < t.samples; s++)
                for (uint32_t y = 0; y < t.height; y++) {
                    // Picks sample s out of the interleaved row and packs it at the front of the
                    // buffer. For 16-bit RGB, s = 1 and x = 2 copy two bytes from offset (2 * 3 +
                    // 1) * 2 = 14 to offset 4. Samples under 8 bits would make bytes 0, so plane
                    // layouts need at least 8.
                    for (uint32_t x = 0; x < t.width; x++)
                        memcpy(&row[x * bytes], &rows[y * row.size() + (x * t.samples + s) * bytes], bytes);
                    EXPECT_EQ(TIFFWriteScanline(tif, row.data(), y, s), 1);
                }
        } else {
            for (uint32_t y = 0; y < t.height; y++) {
                memcpy(row.data(), &rows[y * row.size()], row.size());
                EXPECT_EQ(TIFFWriteScanline(tif, row.data(), y, 0), 1);
            }
        }
    }
    // Closing flushes the last strip and writes the directory, so the file can be read back only
    // after this.
    TIFFClose(tif);
    std::vector<uint8_t> file;
    FILE* f = fopen(path, "rb");
    // c is an int so that a 0xFF byte is not mistaken for EOF.
    for (int c; (c = fgetc(f)) != EOF;) file.push_back((uint8_t)c);
    fclose(f);
    unlink(path);
    return file;
}

// libtiff's RGBA reading of the file, top row first, composed over white
// as red, green, blue bytes: the colours it gives are multiplied by alpha.
std::vector<uint8_t> libtiff_rgb(const std::vector<uint8_t>& file, uint32_t width, uint32_t height) {
    char path[] = "/tmp/dorvex-tiff-read-XXXXXX";
    int fd = mkstemp(path);
    EXPECT_EQ(write(fd, file.data(), file.size()), (ssize_t)file.size());
    close(fd);
    TIFF* tif = TIFFOpen(path, "r");
    std::vector<uint32_t> raster((size_t)width * height);
    // libtiff's plain RGBA call puts the bottom row first; asking for top-left lines the raster up
    // with record_rgb.
    EXPECT_EQ(TIFFReadRGBAImageOriented(tif, width, height, raster.data(), ORIENTATION_TOPLEFT, 0), 1);
    TIFFClose(tif);
    unlink(path);
    std::vector<uint8_t> rgb;
    for (uint32_t p : raster) {
        // The colour is already multiplied by alpha, so only white's share is added: 100 at alpha
        // 128 becomes 100 + 127 = 227. An associated-alpha file made from a pattern can hold a
        // colour above its alpha, say 250 at alpha 100, which would reach 405; hence the clamp to
        // 255. Opaque pixels add nothing.
        uint32_t white = 255 - TIFFGetA(p);
        for (uint32_t c : {TIFFGetR(p), TIFFGetG(p), TIFFGetB(p)}) rgb.push_back((uint8_t)std::min(255u, c + white));
    }
    return rgb;
}

// The record as red, green, blue bytes, top row first.
std::vector<uint8_t> record_rgb(const ImageRecord* record) {
    uint32_t width = (uint32_t)record->header.biWidth, height = (uint32_t)record->header.biHeight;
    // DIB rows are padded to a multiple of four bytes, so rows are stepped by the stride and the
    // padding never enters the result.
    uint32_t stride = dib_stride(width, record->header.biBitCount);
    std::vector<uint8_t> rgb;
    for (uint32_t y = 0; y < height; y++) {
        // The bottom row is stored first, so picture row y lies at height - 1 - y.
        const uint8_t* row = record->pixels + (size_t)(height - 1 - y) * stride;
        for (uint32_t x = 0; x < width; x++) {
            // Eight-bit pixels go through the palette; anything else is read as 24-bit blue,
            // green, red and swapped to RGB.
            if (record->header.biBitCount == 8) {
                const RGBQUAD& c = record->palette[row[x]];
                rgb.insert(rgb.end(), {c.rgbRed, c.rgbGreen, c.rgbBlue});
            } else {
                rgb.insert(rgb.end(), {row[3 * x + 2], row[3 * x + 1], row[3 * x]});
            }
        }
    }
    return rgb;
}

// Each call starts from a zeroed context. The context is local, so its status is copied out for
// callers that want to know why the record is null.
ImageRecord* decode_tiff_bytes(const std::vector<uint8_t>& file, uint32_t* status = nullptr) {
    DecoderContext ctx = {};
    ImageRecord* record = decode_in_memory(&ctx, decode_tiff_body, file);
    if (status) *status = ctx.status;
    return record;
}

// A linear congruential generator whose unsigned arithmetic wraps at 2^32. Bits 16 to 23 are taken
// because the lowest bits of such a generator repeat quickly. Seed 1 becomes 1103527590, whose
// first byte is 198.
std::vector<uint8_t> pattern(size_t size, uint32_t seed) {
    std::vector<uint8_t> bytes(size);
    for (uint8_t& b : bytes) b = (uint8_t)((seed = seed * 1103515245u + 12345u) >> 16);
    return bytes;
}

// Each DIB row, read bottom-up, must equal expected(x, y, out) for every pixel.
template <typename Expected>
void expect_pixels(const ImageRecord* record, uint32_t width, uint32_t height, Expected expected) {
    // A failed ASSERT here leaves only this function, at the first wrong pixel; the calling test
    // goes on and still frees its record.
    ASSERT_EQ(record->header.biWidth, (int32_t)width);
    ASSERT_EQ(record->header.biHeight, (int32_t)height);
    // One byte per pixel for 8-bit records, three for 24-bit. The callback must fill that many: a
    // palette index in out[0], or blue, green, red.
    uint32_t bytes = record->header.biBitCount / 8, stride = dib_stride(width, record->header.biBitCount);
    for (uint32_t y = 0; y < height; y++)
        for (uint32_t x = 0; x < width; x++) {
            const uint8_t* got = record->pixels + (size_t)(height - 1 - y) * stride + x * bytes;
            uint8_t want[3];
            expected(x, y, want);
            ASSERT_EQ(memcmp(got, want, bytes), 0) << x << "," << y;
        }
}

bool records_equal(const ImageRecord* a, const ImageRecord* b) {
    uint32_t size = dib_stride((uint32_t)a->header.biWidth, a->header.biBitCount) * (uint32_t)a->header.biHeight;
    // The headers are compared first, and && stops at a difference, so b's pixels are read with a
    // size taken from a only when both have the same dimensions and depth.
    return memcmp(&a->header, &b->header, sizeof a->header) == 0 &&
           memcmp(a->palette, b->palette, sizeof a->palette) == 0 && a->sourceBitCount == b->sourceBitCount &&
           memcmp(a->pixels, b->pixels, size) == 0;
}

}  // namespace

TEST(TiffLibtiff, Rgb8BothByteOrdersGiveTheSameRecord) {
    TiffLayout t;
    std::vector<uint8_t> rows = pattern(row_bytes(t) * t.height, 1);
    ImageRecord* little = decode_tiff_bytes(write_tiff(t, rows));
    t.bigEndian = true;
    std::vector<uint8_t> bigFile = write_tiff(t, rows);
    // A big-endian TIFF begins with MM; this proves the two files really differ in byte order
    // before their records are compared.
    ASSERT_EQ(bigFile[0], 'M');
    ImageRecord* big = decode_tiff_bytes(bigFile);
    ASSERT_NE(little, nullptr);
    ASSERT_NE(big, nullptr);
    EXPECT_TRUE(records_equal(little, big));
    EXPECT_EQ(little->header.biBitCount, 24);
    EXPECT_EQ(little->sourceBitCount, 24u);
    // The records were just compared with each other, so checking one against the source covers
    // both. The file holds RGB and the DIB holds BGR, hence the swap.
    expect_pixels(little, t.width, t.height, [&](uint32_t x, uint32_t y, uint8_t* out) {
        const uint8_t* in = &rows[y * row_bytes(t) + 3 * x];
        out[0] = in[2], out[1] = in[1], out[2] = in[0];
    });
    free_decoded(little);
    free_decoded(big);
}

// The layouts scanners and image tools write, each compression with each
// predictor, sample size, plane layout and alpha, in both byte orders:
// every pixel as libtiff's own RGBA reader gives it.
TEST(TiffLibtiff, EveryWrittenLayoutDecodesAsLibtiffReadsIt) {
    struct Kind {
        const char* name;
        uint16_t photometric, bits, samples;
        // Reaches the file only for kinds with four samples; write_tiff ignores it for the others.
        int extraSample;
    } kinds[] = {
        {"RGB 8", PHOTOMETRIC_RGB, 8, 3, 0},
        {"RGB 16", PHOTOMETRIC_RGB, 16, 3, 0},
        {"RGBA 8 unassociated", PHOTOMETRIC_RGB, 8, 4, EXTRASAMPLE_UNASSALPHA},
        {"RGBA 8 associated", PHOTOMETRIC_RGB, 8, 4, EXTRASAMPLE_ASSOCALPHA},
        {"RGBA 16 unassociated", PHOTOMETRIC_RGB, 16, 4, EXTRASAMPLE_UNASSALPHA},
        {"RGBA 16 associated", PHOTOMETRIC_RGB, 16, 4, EXTRASAMPLE_ASSOCALPHA},
        {"RGB and an unspecified sample", PHOTOMETRIC_RGB, 8, 4, EXTRASAMPLE_UNSPECIFIED},
        {"RGBA without ExtraSamples", PHOTOMETRIC_RGB, 8, 4, -1},
        {"gray 8", PHOTOMETRIC_MINISBLACK, 8, 1, 0},
        {"gray 16", PHOTOMETRIC_MINISBLACK, 16, 1, 0},
        {"gray 16 WhiteIsZero", PHOTOMETRIC_MINISWHITE, 16, 1, 0},
        {"gray 4", PHOTOMETRIC_MINISBLACK, 4, 1, 0},
        {"bilevel", PHOTOMETRIC_MINISWHITE, 1, 1, 0},
        {"palette 8", PHOTOMETRIC_PALETTE, 8, 1, 0},
    };
    const uint16_t compressions[] = {COMPRESSION_NONE, COMPRESSION_LZW, COMPRESSION_ADOBE_DEFLATE, COMPRESSION_DEFLATE,
                                     COMPRESSION_PACKBITS};
    // Besides counting, this varies the layouts: odd cases are big-endian, every third has a
    // single strip and the others strips of 5 rows, and the number seeds the pattern. Adding or
    // reordering kinds therefore changes which combinations are met.
    int cases = 0;
    for (const Kind& k : kinds)
        for (uint16_t compression : compressions)
            for (uint16_t predictor : {PREDICTOR_NONE, PREDICTOR_HORIZONTAL})
                for (bool separate : {false, true}) {
                    bool codecPredicts = compression == COMPRESSION_LZW || compression == COMPRESSION_ADOBE_DEFLATE ||
                                         compression == COMPRESSION_DEFLATE;
                    // Of these compressions only LZW and Deflate take a predictor, and horizontal
                    // differencing works on whole samples of 8 bits or more. Separate planes with
                    // one sample would only repeat the interleaved file.
                    if ((predictor != PREDICTOR_NONE && (!codecPredicts || k.bits < 8)) || (separate && k.samples == 1))
                        continue;
                    TiffLayout t;
                    // Neither side divides evenly: 61 one-bit pixels end inside their eighth byte,
                    // and 37 rows in strips of 5 leave a last strip of 2.
                    t.width = 61, t.height = 37;
                    t.bigEndian = cases % 2 == 1;
                    t.photometric = k.photometric, t.bits = k.bits, t.samples = k.samples;
                    t.extraSample = k.extraSample;
                    t.compression = compression, t.predictor = predictor, t.separatePlanes = separate;
                    t.rowsPerStrip = cases % 3 == 0 ? 0 : 5;
                    // The entries use the whole 16-bit range, starting above 255. libtiff's reader
                    // takes a map whose entries are all below 256 for 8-bit values and would not
                    // scale it.
                    if (k.photometric == PHOTOMETRIC_PALETTE)
                        for (uint32_t i = 0; i < 3 * 256; i++) t.colorMap.push_back((uint16_t)(i * 40503u + 0x1357));
                    SCOPED_TRACE(testing::Message()
                                 << k.name << ", compression " << compression << ", predictor " << predictor
                                 << (separate ? ", planes" : "") << (t.bigEndian ? ", big-endian" : ""));
                    // Smooth rows with a little noise, as pictures compress.
                    std::vector<uint8_t> rows = pattern(row_bytes(t) * t.height, cases);
                    for (size_t i = 0; i < rows.size(); i++) rows[i] = (uint8_t)(i / 7 + (rows[i] & 7));
                    std::vector<uint8_t> file = write_tiff(t, rows);
                    uint32_t status = 0;
                    ImageRecord* record = decode_tiff_bytes(file, &status);
                    ASSERT_NE(record, nullptr) << status;
                    // Alpha is not counted: 8-bit RGBA reports 24 and 16-bit RGBA 48, while
                    // single-sample images report their own depth.
                    EXPECT_EQ(record->sourceBitCount, (uint32_t)k.bits * (k.samples >= 3 ? 3 : 1));
                    // The comparison allows no tolerance, so the decoder's reduction of 16-bit
                    // samples and its blending over white must round exactly as libtiff's do.
                    EXPECT_EQ(record_rgb(record), libtiff_rgb(file, t.width, t.height));
                    free_decoded(record);
                    cases++;
                }
    // The loops give 170: eight kinds with several samples by eight compression and predictor
    // pairs by two plane layouts is 128, four single-sample kinds of 8 bits or more add 32, and
    // the two shallower ones add 10. The bound catches a skip condition that drops too much.
    EXPECT_GT(cases, 150);
}

// A picture large enough for every LZW code width and many clear codes, and
// for Deflate streams of several blocks, in strips of libtiff's choosing.
TEST(TiffLibtiff, LargeCompressedPicturesDecodeAsLibtiffReadsThem) {
    for (uint16_t compression : {COMPRESSION_LZW, COMPRESSION_ADOBE_DEFLATE, COMPRESSION_PACKBITS})
        for (uint16_t predictor : {PREDICTOR_NONE, PREDICTOR_HORIZONTAL}) {
            if (compression == COMPRESSION_PACKBITS && predictor != PREDICTOR_NONE) continue;
            TiffLayout t;
            t.width = 700, t.height = 300;
            t.compression = compression, t.predictor = predictor;
            // 300 rows make four full strips of 134,400 bytes and a last one of 44 rows.
            t.rowsPerStrip = 64;
            std::vector<uint8_t> rows = pattern(row_bytes(t) * t.height, compression);
            // The first 150 rows become a ramp that repeats each 2100-byte row, with slight noise;
            // the rest stay random. The strips thus range from well compressible through a mixed
            // third one to nearly incompressible.
            for (size_t i = 0; i < rows.size() / 2; i++) rows[i] = (uint8_t)(i % 2100 / 9 + (rows[i] & 3));
            std::vector<uint8_t> file = write_tiff(t, rows);
            ImageRecord* record = decode_tiff_bytes(file);
            ASSERT_NE(record, nullptr) << compression;
            EXPECT_EQ(record_rgb(record), libtiff_rgb(file, t.width, t.height)) << compression << " " << predictor;
            free_decoded(record);
        }
}

// Bilevel, gray and palette images: indices unpacked from the high bits down,
// palettes from the photometric interpretation or the ColorMap.
TEST(TiffLibtiff, GrayAndPaletteImagesBecomeEightBits) {
    struct Case {
        const char* name;
        uint16_t photometric, bits;
    } cases[] = {
        {"bilevel WhiteIsZero", PHOTOMETRIC_MINISWHITE, 1}, {"bilevel BlackIsZero", PHOTOMETRIC_MINISBLACK, 1},
        {"4-bit gray", PHOTOMETRIC_MINISBLACK, 4},          {"8-bit gray", PHOTOMETRIC_MINISBLACK, 8},
        {"4-bit WhiteIsZero", PHOTOMETRIC_MINISWHITE, 4},   {"4-bit palette", PHOTOMETRIC_PALETTE, 4},
        {"8-bit palette", PHOTOMETRIC_PALETTE, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TiffLayout t;
        t.samples = 1;
        t.bits = c.bits;
        t.photometric = c.photometric;
        uint32_t colours = 1u << c.bits;
        if (c.photometric == PHOTOMETRIC_PALETTE)
            for (uint32_t i = 0; i < 3 * colours; i++) t.colorMap.push_back((uint16_t)(i * 40503u + 0x1357));
        std::vector<uint8_t> rows = pattern(row_bytes(t) * t.height, c.bits);
        ImageRecord* record = decode_tiff_bytes(write_tiff(t, rows));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->header.biBitCount, 8);
        // The record is widened to 8 bits per pixel, but the file's own depth is kept here.
        EXPECT_EQ(record->sourceBitCount, c.bits);
        expect_pixels(record, t.width, t.height, [&](uint32_t x, uint32_t y, uint8_t* out) {
            // Takes the index from the high bits down. With 4 bits, x = 5 starts at bit 20, so
            // byte 2 shifted by 8 - 4 - 4 = 0 gives the low half. The index is expected as stored
            // even for WhiteIsZero; the inversion shows only in the palette.
            uint32_t bit = x * c.bits;
            out[0] = (uint8_t)(rows[y * row_bytes(t) + bit / 8] >> (8 - c.bits - bit % 8) & (colours - 1));
        });
        // All 256 entries are checked, and those past the image's own colours must be black.
        for (uint32_t k = 0; k < 256; k++) {
            uint8_t red = 0, green = 0, blue = 0;
            if (k < colours && c.photometric == PHOTOMETRIC_PALETTE) {
                // ColorMap entries are 16-bit, and the palette keeps their high byte.
                red = (uint8_t)(t.colorMap[k] >> 8);
                green = (uint8_t)(t.colorMap[colours + k] >> 8);
                blue = (uint8_t)(t.colorMap[2 * colours + k] >> 8);
            } else if (k < colours) {
                // Spreads the levels evenly from 0 to 255: 4-bit level 5 gives 5 * 255 / 15 = 85,
                // or 170 when white is zero.
                red = green = blue = (uint8_t)(k * 255 / (colours - 1));
                if (c.photometric == PHOTOMETRIC_MINISWHITE) red = green = blue = (uint8_t)(255 - red);
            }
            const RGBQUAD& entry = record->palette[k];
            ASSERT_TRUE(entry.rgbRed == red && entry.rgbGreen == green && entry.rgbBlue == blue) << "entry " << k;
        }
        free_decoded(record);
    }
}

TEST(TiffLibtiff, ThreeStripsDecodeLikeOne) {
    for (uint16_t samples : {1, 3}) {
        TiffLayout t;
        t.samples = samples;
        t.photometric = samples == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB;
        std::vector<uint8_t> rows = pattern(row_bytes(t) * t.height, 9);
        ImageRecord* one = decode_tiff_bytes(write_tiff(t, rows));
        // The same 9 rows now lie in three strips of 3, so a strip placed at the wrong height
        // shows up as a pixel difference.
        t.rowsPerStrip = 3;
        ImageRecord* three = decode_tiff_bytes(write_tiff(t, rows));
        ASSERT_NE(one, nullptr);
        ASSERT_NE(three, nullptr);
        EXPECT_TRUE(records_equal(one, three)) << samples << " samples";
        free_decoded(one);
        free_decoded(three);
    }
}

TEST(TiffLibtiff, ResolutionBecomesPixelsPerMetre) {
    struct Case {
        bool present;
        float x, y;
        uint16_t unit;
        // Expected values are rounded to the nearest whole number: 72 per inch is 72 / 0.0254 =
        // 2834.6, so 2835, and 150 gives 5906. Centimetres are multiplied by 100. Without the
        // tags, or with no absolute unit, the header holds 0.
        int32_t xPerMetre, yPerMetre;
    } cases[] = {
        {false, 0, 0, RESUNIT_INCH, 0, 0},           {true, 72, 72, RESUNIT_INCH, 2835, 2835},
        {true, 300, 150, RESUNIT_INCH, 11811, 5906}, {true, 28, 40, RESUNIT_CENTIMETER, 2800, 4000},
        {true, 72, 72, RESUNIT_NONE, 0, 0},
    };
    for (const Case& c : cases) {
        TiffLayout t;
        t.resolution = c.present;
        t.xResolution = c.x, t.yResolution = c.y, t.resolutionUnit = c.unit;
        ImageRecord* record = decode_tiff_bytes(write_tiff(t, pattern(row_bytes(t) * t.height, 4)));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->header.biXPelsPerMeter, c.xPerMetre) << c.x << " unit " << c.unit;
        EXPECT_EQ(record->header.biYPelsPerMeter, c.yPerMetre) << c.y << " unit " << c.unit;
        free_decoded(record);
    }
}

TEST(TiffLibtiff, UnsupportedLayoutsAreRefused) {
    struct Case {
        const char* name;
        // Edits a default layout, so each case states only what makes it unsupported. A plain
        // function pointer is enough because the lambdas capture nothing.
        void (*change)(TiffLayout&);
        uint32_t status;
    } cases[] = {
        {"JPEG", [](TiffLayout& t) { t.compression = COMPRESSION_JPEG; }, IMG_STATUS_UNSUPPORTED},
        {"CCITT group 4",
         [](TiffLayout& t) {
             // Group 4 codes only bilevel images, so the layout must drop to one 1-bit sample
             // before libtiff can write it.
             t.samples = 1, t.bits = 1, t.photometric = PHOTOMETRIC_MINISWHITE;
             t.compression = COMPRESSION_CCITTFAX4;
         },
         IMG_STATUS_UNSUPPORTED},
        {"floating point",
         [](TiffLayout& t) {
             t.samples = 1, t.bits = 32, t.photometric = PHOTOMETRIC_MINISBLACK;
             t.sampleFormat = SAMPLEFORMAT_IEEEFP;
         },
         IMG_STATUS_UNSUPPORTED},
        {"CMYK", [](TiffLayout& t) { t.samples = 4, t.photometric = PHOTOMETRIC_SEPARATED; },
         IMG_STATUS_UNSUPPORTED},
        {"tiled, without strips", [](TiffLayout& t) { t.tiled = true; }, IMG_STATUS_BAD_FORMAT},
    };
    for (const Case& c : cases) {
        TiffLayout t;
        c.change(t);
        uint32_t status = 0;
        // A refusal must give both a null record and the right reason. The tiled file expects the
        // bad-format status, not the unsupported one, because it carries no strips to read.
        EXPECT_EQ(decode_tiff_bytes(write_tiff(t, pattern(row_bytes(t) * t.height, 2)), &status), nullptr) << c.name;
        EXPECT_EQ(status, c.status) << c.name;
    }
}
