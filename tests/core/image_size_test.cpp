/*
 * Checks the reader that takes a picture's format, width and height from a file's leading
 * structures without decoding pixels. Byte vectors built by hand or by the fixtures are wrapped in
 * an in-memory file, and the parser sees them through a read callback that also counts its calls.
 * The tests compare the returned format, size and read count with tables of cases. They cover
 * complete headers, files cut inside a field, values far from the start, and JPEG sizes turned by
 * an Exif orientation.
 */
#include <gtest/gtest.h>
#include <string.h>
#include <vector>
#include "support/bmp_fixture.h"
#include "support/exif_bytes.h"
#include "image/image_size.h"

namespace {

// Taking ints lets a list mix characters, constants and variables such as a marker without
// narrowing errors; values keep their low 8 bits.
std::vector<uint8_t> bytes_of(std::initializer_list<int> values) {
    std::vector<uint8_t> out;
    for (int v : values) out.push_back((uint8_t)v);
    return out;
}

std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A file in memory, read as the size reader reads a file; counts the reads.
struct MemoryFile {
    // Borrowed, so the vector must outlive the parse.
    const std::vector<uint8_t>* bytes;
    int reads;
};

// Follows the short-read convention: 0 at or past the end, otherwise as many bytes as remain. A
// call that yields nothing still counts as a read.
size_t read_memory_at(void* file, uint64_t offset, uint8_t* out, size_t n) {
    MemoryFile* f = (MemoryFile*)file;
    f->reads++;
    // Must come before the subtraction below, which would wrap around for an offset past the end.
    if (offset >= f->bytes->size()) return 0;
    size_t available = f->bytes->size() - (size_t)offset;
    if (n > available) n = available;
    memcpy(out, f->bytes->data() + offset, n);
    return n;
}

struct Size {
    ImageFormat format;
    int32_t width, height;
    int reads;
};

Size size_of(const std::vector<uint8_t>& bytes) {
    MemoryFile file = {&bytes, 0};
    ImageSizeSource source = {read_memory_at, &file};
    Size s = {};
    // Starting from -1 tells a parser that stored 0 from one that left the outputs untouched, so
    // the 0 x 0 cases prove a write.
    s.width = s.height = -1;
    s.format = parse_image_size(&source, &s.width, &s.height);
    s.reads = file.reads;
    return s;
}

// SOI, an APP0 segment, then a frame header of the given kind: 480 high, 640 wide.
std::vector<uint8_t> jpeg_with_frame(int marker) {
    // The first 10 bytes are SOI and APP0. The frame header follows with an extra 0xFF as a fill
    // byte before the marker, which puts the height at offsets 16-17 and the width at 18-19.
    return bytes_of({0xFF, 0xD8, 0xFF, 0xE0, 0, 6, 'J', 'F', 'I', 'F'}) +
           bytes_of({0xFF, 0xFF, marker, 0, 11, 8, 0x01, 0xE0, 0x02, 0x80, 1, 1, 0x11, 0}) + bytes_of({0xFF, 0xD9});
}

// SOI, then an APP1 segment of `length` bytes (its length field included)
// before the baseline frame header of jpeg_with_frame.
std::vector<uint8_t> jpeg_after_segment(size_t length) {
    // The length field has 16 bits and counts itself, so `length` must lie between 2 and 65535.
    std::vector<uint8_t> app = bytes_of({0xFF, 0xE1, (int)(length >> 8), (int)(length & 0xFF)});
    app.resize(2 + length, 0xFF);  // fill bytes inside a segment are skipped with it
    std::vector<uint8_t> frame = jpeg_with_frame(0xC0);
    // Dropping 10 bytes removes the SOI and APP0 of the copied file. The frame header then starts
    // at offset 4 + length.
    return bytes_of({0xFF, 0xD8}) + app + std::vector<uint8_t>(frame.begin() + 10, frame.end());
}

// A little-endian TIFF whose only directory (width SHORT 800, length LONG
// 600) sits at `directory`, `entries` entries announced.
std::vector<uint8_t> tiff_with_directory(uint32_t directory, int entries) {
    std::vector<uint8_t> out = bytes_of({'I', 'I', 0x2A, 0});
    for (int i = 0; i < 4; i++) out.push_back((uint8_t)(directory >> (8 * i)));
    // Zeros fill the gap up to the directory; an offset below 8 would cut into the header instead.
    out.resize(directory, 0);
    // The length entry comes before the width entry, so announcing one entry yields a height of
    // 600 and no width. The count's high byte is fixed at 0, which limits `entries` to 255.
    return out + bytes_of({entries, 0}) +
           bytes_of({0x01, 0x01, 4, 0, 1, 0, 0, 0, 0x58, 0x02, 0, 0, 0x00, 0x01, 3, 0, 1, 0, 0, 0, 0x20, 0x03, 0, 0});
}

}  // namespace

