// The JPEG decoder against libjpeg-turbo's own decoding of files written by
// libjpeg-turbo's compressor in memory.
#include <gtest/gtest.h>
#include <string.h>
#include "support/decode_in_memory.h"
#include "support/exif_bytes.h"
#include "image/decode_file.h"
#include "image/orientation.h"
#include "support/jpeg_test_support.h"
#include "image/jpeg_block_means.h"

namespace {

ImageRecord* decode_jpeg_bytes(const std::vector<uint8_t>& file, uint32_t* status = nullptr) {
    JpegDecoderContext ctx = {};
    ImageRecord* record = decode_in_memory(&ctx, decode_jpeg_body, file);
    if (status) *status = ctx.status;
    return record;
}

const uint8_t* bottom_up_row(const ImageRecord* record, int y) {
    uint32_t stride = dib_stride((uint32_t)record->header.biWidth, record->header.biBitCount);
    return record->pixels + (size_t)(record->header.biHeight - 1 - y) * stride;
}

// Every row of the record equals the reference row, bottom-up.
void expect_rows_equal(const ImageRecord* record, const JpegReference& reference) {
    ASSERT_EQ(record->header.biWidth, reference.width);
    ASSERT_EQ(record->header.biHeight, reference.height);
    size_t rowBytes = (size_t)reference.width * reference.components;
    for (int y = 0; y < reference.height; y++)
        ASSERT_EQ(memcmp(bottom_up_row(record, y), &reference.rows[y * rowBytes], rowBytes), 0) << "row " << y;
}

// Offset of the first segment with this marker among those before the scan data.
size_t find_marker(const std::vector<uint8_t>& file, uint8_t marker) {
    size_t at = 2;
    while (at + 4 <= file.size() && file[at + 1] != marker) at += 2 + (file[at + 2] << 8 | file[at + 3]);
    EXPECT_LT(at + 4, file.size());
    return at;
}

}  // namespace

TEST(JpegDecoder, GrayBecomesEightBitsWithRamp) {
    const int width = 37, height = 21;  // rows padded to 40 bytes
    std::vector<uint8_t> file =
        write_jpeg(photo_like_samples(width, height, 1, 1), width, height, JCS_GRAYSCALE, 1, {});
    ImageRecord* record = decode_jpeg_bytes(file);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->header.biBitCount, 8);
    EXPECT_EQ(record->sourceBitCount, 8u);
    EXPECT_EQ(record->sourceFormat, (uint32_t)FMT_JPEG);
    for (int i = 0; i < 256; i++) {
        const RGBQUAD& entry = record->palette[i];
        ASSERT_TRUE(entry.rgbBlue == i && entry.rgbGreen == i && entry.rgbRed == i && entry.rgbReserved == 0) << i;
    }
    expect_rows_equal(record, read_jpeg_reference(file, JCS_GRAYSCALE));
    free_decoded(record);
}

// Baseline, progressive and restart-marker files, with and without chroma
// subsampling, all decode exactly as libjpeg-turbo's BGR output.
TEST(JpegDecoder, ColourEqualsLibraryBgrDecoding) {
    struct Case {
        const char* name;
        int width, height, quality;
        bool progressive;
        unsigned restartInterval;
    } cases[] = {
        {"baseline", 45, 31, 90, false, 0},
        {"baseline full chroma", 16, 16, 100, false, 0},
        {"progressive", 61, 40, 85, true, 0},
        {"restart every MCU", 50, 33, 90, false, 1},
        {"progressive with restarts", 33, 50, 75, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JpegWriteOptions options;
        options.quality = c.quality;
        options.progressive = c.progressive;
        options.restartInterval = c.restartInterval;
        std::vector<uint8_t> file =
            write_jpeg(photo_like_samples(c.width, c.height, 3, 7), c.width, c.height, JCS_RGB, 3, options);
        ImageRecord* record = decode_jpeg_bytes(file);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->header.biBitCount, 24);
        EXPECT_EQ(record->sourceBitCount, 24u);
        expect_rows_equal(record, read_jpeg_reference(file, JCS_EXT_BGR));
        free_decoded(record);
    }
}

