// GIF files written by giflib, decoded by giflib and by Dorvex: the first
// frame, placed on the logical screen filled with the background index, with
// the transparent entry showing the background colour, must be the same.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <string.h>
#include <random>
#include "support/decode_in_memory.h"
#include "support/gif_writer.h"
#include "support/giflib_support.h"
#include "image/gif_decoder.h"

namespace {

// One image of a test file. The indices in it stay below localColors, or below the file's global
// count when localColors is 0, so a file needs at least one of the two tables.
struct Frame {
    int left, top, width, height;
    int localColors;  // 0: no local table
    bool interlaced;
    int transparentIndex;  // -1: no graphic control extension
    uint32_t seed;
    // Must be at least 1, because frame_pixels divides by it. 1 draws a new value for each pixel,
    // while 97 holds a value for 97 pixels, across row ends too.
    int runLength;  // pixels repeat in runs so that the encoder makes long strings
};

struct FileSpec {
    const char* name;
    int screenWidth, screenHeight;
    int globalColors;  // 0: no global table
    int background;
    std::vector<Frame> frames;
    bool extraExtensions;  // comment, NETSCAPE loop and a second graphic control
};

// The count must be a power of two, or giflib returns no map. giflib copies the entries, so the
// vector may go away, and the caller frees the map. The same seed gives the same colours on each
// run.
ColorMapObject* make_map(int colors, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<GifColorType> entries(colors);
    for (auto& c : entries) c = GifColorType{(GifByteType)rng(), (GifByteType)rng(), (GifByteType)rng()};
    return GifMakeMapObject(colors, entries.data());
}

// A transparentIndex of -1 equals NO_TRANSPARENT_COLOR, so giflib writes the block with its
// transparency flag clear. The assertion leaves only this helper, not the test that called it.
void put_graphic_control(GifFileType* gif, int transparentIndex) {
    GraphicsControlBlock gcb = {};
    gcb.DelayTime = 5;
    gcb.TransparentColor = transparentIndex;
    GifByteType block[4];
    size_t n = EGifGCBToExtension(&gcb, block);
    ASSERT_EQ(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, (int)n, block), GIF_OK);
}

// Indices of a frame in file order (interlaced rows as stored).
std::vector<GifPixelType> frame_pixels(const Frame& f, int colors) {
    std::mt19937 rng(f.seed);
    std::vector<GifPixelType> out((size_t)f.width * f.height);
    GifPixelType value = 0;
    for (size_t i = 0; i < out.size(); i++) {
        // With runLength 3, pixels 0 to 2 share the first draw and 3 to 5 the second. The modulo
        // keeps each index inside the colour table.
        if (i % f.runLength == 0) value = (GifPixelType)(rng() % colors);
        out[i] = value;
    }
    return out;
}

std::vector<uint8_t> write_with_giflib(const FileSpec& spec) {
    GifBytes out;
    int error = 0;
    // giflib hands its output to the callback, which collects it in out, so out has to outlive
    // gif.
    GifFileType* gif = EGifOpen(&out, write_to_gif_bytes, &error);
    EXPECT_NE(gif, nullptr);
    if (!gif) return {};
    // Extensions belong to GIF89a. The version goes out with the screen descriptor, so it must be
    // chosen before EGifPutScreenDesc.
    EGifSetGifVersion(gif, spec.extraExtensions || spec.frames[0].transparentIndex >= 0);
    ColorMapObject* global = spec.globalColors ? make_map(spec.globalColors, 99) : nullptr;
    EXPECT_EQ(EGifPutScreenDesc(gif, spec.screenWidth, spec.screenHeight, 8, spec.background, global), GIF_OK);
    if (spec.extraExtensions) {
        EGifPutComment(gif, "written for the GIF decoder test");
        EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
        EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0");
        // Sub-block 1 of the loop extension, then a little-endian 16-bit repeat count, where 0
        // means forever.
        const GifByteType loop[3] = {1, 0, 0};
        EGifPutExtensionBlock(gif, 3, loop);
        EGifPutExtensionTrailer(gif);
        put_graphic_control(gif, 0);  // overridden by the frame's own
    }
    for (const Frame& f : spec.frames) {
        // With extraExtensions even a frame without transparency gets its own control, so the
        // index 0 written above never stays in force for it.
        if (f.transparentIndex >= 0 || spec.extraExtensions) put_graphic_control(gif, f.transparentIndex);
        ColorMapObject* local = f.localColors ? make_map(f.localColors, f.seed + 1) : nullptr;
        EXPECT_EQ(EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlaced, local), GIF_OK);
        // The index range follows the table that will colour this frame: 32 values for a 32-colour
        // local table, even over a global table of 4.
        std::vector<GifPixelType> pixels = frame_pixels(f, f.localColors ? f.localColors : spec.globalColors);
        for (int y = 0; y < f.height; y++)
            EXPECT_EQ(EGifPutLine(gif, pixels.data() + (size_t)y * f.width, f.width), GIF_OK);
        GifFreeMapObject(local);
    }
    // Closing writes the trailer and frees gif, so out.data is complete only after this call.
    EXPECT_EQ(EGifCloseFile(gif, &error), GIF_OK);
    // giflib made its own copy of the map for the screen descriptor, so this one is still ours to
    // free. Null is accepted.
    GifFreeMapObject(global);
    return out.data;
}

