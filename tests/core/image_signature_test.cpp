/*
 * Feeds fixed bytes and paths to the two ways of telling an image format, by signature and by file
 * extension, and checks the widening of palette pixels to 24 bits. The first two tests are tables
 * of inputs with near misses beside the matches. The palette test owns the buffers it gets back
 * and releases them with pixels_free.
 */
#include <gtest/gtest.h>
#include "image/image_signature.h"
#include "image/palette_expand.h"
#include "base/heap.h"

TEST(ImageSignature, FirstBytesNameTheFormat) {
    struct Case {
        uint8_t bytes[8];
        ImageFormat format;
    } cases[] = {
        {{'B', 'M', 0, 0, 0, 0, 0, 0}, FMT_BMP},
        {{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, FMT_PNG},
        {{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x00}, FMT_OTHER},
        {{0xFF, 0xD8, 0xFF, 0xE0, 0, 0, 0, 0}, FMT_JPEG},
        {{'I', 'I', 0x2A, 0x00, 8, 0, 0, 0}, FMT_TIFF},
        {{'I', 'I', 0x2A, 0x55, 8, 0, 0, 0}, FMT_TIFF},  // byte 3 is not looked at
        {{'I', 'I', 0x00, 0x2A, 0, 0, 0, 8}, FMT_OTHER},
        {{'M', 'M', 0x00, 0x2A, 0, 0, 0, 8}, FMT_TIFF},
        {{'M', 'M', 0x2A, 0x00, 0, 0, 0, 8}, FMT_OTHER},
        {{'G', 'I', 'F', '8', '9', 'a', 0, 0}, FMT_GIF},
        {{'G', 'I', 'F', 'x', 'x', 'x', 0, 0}, FMT_GIF},  // the GIF decoder checks the version
        {{'G', 'I', 'X', '8', '9', 'a', 0, 0}, FMT_OTHER},
        {{'R', 'I', 'F', 'F', 0, 0, 0, 0}, FMT_OTHER},
    };
    for (const Case& c : cases)
        EXPECT_EQ(classify_signature(c.bytes), c.format) << (int)c.bytes[0] << " " << (int)c.bytes[1];
}

// Only the text after the last dot of the file name counts, so a dot in a folder name gives no
// format. Matching ignores ASCII case and needs the whole extension: jpe and jpeg match, jp and
// jpegx do not.
TEST(ImageSignature, ExtensionNamesTheFormat) {
    struct Case {
        const wchar_t* path;
        ImageFormat format;
    } cases[] = {
        {L"C:\\pictures\\a.jpg", FMT_JPEG},
        {L"a.png", FMT_PNG},
        {L"a.gif", FMT_GIF},
        {L"a.bmp", FMT_BMP},
        {L"a.tif", FMT_TIFF},
        {L"C:\\x\\A.TIFF", FMT_TIFF},
        {L"photo.JpE", FMT_JPEG},
        {L"photo.jpeg", FMT_JPEG},
        {L"photo.jpegx", FMT_OTHER},
        {L"C:\\folder.jpg\\file", FMT_OTHER},
        {L"name.", FMT_OTHER},
        {L"noextension", FMT_OTHER},
        {L"", FMT_OTHER},
        {L".bmp", FMT_BMP},
        {L"a.jp", FMT_OTHER},
        {L"archive.png.zip", FMT_OTHER},
        {L"a.t\u0130f", FMT_OTHER},  // only ASCII letters fold
    };
    for (const Case& c : cases) EXPECT_EQ(image_type_from_extension(c.path), c.format) << c.path;
}

TEST(PaletteExpand, OnePixelGetsAPaddedRowOfItsColour) {
    RGBQUAD palette[256] = {};
    // RGBQUAD starts with blue, so 10, 20, 30 is already the byte order of a 24-bit pixel; the
    // fourth byte, 99, must not reach the output.
    palette[7] = {10, 20, 30, 99};
    uint8_t pixels[4 + 4] = {7};
    uint8_t* wide = expand_palette_to_24bit(palette, pixels, 1, 1);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide[0], 10);
    EXPECT_EQ(wide[1], 20);
    EXPECT_EQ(wide[2], 30);
    EXPECT_EQ(wide[3], 0);  // padding up to the 4-byte stride
    pixels_free(wide);

    uint8_t rows[8 * 2] = {0, 1, 2, 7, 7, 0, 0, 0, 7, 2, 1, 0, 7, 0, 0, 0};  // 5 x 2, stride 8
    palette[1] = {1, 2, 3, 0};
    palette[2] = {4, 5, 6, 0};
    wide = expand_palette_to_24bit(palette, rows, 5, 2);
    ASSERT_NE(wide, nullptr);
    const uint8_t* second = wide + 16;  // 24-bit stride of width 5
    EXPECT_EQ(second[3], 4);            // index 2
    EXPECT_EQ(second[12 + 2], 30);      // index 7 at x = 4
    pixels_free(wide);

    // The refusal has to come before any pixel is read, since rows holds just 16 bytes.
    EXPECT_EQ(expand_palette_to_24bit(palette, rows, 0x60000000, 1), nullptr);
}
