// The TIFF decoder on files written by libtiff, compared with the pixels the
// test wrote.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <tiffio.h>
#include "support/decode_in_memory.h"

namespace {

// Describes one file to write. The defaults are an RGB image in a single uncompressed strip, and
// each test changes just the fields it is about.
struct TiffLayout {
    bool bigEndian = false;
    // 13 pixels is an odd width for packed data: a 1-bit row ends inside its second byte, and a
    // 24-bit DIB row of 39 bytes needs one byte of padding.
    uint32_t width = 13, height = 9;
    uint16_t bits = 8, samples = 3, photometric = PHOTOMETRIC_RGB;
    uint16_t compression = COMPRESSION_NONE;
    uint32_t rowsPerStrip = 0;  // 0: the whole image in one strip
    bool separatePlanes = false;
    bool tiled = false;
    bool resolution = false;
    float xResolution = 0, yResolution = 0;
    uint16_t resolutionUnit = RESUNIT_INCH;
    std::vector<uint16_t> colorMap;  // red, green, blue arrays of 2^bits entries
};

// Rounded up to whole bytes: 39 for 8-bit RGB, 7 for 4-bit and 2 for 1-bit samples at width 13.
uint32_t row_bytes(const TiffLayout& t) { return (t.width * t.samples * t.bits + 7) / 8; }

// rows: top-down, row_bytes each; 16-bit samples in the machine's byte order.
std::vector<uint8_t> write_tiff(const TiffLayout& t, const std::vector<uint8_t>& rows) {
    // mkstemp writes the unique name into this array, so it cannot be a pointer to a literal. It
    // creates the file too; the descriptor is closed because libtiff opens the path again by name.
    char path[] = "/tmp/dorvex-tiff-test-XXXXXX";
    int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    close(fd);
    // The second letter forces the byte order of the file, b for big-endian and l for
    // little-endian, whatever the machine uses.
    TIFF* tif = TIFFOpen(path, t.bigEndian ? "wb" : "wl");
    EXPECT_NE(tif, nullptr);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, t.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, t.height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, t.bits);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, t.samples);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, t.photometric);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, t.compression);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, t.separatePlanes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    // RGB accounts for three samples, so the fourth has to be declared as an extra one, here as
    // alpha that is not premultiplied.
    if (t.samples == 4) {
        uint16_t alpha = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &alpha);
    }
    if (t.resolution) {
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, t.xResolution);
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, t.yResolution);
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, t.resolutionUnit);
    }
    if (!t.colorMap.empty()) {
        // The three colours lie one after another. For 4 bits n is 16, and the arrays start at 0,
        // 16 and 32. libtiff takes their length from BITSPERSAMPLE, so that field must be set
        // before this one.
        size_t n = t.colorMap.size() / 3;
        TIFFSetField(tif, TIFFTAG_COLORMAP, &t.colorMap[0], &t.colorMap[n], &t.colorMap[2 * n]);
    }
    if (t.tiled) {
        // Tile sides must be multiples of 16. The default 13 x 9 image fits in one tile, which is
        // written as zeros; rows is not used.
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, 16);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, 16);
        std::vector<uint8_t> tile(TIFFTileSize(tif));
        EXPECT_GE(TIFFWriteTile(tif, tile.data(), 0, 0, 0, 0), 0);
    } else {
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, t.rowsPerStrip ? t.rowsPerStrip : t.height);
        std::vector<uint8_t> row(row_bytes(t));
        for (uint32_t y = 0; y < t.height; y++) {
            // libtiff may swap the bytes of 16-bit samples in the buffer it is given. Writing from
            // a copy keeps rows intact for the comparison afterwards and for the next file.
            memcpy(row.data(), &rows[y * row.size()], row.size());
            if (t.separatePlanes) {
                // Each plane gets the start of the same row, so the file's pixels are not those of
                // rows. That is enough for the test that expects this layout to be refused.
                for (uint16_t s = 0; s < t.samples; s++) EXPECT_EQ(TIFFWriteScanline(tif, row.data(), y, s), 1);
            } else {
                EXPECT_EQ(TIFFWriteScanline(tif, row.data(), y, 0), 1);
            }
        }
    }
    // Closing writes the directory and whatever is still buffered, so the file can be read back
    // only after it.
    TIFFClose(tif);
    std::vector<uint8_t> file;
    FILE* f = fopen(path, "rb");
    // c is an int so that the byte 0xFF can be told from EOF.
    for (int c; (c = fgetc(f)) != EOF;) file.push_back((uint8_t)c);
    fclose(f);
    unlink(path);
    return file;
}

