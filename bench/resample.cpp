// Milliseconds per call of the resampler's passes at wallpaper sizes, and of
// BMP decoding of a 3840 x 2160 image. Usage: resample [repetitions]
#include <chrono>
#include <stdio.h>
#include <stdlib.h>
#include <vector>
#include "../tests/core/bmp_fixture.h"
#include "../tests/core/decode_in_memory.h"
#include "app/heap.h"
#include "render/resample.h"

namespace {

// The fixed start value gives the same bytes in every run, so results can be compared. Bits 16 to
// 23 are used because the low bits of such a generator repeat after short periods.
std::vector<uint8_t> noise(size_t n) {
    std::vector<uint8_t> v(n);
    uint32_t x = 12345;
    for (uint8_t& b : v) x = x * 1103515245 + 12345, b = (uint8_t)(x >> 16);
    return v;
}

// Prints the mean, not the median, so repetitions must be at least 1. With 8.29 megapixels and 20
// ms per call the rate is about 415 Mpixel/s.
template <typename Run>
void measure(const char* name, int repetitions, double megapixels, Run run) {
    run();  // warm-up
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < repetitions; ++i) run();
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / repetitions;
    printf("%-44s %9.2f ms  %8.1f Mpixel/s\n", name, ms, megapixels / (ms / 1000));
}

void resize(const char* name, int repetitions, int32_t w, int32_t h, int32_t nw, int32_t nh) {
    // Rows are padded to a multiple of 4 bytes: a width of 101 needs 303 bytes and takes 304.
    std::vector<uint8_t> src = noise((((size_t)w * 3 + 3) & ~(size_t)3) * h + 4);
    double outMegapixels = (double)nw * nh / 1e6;
    measure(name, repetitions, outMegapixels, [&] {
        uint8_t* out = resample_24bit(src.data(), w, h, nw, nh);
        if (!out) abort();
        // Freed inside the timed call, so the figure includes releasing each result, and
        // repetitions do not pile up bitmaps.
        pixels_free(out);
    });
}

void decode_bmp(const char* name, int repetitions, uint16_t bits) {
    BmpFixture f;
    f.width = 3840;
    f.height = 2160;
    f.bits = bits;
    // A full table of 256 entries makes every noise byte a valid index.
    if (bits == 8) f.table.assign(256, 0x336699);
    std::vector<uint8_t> raw = noise((size_t)f.width * f.height);
    f.pixels.assign(raw.begin(), raw.end());
    std::vector<uint8_t> file = build_bmp(f);
    measure(name, repetitions, 3840.0 * 2160 / 1e6, [&] {
        // A fresh context per run keeps the state of one decode out of the next.
        DecoderContext ctx = {};
        ImageRecord* r = decode_in_memory(&ctx, decode_bmp_body, file);
        if (!r) abort();
        free_decoded(r);
    });
}

}  // namespace

int main(int argc, char** argv) {
    int n = argc > 1 ? atoi(argv[1]) : 10;
    // atoi gives 0 for text that is not a number; raising it to 1 keeps measure from dividing by
    // zero.
    if (n < 1) n = 1;
    resize("enlarge 1920x1080 -> 3840x2160", n, 1920, 1080, 3840, 2160);
    resize("reduce 3840x2160 -> 1920x1080", n, 3840, 2160, 1920, 1080);
    // Here and in the next three cases only one axis changes size, which isolates a single pass.
    resize("enlarge_rows 1920x2160 -> 3840x2160", n, 1920, 2160, 3840, 2160);
    resize("enlarge_columns 1920x1080 -> 1920x2160", n, 1920, 1080, 1920, 2160);
    resize("reduce_rows 3840x2160 -> 1920x2160", n, 3840, 2160, 1920, 2160);
    resize("reduce_columns 3840x2160 -> 3840x1080", n, 3840, 2160, 3840, 1080);
    // Composition enlarges small images in steps of at most factor 2.
    resize("enlarge 100x100 -> 200x200", n * 20, 100, 100, 200, 200);
    // The multiplier falls as the output grows, from 20 at 200 x 200 to 2 at 1080 x 1080, so that
    // short calls are averaged over more runs.
    resize("enlarge 200x200 -> 400x400", n * 10, 200, 200, 400, 400);
    resize("enlarge 400x400 -> 800x800", n * 4, 400, 400, 800, 800);
    resize("enlarge 800x800 -> 1080x1080", n * 2, 800, 800, 1080, 1080);
    decode_bmp("BMP decode 24-bit 3840x2160", n, 24);
    decode_bmp("BMP decode 8-bit 3840x2160", n, 8);
    return 0;
}
