/*
 * Runs complete image files, built in memory, through decode_image_bytes and checks the format,
 * status and record that come back. The helpers make the bytes, a Decoded object runs the decoder
 * once and holds the result, and the tests read its members. A refused file is expected to give a
 * null record, so the tests look at the status or the pointer before they read header fields or
 * pixels.
 */
#include <gtest/gtest.h>
#include <string>
#include "support/bmp_fixture.h"
#include "support/bomb_files.h"
#include "support/gif_writer.h"
#include "support/jpeg_test_support.h"
#include "support/png_bytes.h"
#include "image/decode_file.h"

namespace {

// Owns the record from one decode and releases it on leaving scope, on early test exits too.
// Copying is deleted because two copies would release the same record.
struct Decoded {
    ImageFormat format = FMT_OTHER;
    uint32_t status = 0;
    ImageRecord* record = nullptr;
    // Several tests pass a temporary that is gone once construction ends and read the pixels
    // afterwards, so the record must not point into the input bytes.
    explicit Decoded(const Bytes& bytes) { record = decode_image_bytes(bytes.data(), bytes.size(), &format, &status); }
    Decoded(const Decoded&) = delete;
    ~Decoded() { release_decoded_image(record); }
};

// RGBA 2 x 1: an opaque blue pixel, then a fully transparent green one.
PngBytes rgba_with_transparent_pixel() {
    // Stops after IHDR so that a caller can put a bKGD chunk before IDAT, the order PNG requires.
    // Depth 8 with colour type 6 means four bytes a pixel.
    PngBytes png;
    png.ihdr(2, 1, 8, 6);
    return png;
}
// The leading 0 is the row's PNG filter type (none); two RGBA pixels follow.
const Bytes RGBA_ROW = {0, 0, 0, 255, 255, 0, 255, 0, 0};

Bytes gif_2x1() {
    // Pixel indices 1 and 0 give white, then black. GIF codes start at a root size of 2 even for
    // two colours, yet the source depth expected below is 1.
    return GifWriter()
        .screen(2, 1, {0x000000, 0xFFFFFF}, 0)
        .image(0, 0, 2, 1, {}, false, 2, lzw_root_codes({1, 0}, 2))
        .trailer()
        .bytes;
}

// 64-bit FNV-1a: the xor comes before the multiplication, and the product wraps modulo 2^64.
uint64_t fnv1a_of(const Bytes& bytes) {
    uint64_t hash = 0xCBF29CE484222325ull;
    for (uint8_t b : bytes) hash = (hash ^ b) * 0x100000001B3ull;
    return hash;
}

}  // namespace