// A record that comes back belongs to the caller, who releases it with free_decoded. The status
// can be had even when the result is null.
ImageRecord* decode_tiff_bytes(const std::vector<uint8_t>& file, uint32_t* status = nullptr) {
    DecoderContext ctx = {};
    ImageRecord* record = decode_in_memory(&ctx, decode_tiff_body, file);
    if (status) *status = ctx.status;
    return record;
}

// Pseudo-random bytes that depend on the seed alone. They are taken from bits 16 to 23, as the low
// bits of such a generator repeat quickly.
std::vector<uint8_t> pattern(size_t size, uint32_t seed) {
    std::vector<uint8_t> bytes(size);
    for (uint8_t& b : bytes) b = (uint8_t)((seed = seed * 1103515245u + 12345u) >> 16);
    return bytes;
}

// Each DIB row, read bottom-up, must equal expected(x, y, out) for every pixel.
template <typename Expected>
void expect_pixels(const ImageRecord* record, uint32_t width, uint32_t height, Expected expected) {
    // The sizes are asserted first, since all the pixel addresses below are worked out from them.
    ASSERT_EQ(record->header.biWidth, (int32_t)width);
    ASSERT_EQ(record->header.biHeight, (int32_t)height);
    uint32_t bytes = record->header.biBitCount / 8, stride = dib_stride(width, record->header.biBitCount);
    for (uint32_t y = 0; y < height; y++)
        for (uint32_t x = 0; x < width; x++) {
            // Row 0 of the image is the last one stored: with height 9, y = 0 reads stored row 8.
            const uint8_t* got = record->pixels + (size_t)(height - 1 - y) * stride + x * bytes;
            uint8_t want[3];
            // The callback needs to fill only as many bytes as a pixel has: one for 8-bit records,
            // three for 24-bit ones.
            expected(x, y, want);
            ASSERT_EQ(memcmp(got, want, bytes), 0) << x << "," << y;
        }
}

// The size comes from a alone. The headers are compared first and && stops at a difference, so the
// pixels are reached only when b has the same dimensions. Row padding is part of the comparison.
bool records_equal(const ImageRecord* a, const ImageRecord* b) {
    uint32_t size = dib_stride((uint32_t)a->header.biWidth, a->header.biBitCount) * (uint32_t)a->header.biHeight;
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
    // Big-endian TIFF files start with MM. Without this check two little-endian files would pass
    // the test and prove nothing.
    ASSERT_EQ(bigFile[0], 'M');
    ImageRecord* big = decode_tiff_bytes(bigFile);
    ASSERT_NE(little, nullptr);
    ASSERT_NE(big, nullptr);
    EXPECT_TRUE(records_equal(little, big));
    EXPECT_EQ(little->header.biBitCount, 24);
    EXPECT_EQ(little->sourceBitCount, 24u);
    // The file holds red, green, blue, and the record blue, green, red.
    expect_pixels(little, t.width, t.height, [&](uint32_t x, uint32_t y, uint8_t* out) {
        const uint8_t* in = &rows[y * row_bytes(t) + 3 * x];
        out[0] = in[2], out[1] = in[1], out[2] = in[0];
    });
    free_decoded(little);
    free_decoded(big);
}