TEST(ImageSize, ReadsTheHeaderOfEachFormat) {
    BmpFixture topDown;
    topDown.width = 7;
    topDown.height = -5;
    std::vector<uint8_t> png = bytes_of({0x89, 'P', 'N', 'G',  0x0D, 0x0A, 0x1A, 0x0A, 0,    0, 0, 13, 'I', 'H', 'D',
                                         'R',  0,   0,   0x02, 0x80, 0,    0,    0x01, 0xE0, 8, 2, 0,  0,   0});
    // In big-endian order a SHORT occupies the first two bytes of its 4-byte value field: 03 20 00
    // 00 is 800, while reading it as a LONG would give 52428800.
    std::vector<uint8_t> bigTiff =
        bytes_of({'M', 'M',  0, 0x2A, 0, 0, 0, 8, 0,    3,    1,    0x03,
                  0,   3,    0, 0,    0, 1, 0, 5, 0,    0,                   // 259 compression: skipped
                  1,   0x00, 0, 3,    0, 0, 0, 1, 0x03, 0x20, 0,    0,       // width SHORT 800
                  1,   0x01, 0, 4,    0, 0, 0, 1, 0,    1,    0x11, 0x70});  // length LONG 70000
    std::vector<uint8_t> jpegCut = jpeg_with_frame(0xC0);
    jpegCut.resize(12);  // ends inside the frame marker's segment
    std::vector<uint8_t> tiffCut = tiff_with_directory(8, 2);
    // Leaves one byte of the width's value, half a SHORT, after a complete length entry: hence 0 x
    // 600.
    tiffCut.resize(tiffCut.size() - 3);
    std::vector<uint8_t> jpegNoWidth = jpeg_with_frame(0xC0);
    jpegNoWidth.resize(18);  // ends after the height
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        ImageFormat format;
        // Fields read before a cut keep their values and the others are 0. Where the search must
        // stop early, as at a scan or a segment length below 2, a 257 x 257 frame header follows
        // as bait, so reading on would show.
        int32_t width, height;
    } cases[] = {
        {"top-down BMP", build_bmp(topDown), FMT_BMP, 7, -5},
        {"PNG header only", png, FMT_PNG, 640, 480},
        {"GIF screen", bytes_of({'G', 'I', 'F', '8', '9', 'a', 0x40, 0x01, 0xC8, 0x00, 0, 0, 0}), FMT_GIF, 320, 200},
        {"baseline JPEG", jpeg_with_frame(0xC0), FMT_JPEG, 640, 480},
        {"progressive JPEG", jpeg_with_frame(0xC2), FMT_JPEG, 640, 480},
        {"lossless JPEG", jpeg_with_frame(0xC3), FMT_JPEG, 0, 0},
        {"JPEG cut in the frame segment", jpegCut, FMT_JPEG, 0, 0},
        {"JPEG cut after the height", jpegNoWidth, FMT_JPEG, 0, 480},
        {"JPEG ending in SOI", bytes_of({0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 0, 0, 0xFF, 0xD8}), FMT_JPEG, 0, 0},
        {"JPEG scan first", bytes_of({0xFF, 0xD8, 0xFF, 0xDA, 0, 4, 0, 0, 0xFF, 0xC0, 0, 11, 8, 1, 1, 1, 1}), FMT_JPEG,
         0, 0},
        {"JPEG segment length 1", bytes_of({0xFF, 0xD8, 0xFF, 0xE0, 0, 1, 0xFF, 0xC0, 0, 11, 8, 1, 1, 1, 1}), FMT_JPEG,
         0, 0},
        {"big-endian TIFF", bigTiff, FMT_TIFF, 800, 70000},
        {"little-endian TIFF", tiff_with_directory(8, 2), FMT_TIFF, 800, 600},
        {"TIFF cut in the last value", tiffCut, FMT_TIFF, 0, 600},
        {"TIFF one entry of two read", tiff_with_directory(8, 1), FMT_TIFF, 0, 600},
        {"TIFF without directory", bytes_of({'I', 'I', 0x2A, 0, 0, 0, 0, 0}), FMT_TIFF, 0, 0},
        {"TIFF directory past the end", bytes_of({'I', 'I', 0x2A, 0, 0, 1, 0, 0}), FMT_TIFF, 0, 0},
        {"BMP cut in the height",
         bytes_of({'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 1, 2}), FMT_BMP, 9, 0},
        {"other", bytes_of({'R', 'I', 'F', 'F', 0, 1, 0, 1, 0, 1}), FMT_OTHER, 0, 0},
        {"seven bytes", bytes_of({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A}), FMT_UNREADABLE, 0, 0},
        {"empty", {}, FMT_UNREADABLE, 0, 0},
    };
    for (const Case& c : cases) {
        Size s = size_of(c.bytes);
        EXPECT_EQ(s.format, c.format) << c.name;
        EXPECT_EQ(s.width, c.width) << c.name;
        EXPECT_EQ(s.height, c.height) << c.name;
    }
}

// Values far into the file or across the edge of one read: each place the
// parser looks at costs one read.
TEST(ImageSize, FindsValuesFarIntoTheFile) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int32_t width, height;
        // An exact count, so needless extra reads fail as well. With a 4085-byte segment the frame
        // starts at 4089 and the height's two bytes sit at 4095 and 4096, on either side of a
        // 4096-byte boundary.
        int reads;
    } cases[] = {
        {"JPEG frame after a 64 KiB segment", jpeg_after_segment(65533), 640, 480, 2},
        {"JPEG height across the first read's end", jpeg_after_segment(4085), 640, 480, 2},
        {"TIFF directory at 70000", tiff_with_directory(70000, 2), 800, 600, 2},
        {"BMP", build_bmp(BmpFixture()), 1, 1, 1},
    };
    for (const Case& c : cases) {
        Size s = size_of(c.bytes);
        EXPECT_EQ(s.width, c.width) << c.name;
        EXPECT_EQ(s.height, c.height) << c.name;
        EXPECT_EQ(s.reads, c.reads) << c.name;
    }
}

