// Differential tests: libpng writes PNGs of every bit depth and colour type,
// both interlace methods and every forced filter, with and without tRNS, bKGD
// and pHYs. Dorvex's output must equal libpng's own decoding of the same file
// put through the conversion and compositing rules, computed here on their own.
#include <gtest/gtest.h>
#include <png.h>
#include <setjmp.h>
#include <string.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "support/png_bytes.h"
#include "support/libpng_support.h"

namespace {

// A pair of PNG bit depth and colour type. The colour types are 0 grey, 2 RGB, 3 palette, 4 grey
// with alpha and 6 RGB with alpha.
struct Format {
    int depth, colorType;
};
// The fifteen pairs that PNG permits. An entry put in the middle shifts the variant number, and
// with it the size and noise, of the images made after it.
const Format formats[] = {{1, 0}, {2, 0}, {4, 0}, {8, 0}, {16, 0}, {8, 2}, {16, 2}, {1, 3},
                          {2, 3}, {4, 3}, {8, 3}, {8, 4}, {16, 4}, {8, 6}, {16, 6}};
// These are libpng's mask bits, not the filter bytes 0 to 4 found in a file. Passing a single bit
// keeps libpng from choosing a filter for each row by itself.
const int filters[5] = {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG, PNG_FILTER_PAETH};

// Bits to be combined with OR. WITH_TRNS has no effect on colour types 4 and 6, which carry their
// own alpha channel.
enum Extras { WITH_TRNS = 1, WITH_BKGD = 2, WITH_PHYS = 4 };

// Samples per pixel. A palette image falls through to 1, its sample being the index.
int channels_of(int colorType) { return colorType == 2 ? 3 : colorType == 4 ? 2 : colorType == 6 ? 4 : 1; }

// A test image as libpng takes it: the samples of each pixel, the palette and the chunks.
struct TestImage {
    int width, height, depth, colorType, interlace, filter, extras;
    // Unpacked values in the range of the file's own depth, pixel by pixel from the top row down;
    // pack_rows turns them into file bytes.
    std::vector<uint16_t> samples;  // width x height x channels
    std::vector<png_color> palette;
    // May be shorter than the palette; the entries beyond it count as opaque.
    std::vector<png_byte> paletteAlpha;
    // Both are in the file's sample depth, not reduced to 8 bits.
    png_color_16 key = {}, background = {};
};

// Builds an image from its arguments alone, with no outside randomness, so both tests and repeated
// runs see the same pixels.
TestImage make_image(const Format& f, int interlace, int filter, int extras, int variant) {
    // Rows of one to three pixels, shorter than a wide load, besides longer ones.
    const int widths[8] = {17, 1, 18, 2, 19, 3, 22, 24};
    // Variant 9, for example, is 1 pixel wide and 15 high. The three empty braces stand for
    // samples, palette and paletteAlpha, so the list must follow the order of the fields.
    TestImage im = {widths[variant % 8], 11 + variant % 5, f.depth, f.colorType, interlace, filter, extras, {}, {}, {}};
    const int channels = channels_of(f.colorType);
    const uint32_t maxValue = (1u << f.depth) - 1;
    uint32_t seed = 12345u + (uint32_t)variant * 7919u;
    for (int y = 0; y < im.height; ++y) {
        for (int x = 0; x < im.width; ++x) {
            for (int c = 0; c < channels; ++c) {
                // A linear congruential step that relies on unsigned wrap-around. The noise comes
                // from bits 16 and up because the low bits of such a generator repeat quickly.
                seed = seed * 1103515245u + 12345u;
                // Smooth ramps with noise, so that every filter has work to do.
                uint32_t smooth = (uint32_t)((x * 9 + y * 5 + c * 40) * (maxValue + 1) / 256);
                // At depth 8 the noise is 0 to 32, at depth 1 it is 0 or 1. The + 2 keeps the
                // divisor above 1, so shallow depths get noise too.
                uint32_t noise = (seed >> 16) % (maxValue / 8 + 2);
                // The sum can pass the largest sample; the mask wraps it, as maxValue is all one
                // bits. At depth 8, 250 + 20 becomes 14.
                uint32_t v = (smooth + noise) & maxValue;
                // This is the alpha sample of type 6 or type 4. Roughly a third become fully
                // transparent and a third opaque, so the exact ends of the blending rule are met
                // as well as the values between.
                if (c == 3 || (c == 1 && channels == 2))
                    v = (seed >> 8) % 3 == 0 ? 0 : (seed >> 8) % 3 == 1 ? maxValue : v;
                im.samples.push_back((uint16_t)v);
            }
        }
    }
    if (f.colorType == 3) {
        // There is an entry for each index the depth can express, so no sample points outside the
        // palette.
        int entries = f.depth == 8 ? 256 : 1 << f.depth;
        for (int i = 0; i < entries; ++i)
            im.palette.push_back(png_color{(png_byte)(i * 7), (png_byte)(255 - i), (png_byte)(i * 3 + 11)});
        im.paletteAlpha = {0, 128, 255, 37, 200};
        // tRNS may not hold more entries than the palette: depth 1 keeps {0, 128} and depth 2
        // keeps four values.
        if ((int)im.paletteAlpha.size() > entries) im.paletteAlpha.resize(entries);
    }
    // The key is a colour that really occurs: the pixel at (1, 1).
    const uint16_t* keyPixel = &im.samples[(size_t)(im.width + 1) * channels];
    // With a width of 1 the index is 2, which is the third row and still inside the buffer, since
    // images have at least 11 rows.
    if (f.colorType == 0) im.key.gray = keyPixel[0];
    if (f.colorType == 2) im.key.red = keyPixel[0], im.key.green = keyPixel[1], im.key.blue = keyPixel[2];
    // A 1-bit palette has just the entries 0 and 1, so index 2 would be out of range there.
    im.background.index = (png_byte)(f.colorType == 3 && f.depth == 1 ? 1 : 2);
    im.background.gray = (uint16_t)(maxValue / 3);
    // Three different values, 51, 255 and 0 at depth 8, make swapped channels show up in the
    // comparison.
    im.background.red = (uint16_t)(maxValue / 5), im.background.green = (uint16_t)maxValue, im.background.blue = 0;
    return im;
}

// Packs the samples into PNG rows: big-endian 16-bit samples, low depths MSB first.
std::vector<std::vector<png_byte>> pack_rows(const TestImage& im) {
    const int channels = channels_of(im.colorType);
    std::vector<std::vector<png_byte>> rows(im.height);
    for (int y = 0; y < im.height; ++y) {
        std::vector<png_byte>& row = rows[y];
        // Rounded up to whole bytes: 17 one-bit samples take 3. The zero fill matters because low
        // depths are ORed in below.
        row.assign(((size_t)im.width * channels * im.depth + 7) / 8, 0);
        for (int i = 0; i < im.width * channels; ++i) {
            uint16_t v = im.samples[(size_t)y * im.width * channels + i];
            if (im.depth == 16) {
                row[2 * i] = (png_byte)(v >> 8);
                row[2 * i + 1] = (png_byte)v;
            } else if (im.depth == 8) {
                row[i] = (png_byte)v;
            } else {
                // At depth 2, sample 5 starts at bit 10: byte 1, shifted left by 8 - 2 - 2 = 4.
                int bit = i * im.depth;
                row[bit / 8] |= (png_byte)(v << (8 - im.depth - bit % 8));
            }
        }
    }
    return rows;
}

// The chunks the test image asks for, and its forced filter.
void set_test_chunks(png_structp png, png_infop info, const void* context) {
    const TestImage& im = *(const TestImage*)context;
    if (im.colorType == 3) png_set_PLTE(png, info, im.palette.data(), (int)im.palette.size());
    if ((im.extras & WITH_TRNS) && (im.colorType == 0 || im.colorType == 2 || im.colorType == 3)) {
        png_color_16 key = im.key;
        if (im.colorType == 3)
            png_set_tRNS(png, info, im.paletteAlpha.data(), (int)im.paletteAlpha.size(), nullptr);
        else
            png_set_tRNS(png, info, nullptr, 0, &key);
    }
    if (im.extras & WITH_BKGD) {
        png_color_16 background = im.background;
        png_set_bKGD(png, info, &background);
    }
    // The axes differ so that an exchange of X and Y is noticed. The first test repeats both
    // numbers as literals, so change them together.
    if (im.extras & WITH_PHYS) png_set_pHYs(png, info, 3780, 2835, PNG_RESOLUTION_METER);
    png_set_filter(png, 0, im.filter);
}

Bytes write_with_libpng(const TestImage& im) {
    std::vector<std::vector<png_byte>> rows = pack_rows(im);
    std::vector<png_bytep> rowPointers;
    // Taken by reference because the pointers must lead into `rows`, which has to live until the
    // write is done.
    for (auto& r : rows) rowPointers.push_back(r.data());
    return write_png_with_libpng(im.width, im.height, im.depth, im.colorType, im.interlace != 0, rowPointers.data(),
                                 set_test_chunks, &im);
}

// libpng's decoding: one value per sample (low depths unpacked), plus the chunks it took.
struct Reference {
    int width = 0, height = 0, depth = 0, colorType = 0;
    // In the file's depth, with 16-bit samples already joined from their two bytes.
    std::vector<uint16_t> samples;
    std::vector<png_color> palette;
    std::vector<png_byte> paletteAlpha;
    // hasKey means that a tRNS chunk was found, for a palette image too, though `key` is filled
    // just for the other types. hasResolution also requires the unit to be the metre.
    bool hasKey = false, hasBackground = false, hasResolution = false;
    png_color_16 key = {}, background = {};
    png_uint_32 resX = 0, resY = 0;
};

// Fills `ref` and returns true, or returns false if libpng reports an error. In that case `ref`
// may be partly filled.
bool read_with_libpng(const Bytes& file, Reference* ref) {
    PngReadCursor cursor = {&file, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Declared ahead of setjmp, so that a jump back to it does not leave their scope without
    // running their destructors.
    std::vector<std::vector<png_byte>> rows;
    std::vector<png_bytep> rowPointers;
    // Zero on the direct call; an error inside libpng comes back here with a non-zero value.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &cursor, read_png_bytes);
    png_read_info(png, info);
    ref->width = (int)png_get_image_width(png, info);
    ref->height = (int)png_get_image_height(png, info);
    ref->depth = png_get_bit_depth(png, info);
    ref->colorType = png_get_color_type(png, info);
    // Gives one byte per sample without scaling the value, so a 1-bit sample stays 0 or 1 and can
    // be read as r[i] below.
    if (ref->depth < 8) png_set_packing(png);
    png_set_interlace_handling(png);
    // Must follow the transformations and precede png_get_rowbytes. Otherwise a row of 17 one-bit
    // samples would be measured as 3 packed bytes instead of 17.
    png_read_update_info(png, info);
    rows.assign(ref->height, std::vector<png_byte>(png_get_rowbytes(png, info)));
    for (auto& r : rows) rowPointers.push_back(r.data());
    png_read_image(png, rowPointers.data());
    png_read_end(png, nullptr);

    // The pointers handed out by the png_get calls belong to `info`, so their contents are copied
    // before png_destroy_read_struct.
    png_colorp palette;
    int paletteCount;
    if (png_get_PLTE(png, info, &palette, &paletteCount)) ref->palette.assign(palette, palette + paletteCount);
    png_bytep alpha;
    int alphaCount;
    png_color_16p key;
    if (png_get_tRNS(png, info, &alpha, &alphaCount, &key)) {
        ref->hasKey = true;
        if (ref->colorType == 3)
            ref->paletteAlpha.assign(alpha, alpha + alphaCount);
        else
            ref->key = *key;
    }
    png_color_16p background;
    if (png_get_bKGD(png, info, &background)) ref->hasBackground = true, ref->background = *background;
    int unit;
    if (png_get_pHYs(png, info, &ref->resX, &ref->resY, &unit) && unit == PNG_RESOLUTION_METER)
        ref->hasResolution = true;
    png_destroy_read_struct(&png, &info, nullptr);

    const int values = ref->width * channels_of(ref->colorType);
    for (const auto& r : rows)
        for (int i = 0; i < values; ++i)
            ref->samples.push_back(ref->depth == 16 ? (uint16_t)(r[2 * i] << 8 | r[2 * i + 1]) : r[i]);
    return true;
}

// a x b / 255, rounded by the 16-bit fixed-point rule, exact at 0 and 255.
int blend_multiply(int a, int b) {
    if (a == 0 || b == 0) return 0;
    if (a == 255) return b;
    if (b == 255) return a;
    // The smaller factor is the one scaled and truncated, which makes the result independent of
    // argument order. For 128 and 200: (128 << 16) / 255 = 32896, times 200 plus 0x8000 is
    // 6611968, and the shift leaves 100.
    int lo = a < b ? a : b, hi = a < b ? b : a;
    return (int)(((int64_t)hi * ((lo << 16) / 255) + 0x8000) >> 16);
}

// The two products are rounded separately, and the rounding is part of the expected result. Value
// 200 with alpha 128 over 255 gives 100 + 127 = 227.
int over_background(int value, int alpha, int background) {
    return blend_multiply(alpha, value) + blend_multiply(255 - alpha, background);
}

// What Dorvex must produce: 8-bit indices with a palette, or 24-bit blue, green, red.
struct Expected {
    int bitCount;
    std::vector<uint8_t> pixels;  // width x bytes per pixel per row, top row first
    // Entries the image does not define stay zero, and the test compares the full 256.
    RGBQUAD palette[256] = {};
};

// Settles the background colour first, since both the palette and the pixels are composited over
// it.
Expected expected_output(const Reference& ref) {
    const int depth = ref.depth, type = ref.colorType, channels = channels_of(type);
    // 16-bit samples lose their low byte without rounding: 0xABCD becomes 0xAB. Low depths pass
    // unchanged, as they serve as palette indices.
    auto top = [depth](uint32_t v) { return depth == 16 ? (int)(v >> 8) : (int)(v & 0xFF); };
    // Stretches a grey sample to 0 to 255, so a 2-bit 1 becomes 85 and a 4-bit 1 becomes 17.
    auto scaled_gray = [depth](uint32_t v) {
        return depth == 1   ? (int)(v & 1) * 255
               : depth == 2 ? (int)(v & 3) * 85
               : depth == 4 ? (int)(v & 15) * 17
                            : (int)(depth == 16 ? v >> 8 : v & 0xFF);
    };
    Expected e;
    e.bitCount = type == 2 || type == 6 ? 24 : 8;
    // White applies when the file has no bKGD chunk.
    int bg[3] = {255, 255, 255};  // red, green, blue
    if (ref.hasBackground) {
        if (type == 0 || type == 4) {
            bg[0] = bg[1] = bg[2] = scaled_gray(ref.background.gray);
        } else if (type == 3) {
            const png_color& c = ref.palette[ref.background.index];
            bg[0] = c.red, bg[1] = c.green, bg[2] = c.blue;
        } else {
            bg[0] = top(ref.background.red), bg[1] = top(ref.background.green), bg[2] = top(ref.background.blue);
        }
    }
    if (type == 0 || type == 4) {
        // The palette does the scaling for low depths: depth 2 yields the entries 0, 85, 170 and
        // 255, and the pixels keep their raw values.
        int step = depth == 1 ? 255 : depth == 2 ? 85 : depth == 4 ? 17 : 1;
        for (int i = 0; i * step < 256; ++i)
            e.palette[i] = RGBQUAD{(uint8_t)(i * step), (uint8_t)(i * step), (uint8_t)(i * step), 0};
        // Transparent grey is handled by recolouring one palette entry. At depth 16 a key of
        // 0x1234 recolours entry 0x12 and so affects each grey with that high byte.
        if (type == 0 && ref.hasKey)
            e.palette[top(ref.key.gray)] = RGBQUAD{(uint8_t)bg[2], (uint8_t)bg[1], (uint8_t)bg[0], 0};
    }
    if (type == 3) {
        for (size_t i = 0; i < ref.palette.size(); ++i) {
            int alpha = i < ref.paletteAlpha.size() ? ref.paletteAlpha[i] : 255;
            const png_color& c = ref.palette[i];
            e.palette[i] =
                RGBQUAD{(uint8_t)over_background(c.blue, alpha, bg[2]), (uint8_t)over_background(c.green, alpha, bg[1]),
                        (uint8_t)over_background(c.red, alpha, bg[0]), 0};
        }
    }
    for (int p = 0; p < ref.width * ref.height; ++p) {
        const uint16_t* s = &ref.samples[(size_t)p * channels];
        switch (type) {
            case 0:
            case 3: e.pixels.push_back((uint8_t)top(s[0])); break;
            case 4: e.pixels.push_back((uint8_t)over_background(top(s[0]), top(s[1]), bg[0])); break;
            case 2: {
                int r = top(s[0]), g = top(s[1]), b = top(s[2]);
                // Compared after reduction to 8 bits, so 16-bit colours that differ from the key
                // just in their low bytes are replaced as well.
                if (ref.hasKey && r == top(ref.key.red) && g == top(ref.key.green) && b == top(ref.key.blue))
                    r = bg[0], g = bg[1], b = bg[2];
                e.pixels.insert(e.pixels.end(), {(uint8_t)b, (uint8_t)g, (uint8_t)r});
                break;
            }
            case 6: {
                int a = top(s[3]);
                e.pixels.insert(e.pixels.end(), {(uint8_t)over_background(top(s[2]), a, bg[2]),
                                                 (uint8_t)over_background(top(s[1]), a, bg[1]),
                                                 (uint8_t)over_background(top(s[0]), a, bg[0])});
                break;
            }
        }
    }
    return e;
}

// Identifies the image in failure messages. The filter appears as libpng's mask, such as 8 for
// none and 16 for Sub.
std::string describe(const TestImage& im) {
    return "depth " + std::to_string(im.depth) + " type " + std::to_string(im.colorType) + " interlace " +
           std::to_string(im.interlace) + " filter " + std::to_string(im.filter) + " extras " +
           std::to_string(im.extras) + " size " + std::to_string(im.width) + "x" + std::to_string(im.height);
}

// Every format, interlace method and forced filter, with and without the chunks.
std::vector<TestImage> corpus_images() {
    const int extrasVariants[] = {0, WITH_TRNS, WITH_BKGD, WITH_TRNS | WITH_BKGD | WITH_PHYS};
    std::vector<TestImage> images;
    // Runs on across the nested loops, from 0 to 599, so that size and noise change from image to
    // image.
    int variant = 0;
    for (const Format& f : formats)
        for (int interlace = 0; interlace < 2; ++interlace)
            for (int filter : filters)
                for (int extras : extrasVariants) images.push_back(make_image(f, interlace, filter, extras, variant++));
    return images;
}

TEST(PngAgainstLibpng, EveryFormatInterlaceFilterAndChunkMatches) {
    for (const TestImage& im : corpus_images()) {
        const Format f = {im.depth, im.colorType};
        const std::string what = describe(im);
        Bytes file = write_with_libpng(im);
        ASSERT_FALSE(file.empty()) << what;
        Reference ref;
        ASSERT_TRUE(read_with_libpng(file, &ref)) << what;
        Expected e = expected_output(ref);

        PngDecode decode(file);
        ASSERT_NE(decode.record, nullptr) << what << " status " << decode.ctx.status;
        const ImageRecord& r = *decode.record;
        // The dimensions and bit count are asserted before the rows, because rowBytes and the
        // memcmp lengths depend on them.
        ASSERT_EQ(r.header.biWidth, im.width) << what;
        ASSERT_EQ(r.header.biHeight, im.height) << what;
        ASSERT_EQ(r.header.biBitCount, e.bitCount) << what;
        EXPECT_EQ(r.header.biXPelsPerMeter, ref.hasResolution ? 3780 : 0) << what;
        EXPECT_EQ(r.header.biYPelsPerMeter, ref.hasResolution ? 2835 : 0) << what;
        int colour = f.colorType == 2 || f.colorType == 6;
        // Alpha is left out of the count: type 6 at depth 16 gives 48, type 4 at depth 8 gives 8.
        EXPECT_EQ(r.sourceBitCount, (uint32_t)(colour ? 3 * f.depth : f.depth)) << what;
        const size_t rowBytes = (size_t)im.width * (e.bitCount / 8);
        for (int y = 0; y < im.height; ++y)
            ASSERT_EQ(memcmp(decode.row(y), &e.pixels[y * rowBytes], rowBytes), 0) << what << " row " << y;
        if (e.bitCount == 8) ASSERT_EQ(memcmp(r.palette, e.palette, sizeof e.palette), 0) << what;
    }
}

// ---- The whole-buffer path against the row-by-row path ----

struct FileChunk {
    std::string type;
    Bytes data;
};

// The chunks after the signature, up to the first one the file does not hold whole.
std::vector<FileChunk> split_chunks(const Bytes& file) {
    std::vector<FileChunk> chunks;
    // Skips the 8-byte signature. The 12 below is a chunk's fixed part: length, type and CRC at 4
    // bytes each.
    size_t p = 8;
    while (p + 12 <= file.size()) {
        uint32_t length = (uint32_t)file[p] << 24 | file[p + 1] << 16 | file[p + 2] << 8 | file[p + 3];
        // Written as a subtraction, which the loop condition keeps from going below zero, so a
        // huge length cannot overflow the sum.
        if (length > file.size() - p - 12) break;
        chunks.push_back({std::string((const char*)&file[p + 4], 4), Bytes(&file[p + 8], &file[p + 8] + length)});
        p += 12 + (size_t)length;
    }
    return chunks;
}

// The file with its IDAT run replaced by `stream`, in one IDAT or split in two.
Bytes with_stream(const std::vector<FileChunk>& chunks, const Bytes& stream, bool split) {
    PngBytes png;
    bool written = false;
    for (const FileChunk& c : chunks) {
        if (c.type != "IDAT") {
            png.chunk(c.type.c_str(), c.data);
        } else if (!written) {
            // The whole new stream goes where the first IDAT stood, and later IDATs are dropped.
            // Split, a stream of 5 bytes becomes 2 and 3.
            size_t half = split ? stream.size() / 2 : stream.size();
            png.chunk("IDAT", Bytes(stream.begin(), stream.begin() + half));
            if (split) png.chunk("IDAT", Bytes(stream.begin() + half, stream.end()));
            written = true;
        }
    }
    return png.bytes;
}

// All that zlib inflates from the stream before its end or a fault.
Bytes inflate_all(const Bytes& stream) {
    Bytes out;
    z_stream z = {};
    inflateInit(&z);
    z.next_in = (Bytef*)stream.data();
    z.avail_in = (uInt)stream.size();
    uint8_t buffer[4096];
    int result;
    do {
        z.next_out = buffer;
        z.avail_out = sizeof buffer;
        result = inflate(&z, Z_NO_FLUSH);
        // Appended before the result is tested, so bytes produced just ahead of a fault are kept.
        // A stream that stops short ends the loop too, with Z_BUF_ERROR once no progress is
        // possible.
        out.insert(out.end(), buffer, buffer + (sizeof buffer - z.avail_out));
    } while (result == Z_OK);
    inflateEnd(&z);
    return out;
}

// The clamp also covers callers that subtract from a small size: n - 5 with n = 3 wraps to a huge
// number and yields the whole buffer.
Bytes prefix(const Bytes& b, size_t n) { return Bytes(b.begin(), b.begin() + std::min(n, b.size())); }

// The file, cut short, and with its image data ending early, late, cut,
// corrupted, with a wrong Adler-32 or with bytes after the stream's end.
std::vector<Bytes> damaged_variants(const Bytes& file) {
    // The untouched file must stay first, as the test expects variant 0 to be inflated whole.
    std::vector<Bytes> variants = {file, prefix(file, file.size() / 2), prefix(file, file.size() - 5)};
    std::vector<FileChunk> chunks = split_chunks(file);
    Bytes stream;
    for (const FileChunk& c : chunks)
        if (c.type == "IDAT") stream.insert(stream.end(), c.data.begin(), c.data.end());
    // Without image data there is nothing to vary, so just these three variants remain.
    if (stream.empty()) return variants;
    const size_t n = stream.size();
    const Bytes data = inflate_all(stream);
    const size_t d = data.size();
    Bytes extra = data;
    extra.insert(extra.end(), 100, 0x33);
    std::vector<Bytes> streams = {
        stream,
        // cut: inside the header, inside the data, without the Adler-32 or part of it
        prefix(stream, 1), prefix(stream, 6), prefix(stream, n / 4), prefix(stream, n / 2), prefix(stream, n - 5),
        prefix(stream, n - 4), prefix(stream, n - 1),
        // complete streams with too little data (cut rows, one row short) or too much
        zlib_compress({}), zlib_compress(prefix(data, d / 3)), zlib_compress(prefix(data, d / 2 + 1)),
        zlib_compress(prefix(data, d - 1)), zlib_compress(extra),
        // data without the stream's end
        zlib_compress_unfinished(prefix(data, d / 2)), zlib_compress_unfinished(data), zlib_compress_unfinished(extra)};
    // Offset 0 hits the zlib header, 2 the first byte of deflate data and n - 1 the Adler-32. For
    // a very short stream n - 6 wraps around, and the bounds check below then leaves the copy
    // unchanged.
    for (size_t at : {(size_t)0, (size_t)2, n / 5, n / 2, 4 * n / 5, n - 6, n - 1}) {
        Bytes corrupt = stream;
        if (at < n) corrupt[at] ^= 0x5A;
        streams.push_back(corrupt);
    }
    Bytes trailing = stream;
    trailing.insert(trailing.end(), {1, 2, 3, 4, 5, 6, 7});
    streams.push_back(trailing);
    // Odd positions are split over two IDATs. Inserting a stream into the list therefore changes
    // the layout of those after it.
    for (size_t i = 0; i < streams.size(); ++i) variants.push_back(with_stream(chunks, streams[i], i % 2 == 1));
    return variants;
}

// The directory order is unspecified, so the file number in a failure message can mean another
// seed on another machine. A missing directory throws.
std::vector<Bytes> fuzz_seeds() {
    std::vector<Bytes> seeds;
    const std::string dir = DORVEX_SOURCE_DIR "/fuzz/corpus/png";
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        seeds.push_back(Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
    return seeds;
}

TEST(PngInflatePaths, GiveIdenticalRecordsAndStatuses) {
    std::vector<Bytes> files = fuzz_seeds();
    ASSERT_FALSE(files.empty());
    // Added after the seeds, so corpus image k has the file number k plus the number of seeds.
    for (const TestImage& im : corpus_images()) files.push_back(write_with_libpng(im));
    for (size_t f = 0; f < files.size(); ++f) {
        std::vector<Bytes> variants = damaged_variants(files[f]);
        for (size_t v = 0; v < variants.size(); ++v) {
            // The same bytes are decoded twice, and the two outcomes must agree even where the
            // file is damaged.
            PngDecode rows(variants[v], true, alwaysByRows), whole(variants[v], true, alwaysWhole);
            ASSERT_TRUE(same_decode(rows, whole))
                << "file " << f << " variant " << v << " status " << rows.ctx.status << " / " << whole.ctx.status;
            // Without this check, a whole-buffer decoder that gave up on sound files could still
            // pass the comparison above.
            if (v == 0) EXPECT_TRUE(whole.ctx.inflatedWhole) << "file " << f;  // a sound file takes the fast path
        }
    }
}

}  // namespace
