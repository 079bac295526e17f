/*
 * Builds small PNG, BMP, TIFF, GIF and JPEG byte sequences in memory, writes them to a temporary
 * folder and checks how they are recognised, decoded and published as the current image. The load
 * helper hands a path to load_image, and the outcome is read from the globals currentImageInfo and
 * currentImagePixels. Those globals outlive a single test, so the tests that load through them
 * release the current image at their start and after their last check of it. Other checks go
 * straight to detection, file mapping, decoding, the reduced preview and the size reader.
 */
#include <gtest/gtest.h>
#include <zlib.h>
#include "base/heap.h"
#include "base/settings.h"
#include "support/bmp_fixture.h"
#include "image/image_loader.h"
#include "image/image_size.h"
#include "support/exif_bytes.h"
#include "support/jpeg_test_support.h"
#include "support/temp_folder.h"

namespace {

std::vector<uint8_t> bytes_of(std::initializer_list<int> values) {
    std::vector<uint8_t> out;
    for (int v : values) out.push_back((uint8_t)v);
    return out;
}

void put_be32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 3; i >= 0; --i) out.push_back((uint8_t)(v >> (8 * i)));
}

// The length field counts the data alone, while the CRC covers type and data, so start is taken
// after the length has been written. An empty chunk such as IEND gets length 0 and a CRC over its
// four type bytes.
void png_chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    put_be32(out, (uint32_t)data.size());
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put_be32(out, (uint32_t)crc32(0, out.data() + start, (uInt)(out.size() - start)));
}

// A 1 x 1 RGB PNG of the given colour.
std::vector<uint8_t> one_pixel_png(uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> out = bytes_of({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A});
    std::vector<uint8_t> ihdr;
    put_be32(ihdr, 1);
    put_be32(ihdr, 1);
    // Bit depth 8 and colour type 2 (RGB), then compression, filter and interlace methods, all 0.
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
    png_chunk(out, "IHDR", ihdr);
    // In a PNG each scanline begins with a filter byte; 0 means the three samples that follow are
    // stored unfiltered.
    uint8_t raw[4] = {0, r, g, b};
    // compressBound gives the worst case; compress then overwrites size with the length it really
    // used, and the resize cuts the buffer to that so no stray bytes enter the chunk.
    uLongf size = compressBound(sizeof raw);
    std::vector<uint8_t> idat(size);
    compress(idat.data(), &size, raw, sizeof raw);
    idat.resize(size);
    png_chunk(out, "IDAT", idat);
    png_chunk(out, "IEND", {});
    return out;
}

// The colour is written as 0xRRGGBB: 0x112233 comes back with rgbRed 0x11. The other 255 table
// entries stay 0, so a decoder that looks up the wrong index gives black instead of the expected
// colour.
std::vector<uint8_t> palette_bmp_1x1(uint8_t index, uint32_t colour) {
    BmpFixture f;
    f.bits = 8;
    f.table.assign(256, 0);
    f.table[index] = colour;
    f.pixels = {index};
    return build_bmp(f);
}

// The string is freed whether or not the load succeeds, so callers can wrap this in either kind of
// expectation.
bool load(const std::wstring& path) {
    WideString s = {};
    assign(&s, path.c_str());
    bool loaded = load_image(&s);
    free_wide_string(&s);
    return loaded;
}

}  // namespace