// The size as shown: an Exif orientation of 5-8 swaps it, as the loader turns
// the picture; the first Exif block counts, wherever its tag lies in it.
TEST(ImageSize, JpegSizeFollowsTheExifOrientation) {
    std::vector<uint8_t> plain = jpeg_with_frame(0xC0);
    std::vector<uint8_t> large = exif_with_orientation(6);
    large.resize(20000, 0);  // a camera's thumbnail after the directory
    // Orientation 8 swaps the sides, so 480 x 640 appears only if the directory is followed that
    // far into the block.
    std::vector<uint8_t> farDirectory = exif_payload({{0x0112, 3, 1, 8}}, true, 9000);
    // An APP1 payload without the Exif signature, which must not count as the first Exif block. In
    // the cases below, the block added last by with_app1 comes first in the file.
    std::vector<uint8_t> xmp = {'h', 't', 't', 'p', ':', '/', '/', 0};
    std::vector<uint8_t> cut = with_app1(plain, large);
    // Ends long before the frame header, so there is no size to swap and 0 x 0 is expected, still
    // as a JPEG.
    cut.resize(30);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int32_t width, height;
    } cases[] = {
        {"turned right", with_app1(plain, exif_with_orientation(6)), 480, 640},
        {"big-endian, turned left", with_app1(plain, exif_with_orientation(8, true)), 480, 640},
        {"transposed", with_app1(plain, exif_with_orientation(5)), 480, 640},
        {"turned 180", with_app1(plain, exif_with_orientation(3)), 640, 480},
        {"mirrored", with_app1(plain, exif_with_orientation(2)), 640, 480},
        {"out of range", with_app1(plain, exif_with_orientation(9)), 640, 480},
        {"damaged", with_app1(plain, std::vector<uint8_t>(large.begin(), large.begin() + 20)), 640, 480},
        {"a 20000-byte block", with_app1(plain, large), 480, 640},
        {"the directory 9000 bytes in", with_app1(plain, farDirectory), 480, 640},
        {"after an XMP block", with_app1(with_app1(plain, exif_with_orientation(6)), xmp), 480, 640},
        {"the first of two", with_app1(with_app1(plain, exif_with_orientation(1)), exif_with_orientation(6)), 480, 640},
        {"cut in the block", cut, 0, 0},
    };
    for (const Case& c : cases) {
        Size s = size_of(c.bytes);
        EXPECT_EQ(s.format, FMT_JPEG) << c.name;
        EXPECT_EQ(s.width, c.width) << c.name;
        EXPECT_EQ(s.height, c.height) << c.name;
    }
}