// Four-component files carry Adobe's inverted values: K 255 is no black ink,
// K 0 full black, so red = C x K / 255 and so on.
TEST(JpegDecoder, FourComponentsGoThroughTheKeyChannel) {
    struct Quadrant {
        uint8_t cmyk[4];
        uint8_t red, green, blue;
    } quadrants[4] = {
        {{255, 0, 255, 255}, 255, 0, 255},
        {{200, 100, 50, 0}, 0, 0, 0},
        {{255, 255, 255, 128}, 128, 128, 128},
        {{0, 255, 51, 255}, 0, 255, 51},
    };
    const int size = 32;  // four 16 x 16 quadrants: whole MCUs even with subsampled chroma
    std::vector<uint8_t> samples(size * size * 4);
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) memcpy(&samples[(y * size + x) * 4], quadrants[(y / 16) * 2 + x / 16].cmyk, 4);

    for (J_COLOR_SPACE storedAs : {JCS_CMYK, JCS_YCCK}) {
        SCOPED_TRACE(storedAs == JCS_CMYK ? "CMYK" : "YCCK");
        JpegWriteOptions options;
        options.quality = 100;
        options.storedAs = storedAs;
        ImageRecord* record = decode_jpeg_bytes(write_jpeg(samples, size, size, JCS_CMYK, 4, options));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->header.biBitCount, 24);
        EXPECT_EQ(record->sourceBitCount, 24u);
        // YCCK's colour transform may round C, M and Y by one.
        int tolerance = storedAs == JCS_YCCK ? 1 : 0;
        for (int q = 0; q < 4; q++) {
            const uint8_t* pixel = bottom_up_row(record, (q / 2) * 16 + 8) + ((q % 2) * 16 + 8) * 3;
            EXPECT_NEAR(pixel[0], quadrants[q].blue, tolerance) << "quadrant " << q;
            EXPECT_NEAR(pixel[1], quadrants[q].green, tolerance) << "quadrant " << q;
            EXPECT_NEAR(pixel[2], quadrants[q].red, tolerance) << "quadrant " << q;
        }
        free_decoded(record);

        // Every pixel of a noisy image against the library's own CMYK output.
        std::vector<uint8_t> file = write_jpeg(photo_like_samples(29, 19, 4, 3), 29, 19, JCS_CMYK, 4, options);
        JpegReference cmyk = read_jpeg_reference(file, JCS_CMYK);
        record = decode_jpeg_bytes(file);
        ASSERT_NE(record, nullptr);
        for (int y = 0; y < cmyk.height; y++)
            for (int x = 0; x < cmyk.width; x++) {
                const uint8_t* in = &cmyk.rows[(y * cmyk.width + x) * 4];
                const uint8_t* out = bottom_up_row(record, y) + x * 3;
                ASSERT_EQ(out[2], in[0] * in[3] / 255) << x << "," << y;
                ASSERT_EQ(out[1], in[1] * in[3] / 255) << x << "," << y;
                ASSERT_EQ(out[0], in[2] * in[3] / 255) << x << "," << y;
            }
        free_decoded(record);
    }
}

TEST(JpegDecoder, DensityBecomesPixelsPerMetre) {
    struct Case {
        uint8_t unit;
        uint16_t x, y;
        int32_t xPerMetre, yPerMetre;
    } cases[] = {
        {1, 72, 72, 2835, 2835},  // 2834.6 rounds up
        {2, 28, 28, 2800, 2800},
        {1, 300, 150, 11811, 5906},  // 11811.02 and 5905.51
        {0, 3, 2, 0, 0},             // an aspect ratio only
    };
    for (const Case& c : cases) {
        JpegWriteOptions options;
        options.densityUnit = c.unit;
        options.xDensity = c.x;
        options.yDensity = c.y;
        ImageRecord* record = decode_jpeg_bytes(write_jpeg(photo_like_samples(8, 8, 3, 1), 8, 8, JCS_RGB, 3, options));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->header.biXPelsPerMeter, c.xPerMetre) << "unit " << (int)c.unit << " x " << c.x;
        EXPECT_EQ(record->header.biYPelsPerMeter, c.yPerMetre) << "unit " << (int)c.unit << " y " << c.y;
        free_decoded(record);
    }
}