// Eight bytes are enough to be classified, and a shorter file is unreadable rather than of another
// format: seven.png holds the PNG signature without its last byte. For TIFF, the big-endian mark
// needs 0 before 0x2A, whereas the little-endian one is accepted with 0x77 after it.
TEST(ImageLoader, SignatureDecidesNotTheName) {
    TempFolder dir;
    struct Case {
        const wchar_t* name;
        std::vector<uint8_t> bytes;
        ImageFormat format;
    } cases[] = {
        {L"bitmap.jpg", bytes_of({'B', 'M', 1, 2, 3, 4, 5, 6}), FMT_BMP},
        {L"picture.bmp", bytes_of({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0}), FMT_PNG},
        {L"seven.png", bytes_of({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A}), FMT_UNREADABLE},
        {L"empty.bmp", {}, FMT_UNREADABLE},
        {L"motorola.tif", bytes_of({'M', 'M', 0, 0x2A, 0, 0, 0, 8}), FMT_TIFF},
        {L"swapped.tif", bytes_of({'M', 'M', 0x2A, 0, 0, 0, 0, 8}), FMT_OTHER},
        {L"intel.tif", bytes_of({'I', 'I', 0x2A, 0x77, 8, 0, 0, 0}), FMT_TIFF},
        {L"anim.gif", bytes_of({'G', 'I', 'F', '8', '7', 'a', 1, 0}), FMT_GIF},
        {L"photo.jpg", bytes_of({0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F'}), FMT_JPEG},
        {L"text.bmp", bytes_of({'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o'}), FMT_OTHER},
    };
    for (const Case& c : cases) EXPECT_EQ(detect_image_type(dir.write(c.name, c.bytes).c_str()), c.format) << c.name;
    EXPECT_EQ(detect_image_type(dir.file(L"missing.bmp").c_str()), FMT_UNREADABLE);
}

TEST(ImageLoader, LoadsAndPublishesByFormat) {
    TempFolder dir;
    release_current_image();

    // An 8-bit BMP named .jpg: header and palette published.
    ASSERT_TRUE(load(dir.write(L"palette.jpg", palette_bmp_1x1(9, 0x112233))));
    EXPECT_EQ(currentImageInfo.bmiHeader.biBitCount, 8);
    EXPECT_EQ(currentImageInfo.bmiHeader.biWidth, 1);
    ASSERT_NE(currentImagePixels, nullptr);
    EXPECT_EQ(currentImagePixels[0], 9);
    EXPECT_EQ(currentImageInfo.bmiColors[9].rgbRed, 0x11);

    // Widening the 1 x 1 8-bit image: a 4-byte row with the palette colour.
    ASSERT_TRUE(ensure_current_image_24bit());
    EXPECT_EQ(currentImageInfo.bmiHeader.biBitCount, 24);
    // Pixels are stored blue first, so colour 0x112233 becomes 33 22 11. One pixel takes 3 bytes,
    // rounded up to a row of 4, and the padding byte must be 0.
    EXPECT_EQ(currentImagePixels[0], 0x33);
    EXPECT_EQ(currentImagePixels[1], 0x22);
    EXPECT_EQ(currentImagePixels[2], 0x11);
    EXPECT_EQ(currentImagePixels[3], 0);
    EXPECT_TRUE(ensure_current_image_24bit());  // already 24 bits
    release_current_image();

    // A PNG named .bmp goes to the PNG decoder; a 24-bit image leaves the
    // palette part of the current image as it was.
    ASSERT_TRUE(load(dir.write(L"really_png.bmp", one_pixel_png(200, 100, 50))));
    EXPECT_EQ(currentImageInfo.bmiHeader.biBitCount, 24);
    EXPECT_EQ(currentImagePixels[0], 50);
    EXPECT_EQ(currentImagePixels[1], 100);
    EXPECT_EQ(currentImagePixels[2], 200);
    // Entry 9 still comes from the 8-bit image loaded first, so neither the release nor the 24-bit
    // load has cleared it.
    EXPECT_EQ(currentImageInfo.bmiColors[9].rgbRed, 0x11);
    release_current_image();
}

TEST(ImageLoader, FailuresLeaveTheCurrentImage) {
    TempFolder dir;
    release_current_image();
    ASSERT_TRUE(load(dir.write(L"kept.bmp", palette_bmp_1x1(3, 0xABCDEF))));
    // The pointer shows whether the pixel buffer was replaced, and the copy of the header and
    // palette is compared byte by byte after each failed load.
    uint8_t* kept = currentImagePixels;
    BitmapInfo256 keptInfo = currentImageInfo;

    BmpFixture topDown;
    // A negative height marks a top-down bitmap, which load_image has to refuse.
    topDown.height = -1;
    const struct {
        const wchar_t* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {L"seven.bmp", bytes_of({'B', 'M', 0, 0, 0, 0, 0})},
        {L"empty.bmp", {}},
        {L"signature_only.png", bytes_of({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0})},
        {L"top_down.bmp", build_bmp(topDown)},
        {L"other.xyz", bytes_of({'R', 'I', 'F', 'F', 1, 2, 3, 4, 5, 6})},
    };
    assign(&pluginFolder, L"");
    for (const auto& c : cases) {
        EXPECT_FALSE(load(dir.write(c.name, c.bytes))) << c.name;
        EXPECT_EQ(currentImagePixels, kept) << c.name;
        EXPECT_EQ(memcmp(&currentImageInfo, &keptInfo, sizeof keptInfo), 0) << c.name;
    }
    EXPECT_FALSE(load(dir.file(L"missing.bmp")));
    // A plug-in folder that exists: the fallback is asked and finds nothing.
    assign(&pluginFolder, dir.path.c_str());
    EXPECT_FALSE(load(dir.write(L"other2.xyz", bytes_of({'R', 'I', 'F', 'F', 1, 2, 3, 4}))));
    assign(&pluginFolder, L"");
    EXPECT_EQ(currentImagePixels, kept);
    release_current_image();
}

TEST(ImageLoader, OpeningRefusesEmptyFiles) {
    TempFolder dir;
    DecoderContext ctx = {};
    MappedImageFile mapped;
    std::wstring empty = dir.write(L"empty.bmp", {});
    EXPECT_EQ(open_and_map_image_file(&mapped, &ctx, empty.c_str()), 0u);
    EXPECT_EQ(ctx.status, IMG_STATUS_SHORT_DATA);
    EXPECT_EQ(mapped.file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(mapped.view, nullptr);
    EXPECT_TRUE(DeleteFileW(empty.c_str()));  // not left open

    std::vector<uint8_t> bytes = palette_bmp_1x1(1, 0);
    std::wstring one = dir.write(L"one.bmp", bytes);
    ImageRecord* record = decode_image_file(FMT_BMP, one.c_str());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->fileSize, bytes.size());
    EXPECT_NE(record->lastWriteTime.dwHighDateTime, 0u);
    EXPECT_TRUE(DeleteFileW(one.c_str()));  // neither open nor mapped any more
    // The pixels are a separate allocation reached through the record, so they are freed before
    // it.
    pixels_free(record->pixels);
    heap_free(record);
}

// A phone photo stored sideways (160 x 80, Exif: turn right) is upright
// wherever it is shown: the current image, the reduced preview and its size
// text, and the size the minimum-size filter reads.
TEST(ImageLoader, ExifOrientationTurnsEveryView) {
    const int width = 160, height = 80;
    // Flat quarters: red top left, green top right, blue bottom left, white bottom right.
    const uint8_t colours[4][3] = {{240, 20, 20}, {20, 220, 30}, {20, 30, 230}, {250, 250, 250}};
    std::vector<uint8_t> samples((size_t)width * height * 3);
    // The quarter number is 1 for the right half plus 2 for the lower half: x = 100, y = 10 gives
    // 1 (green), and x = 10, y = 60 gives 2 (blue).
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            memcpy(&samples[((size_t)y * width + x) * 3], colours[(x >= width / 2) + 2 * (y >= height / 2)], 3);
    TempFolder dir;
    std::wstring path = dir.write(
        L"sideways.jpg", with_app1(write_jpeg(samples, width, height, JCS_RGB, 3, {}), exif_with_orientation(6)));
    // Shown turned right: the stored bottom left (blue) at the top left, the
    // stored top left (red) at the top right.
    auto expect_turned = [&](const BITMAPINFOHEADER& h, const uint8_t* pixels, const char* view) {
        // A failed ASSERT leaves only this lambda, not the test that called it. The ratio also
        // fixes the direction of the turn: 160 x 80 must have become twice as high as wide.
        ASSERT_EQ(h.biWidth * 2, h.biHeight) << view;
        uint32_t stride = dib_stride((uint32_t)h.biWidth, 24);
        // Rows are stored bottom-up, so the top row shown is the last in memory: with height 160,
        // y = 40 is found in row 119.
        auto shown = [&](int x, int y) { return pixels + (size_t)(h.biHeight - 1 - y) * stride + 3 * x; };
        // Sampling the middle of each quarter keeps clear of the borders, where JPEG compression
        // and scaling mix neighbouring colours.
        const int quarter[4][2] = {{h.biWidth / 4, h.biHeight / 4},
                                   {3 * h.biWidth / 4, h.biHeight / 4},
                                   {h.biWidth / 4, 3 * h.biHeight / 4},
                                   {3 * h.biWidth / 4, 3 * h.biHeight / 4}};
        // Which stored quarter should appear at the shown top left, top right, bottom left and
        // bottom right: blue, red, white, green.
        const int stored[4] = {2, 0, 3, 1};
        for (int q = 0; q < 4; q++) {
            const uint8_t* p = shown(quarter[q][0], quarter[q][1]);
            // The sample order in memory is blue, green, red, hence p[2] against colour component
            // 0. The tolerance of 8 is there because JPEG does not keep exact values.
            EXPECT_NEAR(p[2], colours[stored[q]][0], 8) << view << " quarter " << q;
            EXPECT_NEAR(p[1], colours[stored[q]][1], 8) << view << " quarter " << q;
            EXPECT_NEAR(p[0], colours[stored[q]][2], 8) << view << " quarter " << q;
        }
    };

    release_current_image();
    ASSERT_TRUE(load(path));
    expect_turned(currentImageInfo.bmiHeader, currentImagePixels, "current image");
    EXPECT_EQ(currentImageInfo.bmiHeader.biWidth, 80);
    release_current_image();

    WideString s = {};
    assign(&s, path.c_str());
    BitmapInfo256 previewInfo = {};
    uint8_t* previewPixels = nullptr;
    int32_t previewWidth = 0, previewHeight = 0;
    // A quarter of the shown size still covers it.
    ASSERT_TRUE(load_preview_image(&s, 20, 40, &previewInfo, &previewPixels, &previewWidth, &previewHeight));
    free_wide_string(&s);
    // The reported size is that of the whole upright picture, 80 x 160, although the pixels
    // returned are only 20 wide.
    EXPECT_EQ(previewWidth, 80);
    EXPECT_EQ(previewHeight, 160);
    EXPECT_EQ(previewInfo.bmiHeader.biWidth, 20);
    expect_turned(previewInfo.bmiHeader, previewPixels, "preview");
    pixels_free(previewPixels);

    int32_t shownWidth, shownHeight;
    EXPECT_EQ(read_image_size(path.c_str(), &shownWidth, &shownHeight), FMT_JPEG);
    EXPECT_EQ(shownWidth, 80);
    EXPECT_EQ(shownHeight, 160);
}
