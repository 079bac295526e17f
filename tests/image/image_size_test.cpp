#include <gtest/gtest.h>
#include "core/bmp_fixture.h"
#include "image/image_size.h"
#include "support/temp_folder.h"

namespace {

std::vector<uint8_t> bytes_of(std::initializer_list<int> values) {
    std::vector<uint8_t> out;
    for (int v : values) out.push_back((uint8_t)v);
    return out;
}

std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// SOI, an APP0 segment, then a frame header of the given kind: 480 high, 640 wide.
std::vector<uint8_t> jpeg_with_frame(int marker) {
    return bytes_of({0xFF, 0xD8, 0xFF, 0xE0, 0, 6, 'J', 'F', 'I', 'F'}) +
           bytes_of({0xFF, 0xFF, marker, 0, 11, 8, 0x01, 0xE0, 0x02, 0x80, 1, 1, 0x11, 0}) + bytes_of({0xFF, 0xD9});
}

}  // namespace

TEST(ImageSize, ReadsTheHeaderOfEachFormat) {
    BmpFixture topDown;
    topDown.width = 7;
    topDown.height = -5;
    std::vector<uint8_t> png = bytes_of({0x89, 'P', 'N', 'G',  0x0D, 0x0A, 0x1A, 0x0A, 0,    0, 0, 13, 'I', 'H', 'D',
                                         'R',  0,   0,   0x02, 0x80, 0,    0,    0x01, 0xE0, 8, 2, 0,  0,   0});
    std::vector<uint8_t> bigTiff =
        bytes_of({'M', 'M',  0, 0x2A, 0, 0, 0, 8, 0,    3,    1,    0x03,
                  0,   3,    0, 0,    0, 1, 0, 5, 0,    0,                   // 259 compression: skipped
                  1,   0x00, 0, 3,    0, 0, 0, 1, 0x03, 0x20, 0,    0,       // width SHORT 800
                  1,   0x01, 0, 4,    0, 0, 0, 1, 0,    1,    0x11, 0x70});  // length LONG 70000
    std::vector<uint8_t> littleTiff =
        bytes_of({'I',  'I',  0x2A, 0, 8, 0, 0,    0,    2,    0,    0x01, 0x01,
                  4,    0,    1,    0, 0, 0, 0x58, 0x02, 0,    0,                // length LONG 600
                  0x00, 0x01, 3,    0, 1, 0, 0,    0,    0x20, 0x03, 0,    0});  // width SHORT 800
    std::vector<uint8_t> jpegCut = jpeg_with_frame(0xC0);
    jpegCut.resize(12);  // ends inside the frame marker's segment
    struct Case {
        const wchar_t* name;
        std::vector<uint8_t> bytes;
        ImageFormat format;
        int32_t width, height;
    } cases[] = {
        {L"top_down.bmp", build_bmp(topDown), FMT_BMP, 7, -5},
        {L"header_only.png", png, FMT_PNG, 640, 480},
        {L"screen.gif", bytes_of({'G', 'I', 'F', '8', '9', 'a', 0x40, 0x01, 0xC8, 0x00, 0, 0, 0}), FMT_GIF, 320, 200},
        {L"baseline.jpg", jpeg_with_frame(0xC0), FMT_JPEG, 640, 480},
        {L"progressive.jpg", jpeg_with_frame(0xC2), FMT_JPEG, 640, 480},
        {L"lossless.jpg", jpeg_with_frame(0xC3), FMT_JPEG, 0, 0},
        {L"cut.jpg", jpegCut, FMT_JPEG, 0, 0},
        {L"ends_in_soi.jpg", bytes_of({0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 0, 0, 0xFF, 0xD8}), FMT_JPEG, 0, 0},
        {L"scan_first.jpg", bytes_of({0xFF, 0xD8, 0xFF, 0xDA, 0, 4, 0, 0, 0xFF, 0xC0, 0, 11, 8, 1, 1, 1, 1}), FMT_JPEG,
         0, 0},
        {L"big_endian.tif", bigTiff, FMT_TIFF, 800, 70000},
        {L"little_endian.tif", littleTiff, FMT_TIFF, 800, 600},
        {L"no_directory.tif", bytes_of({'I', 'I', 0x2A, 0, 0, 0, 0, 0}), FMT_TIFF, 0, 0},
        {L"short.bmp", bytes_of({'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0}), FMT_BMP, 9, 0},
        {L"other.dat", bytes_of({'R', 'I', 'F', 'F', 0, 1, 0, 1, 0, 1}), FMT_OTHER, 0, 0},
        {L"seven.png", bytes_of({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A}), FMT_UNREADABLE, 0, 0},
    };
    TempFolder dir;
    for (const Case& c : cases) {
        int32_t width = -1, height = -1;
        EXPECT_EQ(read_image_size(dir.write(c.name, c.bytes).c_str(), &width, &height), c.format) << c.name;
        EXPECT_EQ(width, c.width) << c.name;
        EXPECT_EQ(height, c.height) << c.name;
    }
    int32_t width = -1, height = -1;
    EXPECT_EQ(read_image_size(dir.file(L"missing.png").c_str(), &width, &height), FMT_UNREADABLE);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
}
