// GIF decoding speed: Dorvex's decoder against giflib on a screen-sized frame
// written by giflib. Prints the best of several runs for each.
#include <stdio.h>
#include <string.h>
#include <chrono>
#include <random>
#include <vector>
#include "base/heap.h"
#include "image/gif_decoder.h"
#include "support/giflib_support.h"

namespace {

// A 256-colour frame of short runs, roughly like a dithered photograph.
std::vector<uint8_t> make_file(int width, int height, bool interlaced) {
    GifBytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, write_to_gif_bytes, &error);
    std::vector<GifColorType> colors(256);
    // The products are cut to a byte: entry 40 has blue 280 - 256 = 24.
    for (int i = 0; i < 256; i++)
        colors[i] = GifColorType{(GifByteType)i, (GifByteType)(255 - i), (GifByteType)(i * 7)};
    ColorMapObject* map = GifMakeMapObject(256, colors.data());
    EGifPutScreenDesc(gif, width, height, 8, 0, map);
    EGifPutImageDesc(gif, 0, 0, width, height, interlaced, nullptr);
    // The fixed seed gives the same pixels on every run, so results can be compared.
    std::mt19937 rng(1);
    std::vector<GifPixelType> row(width);
    for (int y = 0; y < height; y++) {
        // At x = 10, y = 20 the base is 3 + 4 = 7 and the noise makes it 7 to 10; the mask wraps
        // larger sums into the 256 colours.
        for (int x = 0; x < width; x++) row[x] = (GifPixelType)((x / 3 + y / 5 + (rng() % 4)) & 255);
        EGifPutLine(gif, row.data(), width);
    }
    // Closing writes the end of the file and frees gif, so out.data is complete only after this.
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out.data;
}

// Takes the fastest of ten runs, since interference from other work can only add time.
template <typename F>
double best_ms(F run) {
    double best = 1e9;
    for (int i = 0; i < 10; i++) {
        auto start = std::chrono::steady_clock::now();
        run();
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (ms < best) best = ms;
    }
    return best;
}

void dorvex_decode(const std::vector<uint8_t>& file) {
    GifDecoderContext ctx = {};
    ctx.options = CompositeOptions{true, false, 255, 255, 255};
    ctx.status = IMG_STATUS_OK;
    ctx.image = (ImageRecord*)heap_alloc(sizeof(ImageRecord));
    ctx.base = ctx.cursor = file.data();
    ctx.end = file.data() + file.size();
    // The pixels are released only after a successful decode, the record on either path.
    if (decode_gif_body(&ctx)) pixels_free(ctx.image->pixels);
    heap_free(ctx.image);
}

void giflib_decode(const std::vector<uint8_t>& file) {
    GifBytes in;
    // Copies the whole file, inside the timed run.
    in.data = file;
    int error = 0;
    GifFileType* gif = DGifOpen(&in, read_from_gif_bytes, &error);
    DGifSlurp(gif);
    DGifCloseFile(gif, &error);
}

}  // namespace

int main() {
    for (bool interlaced : {false, true}) {
        // The file is made once per mode, outside best_ms, so encoding is not timed.
        std::vector<uint8_t> file = make_file(1920, 1080, interlaced);
        printf("1920 x 1080, 256 colours%s, %zu bytes: dorvex %.2f ms, giflib %.2f ms\n",
               interlaced ? ", interlaced" : "", file.size(), best_ms([&] { dorvex_decode(file); }),
               best_ms([&] { giflib_decode(file); }));
    }
    return 0;
}