TEST(JpegDecoder, FileCutInTheScanKeepsItsSize) {
    const int width = 128, height = 128;
    std::vector<uint8_t> file = write_jpeg(photo_like_samples(width, height, 3, 5), width, height, JCS_RGB, 3, {});
    JpegReference whole = read_jpeg_reference(file, JCS_EXT_BGR);
    size_t scan = find_marker(file, 0xDA);
    file.resize(scan + (file.size() - scan) / 2);
    ImageRecord* record = decode_jpeg_bytes(file);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->header.biWidth, width);
    EXPECT_EQ(record->header.biHeight, height);
    // The rows before the cut are the complete file's.
    EXPECT_EQ(memcmp(bottom_up_row(record, 0), whole.rows.data(), width * 3), 0);
    free_decoded(record);
}

// Library errors return to the decoder, which fails and frees its pixels
// (the sanitizer build reports a leak otherwise).
TEST(JpegDecoder, LibraryErrorsFailTheDecode) {
    std::vector<uint8_t> garbage = {0xFF, 0xD8};
    for (int i = 0; i < 200; i++) garbage.push_back((uint8_t)(i * 37 + 11));
    std::vector<uint8_t> onlyStart = {0xFF, 0xD8};

    // A second frame header after the scan is an error only when finishing,
    // after the pixel buffer exists.
    std::vector<uint8_t> secondFrame = write_jpeg(photo_like_samples(16, 16, 3, 2), 16, 16, JCS_RGB, 3, {});
    size_t frame = find_marker(secondFrame, 0xC0);
    size_t frameLength = 2 + (secondFrame[frame + 2] << 8 | secondFrame[frame + 3]);
    std::vector<uint8_t> frameHeader(secondFrame.begin() + frame, secondFrame.begin() + frame + frameLength);
    secondFrame.resize(secondFrame.size() - 2);  // drop the end-of-image marker
    secondFrame.insert(secondFrame.end(), frameHeader.begin(), frameHeader.end());

    for (const std::vector<uint8_t>* file : {&garbage, &onlyStart, &secondFrame}) {
        uint32_t status = 0;
        EXPECT_EQ(decode_jpeg_bytes(*file, &status), nullptr);
        EXPECT_EQ(status, (uint32_t)IMG_STATUS_OK);  // library errors leave the status alone
    }
}

// A frame header claiming 30000 x 30000 over data that could fill it (here
// padding after the end): the full decode would pass the 2 GiB bitmap limit
// at 24 bits and is refused before anything is allocated, the 1/8 preview
// decode stays within it. The same header over its few bytes is refused at
// any scale: they cannot fill so many pixels.
TEST(JpegDecoder, ClaimedSizeCheckedBeforeDecoding) {
    std::vector<uint8_t> file = write_jpeg(std::vector<uint8_t>(64, 128), 8, 8, JCS_GRAYSCALE, 1, {});
    size_t frame = find_marker(file, 0xC0);
    for (int k = 5; k <= 7; k += 2) {
        file[frame + k] = 30000 >> 8;
        file[frame + k + 1] = 30000 & 0xFF;
    }
    std::vector<uint8_t> padded = file;
    padded.resize(2 << 20, 0);
    struct Case {
        const std::vector<uint8_t>* bytes;
        uint32_t cover;
        uint32_t status;  // IMG_STATUS_OK: decoded
    } cases[] = {{&padded, 0, IMG_STATUS_TOO_LARGE}, {&padded, 1000, IMG_STATUS_OK}, {&file, 1000, IMG_STATUS_BAD_PARAMETERS}};
    for (const Case& c : cases) {
        JpegDecoderContext ctx = {};
        ctx.coverWidth = ctx.coverHeight = c.cover;
        ImageRecord* record = decode_in_memory(&ctx, decode_jpeg_body, *c.bytes);
        EXPECT_EQ(record != nullptr, c.status == IMG_STATUS_OK) << c.bytes->size() << " bytes, cover " << c.cover;
        if (record) EXPECT_EQ(record->header.biWidth, 3750);
        else EXPECT_EQ(ctx.status, c.status);
        free_decoded(record);
    }
}