TEST(DecodeFile, DispatchesOnTheSignatureLikeTheLoader) {
    BmpFixture palette;
    palette.width = 3;
    palette.bits = 8;
    palette.table.assign(256, 0x123456);
    Bytes bmpHeaderOnly = build_bmp(palette);
    // 14 bytes of file header and 40 of info header remain, so the headers parse but the palette
    // and the row are missing.
    bmpHeaderOnly.resize(54);
    // A little-endian TIFF header whose directory offset is 0x7FFFFFFF in a 10-byte file. The
    // format is still reported as TIFF because the signature decides it before decoding fails.
    Bytes tiffBroken = {'I', 'I', 0x2A, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0};
    Bytes jpeg = write_jpeg(photo_like_samples(8, 8, 3, 1), 8, 8, JCS_RGB, 3, JpegWriteOptions());
    Bytes riff = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P'};
    // The 7-byte case begins with BM yet counts as unreadable, so length is tested before
    // signature. The stored depth may differ from the source's: the GIF is kept at 8 bits for a
    // 1-bit source, and the RGBA PNG counts as 24 in both.
    struct Case {
        const char* name;
        Bytes bytes;
        ImageFormat format;
        uint32_t status;  // IMG_STATUS_OK: decoded
        int32_t width, height;
        uint16_t bits;
        uint32_t sourceBits;
    } cases[] = {
        {"8-bit BMP", build_bmp(palette), FMT_BMP, IMG_STATUS_OK, 3, 1, 8, 8},
        {"RGBA PNG", rgba_with_transparent_pixel().idat(RGBA_ROW).iend().bytes, FMT_PNG, IMG_STATUS_OK, 2, 1, 24, 24},
        {"GIF", gif_2x1(), FMT_GIF, IMG_STATUS_OK, 2, 1, 8, 1},
        {"JPEG", jpeg, FMT_JPEG, IMG_STATUS_OK, 8, 8, 24, 24},
        {"BMP cut after its headers", bmpHeaderOnly, FMT_BMP, IMG_STATUS_SHORT_DATA, 0, 0, 0, 0},
        {"TIFF with its directory past the end", tiffBroken, FMT_TIFF, IMG_STATUS_BAD_FORMAT, 0, 0, 0, 0},
        {"no built-in format", riff, FMT_OTHER, IMG_STATUS_BAD_FORMAT, 0, 0, 0, 0},
        {"7 bytes", {'B', 'M', 0, 0, 0, 0, 0}, FMT_UNREADABLE, IMG_STATUS_SHORT_DATA, 0, 0, 0, 0},
        {"empty", {}, FMT_UNREADABLE, IMG_STATUS_SHORT_DATA, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Decoded d(c.bytes);
        EXPECT_EQ(d.format, c.format);
        EXPECT_EQ(d.status, c.status);
        // Refused files end here, so the zero sizes and depths in their table rows are never
        // compared.
        if (c.status != IMG_STATUS_OK) {
            EXPECT_EQ(d.record, nullptr);
            continue;
        }
        ASSERT_NE(d.record, nullptr);
        EXPECT_EQ(d.record->sourceFormat, (uint32_t)c.format);
        EXPECT_EQ(d.record->header.biWidth, c.width);
        EXPECT_EQ(d.record->header.biHeight, c.height);
        EXPECT_EQ(d.record->header.biBitCount, c.bits);
        EXPECT_EQ(d.record->sourceBitCount, c.sourceBits);
        EXPECT_EQ(d.record->fileSize, (uint32_t)c.bytes.size());
    }
}

TEST(DecodeFile, CompositesOntoTheFileBackgroundOrWhite) {
    Decoded white(rgba_with_transparent_pixel().idat(RGBA_ROW).iend().bytes);
    // For this colour type bKGD holds three 16-bit big-endian samples, so 0, 255 is red at 255
    // with green and blue 0.
    Decoded red(rgba_with_transparent_pixel().chunk("bKGD", {0, 255, 0, 0, 0, 0}).idat(RGBA_ROW).iend().bytes);
    ASSERT_NE(white.record, nullptr);
    ASSERT_NE(red.record, nullptr);
    // Stored pixels are in BGR order: 255, 0, 0 is blue. The transparent pixel's own green must
    // leave no trace.
    const uint8_t opaqueBlue[3] = {255, 0, 0}, onWhite[3] = {255, 255, 255}, onRed[3] = {0, 0, 255};
    EXPECT_EQ(memcmp(white.record->pixels, opaqueBlue, 3), 0);
    EXPECT_EQ(memcmp(white.record->pixels + 3, onWhite, 3), 0);
    EXPECT_EQ(memcmp(red.record->pixels + 3, onRed, 3), 0);
}

TEST(DecodeFile, HashIsOverTopDownRgbWhateverTheStorage) {
    // The same 3 x 2 picture stored as 24 bits and as 8-bit indices.
    const uint32_t topRow[3] = {0xFF0000, 0x00FF00, 0x0000FF}, bottomRow[3] = {0x102030, 0x405060, 0x708090};
    BmpFixture rgb;
    rgb.width = 3;
    rgb.height = 2;
    // BMP rows run bottom-up, so the bottom row goes in first, while the expected hash starts with
    // the top row.
    rgb.pixels = {bottomRow[0], bottomRow[1], bottomRow[2], topRow[0], topRow[1], topRow[2]};
    BmpFixture indexed = rgb;
    indexed.bits = 8;
    indexed.table.assign(256, 0);
    for (uint32_t i = 0; i < 6; ++i) {
        // Indices 10 to 15 stand for the six colours, so a hash over raw indices could not match.
        // Rows of 9 and 3 bytes are padded to 12 and 4, and that padding must stay out of the hash
        // as well.
        indexed.table[10 + i] = rgb.pixels[i];
        indexed.pixels[i] = 10 + i;
    }
    Bytes expected;
    for (const uint32_t* row : {topRow, bottomRow})
        for (int x = 0; x < 3; ++x)
            expected.insert(expected.end(), {(uint8_t)(row[x] >> 16), (uint8_t)(row[x] >> 8), (uint8_t)row[x]});
    Decoded a(build_bmp(rgb)), b(build_bmp(indexed));
    ASSERT_NE(a.record, nullptr);
    ASSERT_NE(b.record, nullptr);
    // Were the indexed file expanded to 24 bits on loading, the comparison would no longer cover
    // palette lookup.
    ASSERT_EQ(b.record->header.biBitCount, 8);
    EXPECT_EQ(image_pixel_hash(a.record), fnv1a_of(expected));
    EXPECT_EQ(image_pixel_hash(b.record), fnv1a_of(expected));
}

// A header claiming more pixels than its few bytes can fill, or a bitmap past
// 2 GiB at 24 bits, is refused (a BMP's missing rows are, as ever, short data).
TEST(DecodeFile, ClaimedSizesTheDataCannotFillAreRefused) {
    for (const bombs::Bomb& bomb : bombs::every_format()) {
        Decoded decoded(bomb.bytes);
        // The size limit is tested first, so a BMP past it is expected to be too large rather than
        // short of data.
        uint32_t expected = bomb.pastTheLimit             ? IMG_STATUS_TOO_LARGE
                            : decoded.format == FMT_BMP ? IMG_STATUS_SHORT_DATA
                                                        : IMG_STATUS_BAD_PARAMETERS;
        EXPECT_EQ(decoded.record, nullptr) << testing::PrintToString(std::wstring(bomb.name));
        EXPECT_EQ(decoded.status, expected) << testing::PrintToString(std::wstring(bomb.name));
    }
}