struct Reference {
    std::vector<uint8_t> screen;  // indices, top row first
    RGBQUAD palette[256];
    uint32_t colorBits;
};

// Entries past the end of the map, or of no map at all, are black. A 4-colour map thus fills
// palette entries 0 to 3 and leaves 4 to 255 zero.
RGBQUAD quad_of(const ColorMapObject* map, int index) {
    if (!map || index >= map->ColorCount) return RGBQUAD{0, 0, 0, 0};
    const GifColorType& c = map->Colors[index];
    return RGBQUAD{c.Blue, c.Green, c.Red, 0};
}

// giflib's decoding of the first frame, placed on the screen the way Dorvex does.
bool decode_with_giflib(const std::vector<uint8_t>& file, Reference* ref) {
    GifBytes in;
    in.data = file;
    int error = 0;
    GifFileType* gif = DGifOpen(&in, read_from_gif_bytes, &error);
    if (!gif) return false;
    if (DGifSlurp(gif) != GIF_OK || gif->ImageCount < 1) {
        DGifCloseFile(gif, &error);
        return false;
    }
    const SavedImage& image = gif->SavedImages[0];  // rows already in display order
    const GifImageDesc& d = image.ImageDesc;
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    // The background index counts only with a global table. The file with background 6 and just a
    // local table gets a screen filled with 0.
    uint8_t background = gif->SColorMap ? (uint8_t)gif->SBackGroundColor : 0;
    ref->screen.assign((size_t)gif->SWidth * gif->SHeight, background);
    // The frame must lie inside the screen, as nothing is clipped here. For a frame at (5, 5) on a
    // screen 20 wide, row 0 starts at offset 5 x 20 + 5 = 105.
    for (int y = 0; y < d.Height; y++)
        memcpy(&ref->screen[(size_t)(d.Top + y) * gif->SWidth + d.Left], image.RasterBits + (size_t)y * d.Width,
               d.Width);
    for (int i = 0; i < 256; i++) ref->palette[i] = quad_of(map, i);
    int transparent = NO_TRANSPARENT_COLOR;
    for (int i = 0; i < image.ExtensionBlockCount; i++) {  // the last graphic control counts
        const ExtensionBlock& e = image.ExtensionBlocks[i];
        GraphicsControlBlock gcb;
        if (e.Function == GRAPHICS_EXT_FUNC_CODE && DGifExtensionToGCB(e.ByteCount, e.Bytes, &gcb) == GIF_OK)
            transparent = gcb.TransparentColor;
    }
    // Transparent pixels keep their index and only the palette entry changes, so this has to
    // follow the palette fill. With transparent index 7 and background 4, entry 7 takes the colour
    // of global entry 4; without a global table it turns white.
    if (transparent != NO_TRANSPARENT_COLOR)
        ref->palette[transparent] =
            gif->SColorMap ? quad_of(gif->SColorMap, gif->SBackGroundColor) : RGBQUAD{255, 255, 255, 0};
    int bits = gif->SColorMap ? gif->SColorMap->BitsPerPixel : 0;
    // The deeper of the two tables decides: a 4-colour global table (2 bits) with a 32-colour
    // local one (5 bits) gives 5.
    ref->colorBits = (uint32_t)(d.ColorMap && d.ColorMap->BitsPerPixel > bits ? d.ColorMap->BitsPerPixel : bits);
    DGifCloseFile(gif, &error);
    return true;
}