TEST(TiffLibtiff, Rgb16KeepsTheHighBytesInBothByteOrders) {
    TiffLayout t;
    t.bits = 16;
    std::vector<uint8_t> rows(row_bytes(t) * t.height);
    // A view into rows, so values set through it are the ones written. The bytes are in the
    // machine's order, and libtiff swaps them if the file needs it.
    uint16_t* samples = (uint16_t*)rows.data();
    for (size_t i = 0; i < rows.size() / 2; i++) samples[i] = (uint16_t)(i * 2654435761u >> 7);
    // Six different bytes in the first pixel, so a low byte or a wrong channel in the result is
    // recognised at once.
    samples[0] = 0x12AB, samples[1] = 0x56CD, samples[2] = 0x9AEF;
    for (bool bigEndian : {false, true}) {
        t.bigEndian = bigEndian;
        ImageRecord* record = decode_tiff_bytes(write_tiff(t, rows));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->sourceBitCount, 48u);
        expect_pixels(record, t.width, t.height, [&](uint32_t x, uint32_t y, uint8_t* out) {
            const uint16_t* in = &samples[(y * t.width + x) * 3];
            out[0] = (uint8_t)(in[2] >> 8), out[1] = (uint8_t)(in[1] >> 8), out[2] = (uint8_t)(in[0] >> 8);
        });
        // The top row is stored last. Its first pixel starts with blue, the high byte of 0x9AEF.
        const uint8_t* topLeft = record->pixels + (t.height - 1) * dib_stride(t.width, 24);
        EXPECT_EQ(topLeft[0], 0x9A);
        EXPECT_EQ(topLeft[1], 0x56);
        EXPECT_EQ(topLeft[2], 0x12);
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
        // Red, green and blue arrays of 2^bits entries each. The multiplication wraps at 16 bits
        // and scatters the values, so the three arrays differ.
        if (c.photometric == PHOTOMETRIC_PALETTE)
            for (uint32_t i = 0; i < 3 * colours; i++) t.colorMap.push_back((uint16_t)(i * 40503u + 0x1357));
        std::vector<uint8_t> rows = pattern(row_bytes(t) * t.height, c.bits);
        ImageRecord* record = decode_tiff_bytes(write_tiff(t, rows));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->header.biBitCount, 8);
        EXPECT_EQ(record->sourceBitCount, c.bits);
        expect_pixels(record, t.width, t.height, [&](uint32_t x, uint32_t y, uint8_t* out) {
            uint32_t bit = x * c.bits;
            // Takes the sample from the high end down. For 4 bits and x = 3, bit is 12: byte 1,
            // shift 8 - 4 - 4 = 0, the low half of that byte.
            out[0] = (uint8_t)(rows[y * row_bytes(t) + bit / 8] >> (8 - c.bits - bit % 8) & (colours - 1));
        });
        // All 256 entries are checked; those past the image's colours must be black.
        for (uint32_t k = 0; k < 256; k++) {
            uint8_t red = 0, green = 0, blue = 0;
            if (k < colours && c.photometric == PHOTOMETRIC_PALETTE) {
                // ColorMap values have 16 bits, and the palette keeps the high byte.
                red = (uint8_t)(t.colorMap[k] >> 8);
                green = (uint8_t)(t.colorMap[colours + k] >> 8);
                blue = (uint8_t)(t.colorMap[2 * colours + k] >> 8);
            } else if (k < colours) {
                // Spreads the levels over 0 to 255: at 4 bits, k = 5 gives 85. For WhiteIsZero the
                // palette is turned round, to 170 here, while the pixel indices stay as stored.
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
        // 9 rows then make three full strips. The rows are the same, so the records have to match.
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
        // A plain function pointer is enough, because the lambdas below capture nothing.
        void (*change)(TiffLayout&);
        uint32_t status;
    } cases[] = {
        {"LZW", [](TiffLayout& t) { t.compression = COMPRESSION_LZW; }, IMG_STATUS_BAD_PARAMETERS},
        {"PackBits", [](TiffLayout& t) { t.compression = COMPRESSION_PACKBITS; }, IMG_STATUS_BAD_PARAMETERS},
        {"RGBA", [](TiffLayout& t) { t.samples = 4; }, IMG_STATUS_BAD_PARAMETERS},
        {"separate planes", [](TiffLayout& t) { t.separatePlanes = true; }, IMG_STATUS_BAD_PARAMETERS},
        {"tiled, without strips", [](TiffLayout& t) { t.tiled = true; }, IMG_STATUS_BAD_FORMAT},
    };
    for (const Case& c : cases) {
        // A fresh layout for each case, so that one change is in force at a time and the refusal
        // can be put down to it.
        TiffLayout t;
        c.change(t);
        uint32_t status = 0;
        // The row size is computed after the change, so the RGBA case writes 52 bytes a row
        // instead of 39.
        EXPECT_EQ(decode_tiff_bytes(write_tiff(t, pattern(row_bytes(t) * t.height, 2)), &status), nullptr) << c.name;
        EXPECT_EQ(status, c.status) << c.name;
    }
}
