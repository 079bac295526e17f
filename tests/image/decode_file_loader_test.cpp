// The in-memory decoding of the decode tool against the loader on the same files.
#include <gtest/gtest.h>
#include "base/heap.h"
#include "support/bmp_fixture.h"
#include "support/gif_writer.h"
#include "support/png_bytes.h"
#include "image/decode_file.h"
#include "image/image_loader.h"
#include "support/temp_folder.h"

// Takes one set of bytes down two paths, as a file through load_image and straight from memory
// through decode_image_bytes, and expects equal headers, palettes and pixels. The cases cover an
// 8-bit palette, alpha and a frame smaller than its screen.
TEST(DecodeFileAgainstLoader, SameRecordAsLoadImage) {
    BmpFixture palette;
    palette.width = 5;
    palette.height = 3;
    palette.bits = 8;
    for (uint32_t i = 0; i < 256; ++i) palette.table.push_back(0x010203u * i);
    palette.pixels = {1, 2, 3, 4, 5, 250, 251, 252, 253, 254, 7, 8, 9, 10, 11};
    // The leading 0 is the row's filter type (none). The three RGBA pixels after it have alpha
    // 255, 0 and 128: opaque, fully transparent and about half.
    Bytes rgbaRow = {0, 10, 20, 30, 255, 40, 50, 60, 0, 70, 80, 90, 128};
    Bytes gif = GifWriter()
                    .screen(3, 2, {0x000000, 0xFF8000, 0x0080FF, 0xFFFFFF}, 1)
                    .graphic_control(true, 2)
                    .image(1, 0, 2, 2, {}, false, 2, lzw_root_codes({0, 2, 3, 1}, 2))
                    .trailer()
                    .bytes;
    struct Case {
        const wchar_t* name;
        const char* label;
        Bytes bytes;
    } cases[] = {
        {L"palette.bmp", "8-bit BMP", build_bmp(palette)},
        {L"alpha.png", "RGBA PNG with a background",
         PngBytes().ihdr(3, 1, 8, 6).chunk("bKGD", {0, 1, 0, 2, 0, 3}).idat(rgbaRow).iend().bytes},
        {L"screen.gif", "GIF frame with transparency on a larger screen", gif},
    };
    TempFolder dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        WideString path = {};
        assign(&path, dir.write(c.name, c.bytes).c_str());
        // Drops the previous case's image, so the comparison below cannot be met by leftover
        // pixels.
        release_current_image();
        ASSERT_TRUE(load_image(&path));
        free_wide_string(&path);
        ImageFormat format;
        uint32_t status;
        ImageRecord* record = decode_image_bytes(c.bytes.data(), c.bytes.size(), &format, &status);
        ASSERT_NE(record, nullptr);
        const BITMAPINFOHEADER& h = record->header;
        EXPECT_EQ(memcmp(&h, &currentImageInfo.bmiHeader, sizeof h), 0);
        // A 24-bit load leaves the published palette as it was, so after the first case bmiColors
        // may still hold older colours. The palettes are compared for 8-bit images alone.
        if (h.biBitCount == 8) {
            EXPECT_EQ(memcmp(record->palette, currentImageInfo.bmiColors, sizeof record->palette), 0);
        }
        // Counts whole padded rows: the 5-pixel 8-bit BMP has a stride of 8, so 8 * 3 = 24 bytes
        // are compared, padding included.
        size_t bytes = (size_t)dib_stride((uint32_t)h.biWidth, h.biBitCount) * (uint32_t)h.biHeight;
        EXPECT_EQ(memcmp(record->pixels, currentImagePixels, bytes), 0);
        release_decoded_image(record);
    }
    release_current_image();
}