TEST(JpegDecoder, ReducedScaleStillCoversTheAskedSize) {
    struct Case {
        uint32_t width, height, coverWidth, coverHeight, eighths;
    } cases[] = {
        {6000, 4000, 140, 105, 1},                           // 750 x 500
        {4000, 3000, 400, 400, 2},                           // 1/8 gives 375 rows, fewer than 400
        {1000, 700, 140, 105, 2},                            // 1/8 gives 125 columns, fewer than 140
        {1119, 841, 140, 105, 1},                            // 140 x 106 after rounding up
        {1112, 841, 140, 105, 2},                            // 139 columns at 1/8
        {300, 220, 140, 105, 4},   {300, 200, 140, 105, 8},  // 100 rows at 1/2
        {400, 300, 140, 105, 3},                             // 150 x 113 at 3/8
        {6000, 4000, 1920, 1080, 3},                         // 2250 x 1500
        {6000, 4000, 1920, 1501, 4},                         // 1500 rows at 3/8
        {4000, 3000, 2560, 1440, 8},                         // 2000 columns at 1/2: only the full size covers
        {100, 80, 140, 105, 8},                              // smaller than the cover: only 1:1 shows all of it
        {2000, 60, 140, 105, 8},                             // a strip lower than the cover keeps its rows
        {6000, 4000, 0, 0, 8},                               // full size asked
        {0xFFFFFFFF, 0xFFFFFFFF, 0x20000000, 1, 1},          // no overflow in the products
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " to " << c.coverWidth);
        EXPECT_EQ(jpeg_scale_eighths(c.width, c.height, c.coverWidth, c.coverHeight), c.eighths);
    }
}

// The cover rule sees the picture's size once the header is read.
static void cover_half(void* context, uint32_t width, uint32_t height, uint32_t* coverWidth, uint32_t* coverHeight) {
    *(int*)context += 1;
    *coverWidth = width / 2;
    *coverHeight = height / 2;
}

// A cover asks for the reduced decode: the record holds the library's own
// output at that scale, the context the picture's full size.
TEST(JpegDecoder, ReducedDecodeEqualsTheLibrarysScaledOutput) {
    struct Case {
        int width, height, components;
        uint32_t coverWidth, coverHeight;
        unsigned eighths;
        bool byRule;
    } cases[] = {
        {301, 203, 3, 70, 50, 2, false},   // 76 x 51
        {330, 170, 1, 40, 20, 1, false},   // gray, 42 x 22
        {400, 300, 3, 140, 105, 3, false}, // 150 x 113
        {120, 90, 3, 100, 50, 8, false},   // the width allows no reduction
        {250, 180, 3, 0, 0, 8, false},     // no cover: full size
        {250, 180, 3, 0, 0, 4, true},      // the rule asks for half the picture's size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " to " << c.coverWidth);
        J_COLOR_SPACE space = c.components == 1 ? JCS_GRAYSCALE : JCS_RGB;
        std::vector<uint8_t> file = write_jpeg(photo_like_samples(c.width, c.height, c.components, 3), c.width,
                                               c.height, space, c.components, {});
        int asked = 0;
        JpegCoverRule rule = {cover_half, &asked};
        JpegDecoderContext ctx = {};
        ctx.coverWidth = c.coverWidth;
        ctx.coverHeight = c.coverHeight;
        if (c.byRule) ctx.coverRule = &rule;
        ImageRecord* record = decode_in_memory(&ctx, decode_jpeg_body, file);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(asked, c.byRule ? 1 : 0);
        EXPECT_EQ(ctx.imageWidth, (uint32_t)c.width);
        EXPECT_EQ(ctx.imageHeight, (uint32_t)c.height);
        expect_rows_equal(record,
                          read_jpeg_reference(file, c.components == 1 ? JCS_GRAYSCALE : JCS_EXT_BGR, c.eighths));
        free_decoded(record);
    }
}

namespace {

// decode_block_means straight after the header, as the decoder calls it:
// whether it took the file, and its record when it did (null otherwise).
ImageRecord* block_means(const std::vector<uint8_t>& file, bool* taken) {
    jpeg_decompress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, file.data(), (unsigned long)file.size());
    jpeg_read_header(&info, TRUE);
    DecoderContext ctx = {};
    ctx.image = (ImageRecord*)heap_alloc(sizeof(ImageRecord));
    ctx.base = ctx.cursor = file.data();
    ctx.end = file.data() + file.size();
    *taken = decode_block_means(&ctx, &info);
    jpeg_destroy_decompress(&info);
    if (*taken) return ctx.image;
    EXPECT_EQ(ctx.image->pixels, nullptr);
    heap_free(ctx.image);
    return nullptr;
}