void expect_same_as_giflib(const std::vector<uint8_t>& file) {
    Reference ref;
    ASSERT_TRUE(decode_with_giflib(file, &ref));
    GifDecoderContext ctx = {};
    ctx.options = CompositeOptions{true, false, 255, 255, 255};
    ImageRecord* record = decode_in_memory(&ctx, decode_gif_body, file);
    ASSERT_NE(record, nullptr) << ctx.status;
    uint32_t w = (uint32_t)record->header.biWidth, h = (uint32_t)record->header.biHeight;
    uint32_t stride = dib_stride(w, 8);
    ASSERT_EQ((size_t)w * h, ref.screen.size());
    std::vector<uint8_t> screen;
    // DIB rows are stored bottom-up and padded to four bytes. This turns them over and drops the
    // padding, so that the result has the layout of ref.screen.
    for (uint32_t y = 0; y < h; y++)
        screen.insert(screen.end(), record->pixels + (size_t)(h - 1 - y) * stride,
                      record->pixels + (size_t)(h - 1 - y) * stride + w);
    EXPECT_TRUE(screen == ref.screen);
    EXPECT_EQ(memcmp(record->palette, ref.palette, sizeof ref.palette), 0);
    EXPECT_EQ(record->sourceBitCount, ref.colorBits);
    free_decoded(record);
}

TEST(GifGiflib, FirstFrameMatchesGiflib) {
    // Each entry aims at one case. The first has 60000 random 8-bit indices, far more than a
    // 4096-code LZW table can take in, so the encoder has to clear and start again.
    const FileSpec specs[] = {
        {"noisy 8-bit frame, table refills", 300, 200, 256, 17, {{0, 0, 300, 200, 0, false, -1, 1, 1}}, false},
        {"long runs: long strings", 640, 90, 256, 0, {{0, 0, 640, 90, 0, false, -1, 2, 97}}, false},
        {"frame inside the screen", 20, 20, 4, 3, {{5, 5, 10, 10, 0, false, -1, 3, 1}}, false},
        {"interlaced, narrower than the screen", 57, 41, 16, 5, {{0, 3, 50, 38, 0, true, -1, 4, 3}}, false},
        {"interlaced 8-bit", 123, 77, 256, 1, {{1, 1, 121, 75, 0, true, -1, 5, 1}}, false},
        {"2-colour table, minimum code size 2", 33, 9, 2, 1, {{0, 0, 33, 9, 0, false, -1, 6, 2}}, false},
        {"local table over a global one", 40, 30, 4, 2, {{4, 4, 30, 20, 32, false, -1, 7, 5}}, false},
        {"local table only", 40, 30, 0, 6, {{0, 0, 17, 30, 8, false, -1, 8, 1}}, false},
        {"transparency, global table", 25, 25, 16, 4, {{2, 2, 20, 20, 0, false, 7, 9, 3}}, false},
        {"transparency, local table only", 25, 25, 0, 4, {{0, 0, 25, 25, 64, true, 9, 10, 1}}, false},
        {"extensions and a second frame",
         64,
         48,
         128,
         9,
         {{8, 0, 48, 48, 0, false, 3, 11, 7}, {0, 0, 64, 48, 0, false, 5, 12, 1}},
         true},
        {"1 x 1", 1, 1, 2, 0, {{0, 0, 1, 1, 0, false, -1, 13, 1}}, false},
    };
    for (const FileSpec& spec : specs) {
        SCOPED_TRACE(spec.name);
        expect_same_as_giflib(write_with_giflib(spec));
    }
}

// Streams giflib's encoder never writes, from the test's own writer, decoded by both.
TEST(GifGiflib, OwnWriterStreamsMatchGiflib) {
    std::mt19937 rng(5);
    std::vector<uint8_t> pixels(160 * 100);
    // Indices below 4 fit both the four-colour table and the minimum code size of 2 used below.
    for (auto& p : pixels) p = (uint8_t)(rng() % 4);
    // 16000 root codes: the table fills without a clear and stays full.
    expect_same_as_giflib(GifWriter()
                              .screen(160, 100, {0x000000, 0xFF0000, 0x00FF00, 0x0000FF}, 0)
                              .image(0, 0, 160, 100, {}, false, 2, lzw_root_codes(pixels, 2))
                              .trailer()
                              .bytes);
    // Interlaced rows stored by the test's own writer.
    std::vector<uint8_t> small(pixels.begin(), pixels.begin() + 13 * 11);
    // The frame ends at column 16 of 20 and at row 12 of 12, so it touches the bottom edge. Its 11
    // rows are enough to put at least one row in each of the four interlace passes.
    expect_same_as_giflib(GifWriter()
                              .screen(20, 12, {0x000000, 0xFF0000, 0x00FF00, 0x0000FF}, 2)
                              .image(3, 1, 13, 11, {}, true, 2, lzw_root_codes(interlace_rows(small, 13, 11), 2))
                              .trailer()
                              .bytes);
}

}  // namespace