// YCbCr samples: noisy luma, chroma flat over each 16 x 16 area, so that
// every chroma block holds only its DC coefficient however it is sampled.
std::vector<uint8_t> ycbcr_with_flat_chroma(int width, int height) {
    std::vector<uint8_t> samples = photo_like_samples(width, height, 3, 11);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &samples[((size_t)y * width + x) * 3];
            p[1] = (uint8_t)(60 + 37 * (x / 16) + 11 * (y / 16));
            p[2] = (uint8_t)(200 - 23 * (x / 16) - 19 * (y / 16));
        }
    return samples;
}

}  // namespace

// The 1/8 picture from the DC coefficients alone equals the library's own
// 1/8 decode wherever the library's needs no more than those: gray, full
// chroma, and subsampled chroma whose blocks hold only their DC.
TEST(JpegDecoder, EighthScaleFromTheBlockMeansEqualsTheLibrarys) {
    struct Case {
        const char* name;
        int width, height, lumaAcross, lumaDown;
        unsigned restartInterval;
        bool gray;
    } cases[] = {
        {"gray", 61, 45, 0, 0, 0, true},
        {"gray with restarts", 64, 40, 0, 0, 3, true},
        {"full chroma", 53, 37, 1, 1, 0, false},
        {"chroma halved both ways", 77, 50, 0, 0, 0, false},
        {"chroma halved across", 70, 41, 2, 1, 0, false},
        {"a restart every MCU", 48, 33, 0, 0, 1, false},
        {"a restart every 7 MCUs", 100, 60, 0, 0, 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JpegWriteOptions options;
        options.lumaAcross = c.lumaAcross;
        options.lumaDown = c.lumaDown;
        options.restartInterval = c.restartInterval;
        std::vector<uint8_t> file =
            c.gray
                ? write_jpeg(photo_like_samples(c.width, c.height, 1, 5), c.width, c.height, JCS_GRAYSCALE, 1, options)
                : write_jpeg(ycbcr_with_flat_chroma(c.width, c.height), c.width, c.height, JCS_YCbCr, 3, options);
        bool taken = false;
        ImageRecord* record = block_means(file, &taken);
        ASSERT_TRUE(taken);
        EXPECT_EQ(record->header.biBitCount, c.gray ? 8 : 24);
        expect_rows_equal(record, read_jpeg_reference(file, c.gray ? JCS_GRAYSCALE : JCS_EXT_BGR, 1));
        free_decoded(record);
    }
}

// Everything else goes to the library, which then gives its own 1/8 decode.
TEST(JpegDecoder, BlockMeansLeaveTheUnusualToTheLibrary) {
    const int width = 90, height = 70;
    std::vector<uint8_t> rgb = photo_like_samples(width, height, 3, 2);
    JpegWriteOptions progressive, rgbStored, wideLuma, restarts;
    progressive.progressive = true;
    rgbStored.storedAs = JCS_RGB;
    wideLuma.lumaAcross = 4;
    wideLuma.lumaDown = 1;
    restarts.restartInterval = 2;
    std::vector<uint8_t> cut = write_jpeg(rgb, width, height, JCS_RGB, 3, {});
    cut.resize(cut.size() * 2 / 3);
    // The second restart marker numbered as the fourth.
    std::vector<uint8_t> misnumbered = write_jpeg(rgb, width, height, JCS_RGB, 3, restarts);
    int seen = 0;
    for (size_t i = find_marker(misnumbered, 0xDA); i + 1 < misnumbered.size(); ++i)
        if (misnumbered[i] == 0xFF && misnumbered[i + 1] == 0xD1 && seen++ == 0) misnumbered[i + 1] = 0xD3;
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        J_COLOR_SPACE out;
    } cases[] = {
        {"progressive", write_jpeg(rgb, width, height, JCS_RGB, 3, progressive), JCS_EXT_BGR},
        {"RGB stored", write_jpeg(rgb, width, height, JCS_RGB, 3, rgbStored), JCS_EXT_BGR},
        {"luma four times the chroma", write_jpeg(rgb, width, height, JCS_RGB, 3, wideLuma), JCS_EXT_BGR},
        {"four components", write_jpeg(photo_like_samples(width, height, 4, 3), width, height, JCS_CMYK, 4, {}),
         JCS_CMYK},
        {"cut in the scan", cut, JCS_EXT_BGR},
        {"misnumbered restart", misnumbered, JCS_EXT_BGR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool taken = true;
        EXPECT_EQ(block_means(c.file, &taken), nullptr);
        EXPECT_FALSE(taken);
        if (c.out == JCS_CMYK) continue;  // the key channel: checked at full size above
        JpegDecoderContext ctx = {};
        ctx.coverWidth = ctx.coverHeight = 1;
        ImageRecord* record = decode_in_memory(&ctx, decode_jpeg_body, c.file);
        ASSERT_NE(record, nullptr);
        expect_rows_equal(record, read_jpeg_reference(c.file, c.out, 1));
        free_decoded(record);
    }
}

// The decoder gives the stored rows and the orientation of the first Exif
// block; decoding a file as the loader does turns them upright.
TEST(JpegDecoder, ExifOrientationTurnsTheLoadedPicture) {
    const int width = 29, height = 13;
    std::vector<uint8_t> plain = write_jpeg(photo_like_samples(width, height, 3, 5), width, height, JCS_RGB, 3, {});
    std::vector<uint8_t> xmp = {'h', 't', 't', 'p', ':', '/', '/', 0};
    std::vector<uint8_t> damaged = exif_with_orientation(6);
    damaged[13] = 0x7F;  // the directory far past the block
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        uint32_t orientation;
    } cases[] = {
        {"none", plain, 1},
        {"turned right", with_app1(plain, exif_with_orientation(6)), 6},
        {"big-endian, transversed", with_app1(plain, exif_with_orientation(7, true)), 7},
        {"turned 180", with_app1(plain, exif_with_orientation(3)), 3},
        {"after an XMP block", with_app1(with_app1(plain, exif_with_orientation(8)), xmp), 8},
        {"the first of two", with_app1(with_app1(plain, exif_with_orientation(1)), exif_with_orientation(4)), 4},
        {"damaged", with_app1(plain, damaged), 1},
    };
    JpegReference stored = read_jpeg_reference(plain, JCS_EXT_BGR);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JpegDecoderContext ctx = {};
        ImageRecord* record = decode_in_memory(&ctx, decode_jpeg_body, c.file);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(ctx.orientation, c.orientation);
        expect_rows_equal(record, stored);
        ASSERT_TRUE(orient_image_record(record, c.orientation));

        ImageFormat format;
        uint32_t status;
        ImageRecord* loaded = decode_image_bytes(c.file.data(), c.file.size(), &format, &status);
        ASSERT_NE(loaded, nullptr);
        bool swapped = c.orientation >= 5;
        EXPECT_EQ(loaded->header.biWidth, swapped ? height : width);
        EXPECT_EQ(image_pixel_hash(loaded), image_pixel_hash(record));
        release_decoded_image(loaded);
        free_decoded(record);
    }
}

// The cover rule of the turned picture below: it is told the size as shown
// and asks for a quarter of it, as shown.
static void cover_quarter_as_shown(void* context, uint32_t width, uint32_t height, uint32_t* coverWidth,
                                   uint32_t* coverHeight) {
    uint32_t* told = (uint32_t*)context;
    told[0] = width;
    told[1] = height;
    *coverWidth = width / 4;
    *coverHeight = height / 4;
}

// A picture shown turned is reduced to cover the asked size as shown: 800 x
// 400 stored, turned right, must cover 100 x 200, so 1/4 (not 1/2, which the
// stored axes would take); the same asked by a rule, which sees 400 x 800.
TEST(JpegDecoder, ReducedDecodeCoversTheTurnedSize) {
    std::vector<uint8_t> file =
        with_app1(write_jpeg(photo_like_samples(800, 400, 3, 8), 800, 400, JCS_RGB, 3, {}), exif_with_orientation(6));
    for (bool byRule : {false, true}) {
        SCOPED_TRACE(byRule ? "rule" : "cover");
        uint32_t told[2] = {};
        JpegCoverRule rule = {cover_quarter_as_shown, told};
        JpegDecoderContext ctx = {};
        ctx.coverWidth = byRule ? 0 : 100;
        ctx.coverHeight = byRule ? 0 : 200;
        if (byRule) ctx.coverRule = &rule;
        ImageRecord* record = decode_in_memory(&ctx, decode_jpeg_body, file);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->header.biWidth, 200);
        EXPECT_EQ(record->header.biHeight, 100);
        EXPECT_EQ(ctx.imageWidth, 800u);
        EXPECT_EQ(ctx.orientation, 6u);
        if (byRule) {
            EXPECT_EQ(told[0], 400u);
            EXPECT_EQ(told[1], 800u);
        }
        free_decoded(record);
    }
}
