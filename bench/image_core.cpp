// Google Benchmark of the image core: the resampler at wallpaper sizes (each of
// its four passes alone, both axes, and the factor-2 enlargement steps from
// 100 x 100 up to 1080 x 1080) and BMP decoding of 3840 x 2160 files in memory.
// Items are output pixels (decoded pixels for BMP). bench/compare_pillow.py
// runs it beside Pillow doing the same work.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <vector>
#include "support/bmp_fixture.h"
#include "support/decode_in_memory.h"
#include "base/heap.h"
#include "render/resample.h"

namespace {

std::vector<uint8_t> noise(size_t n) {
    std::vector<uint8_t> v(n);
    uint32_t x = 12345;
    for (uint8_t& b : v) x = x * 1103515245 + 12345, b = (uint8_t)(x >> 16);
    return v;
}

void resize(benchmark::State& state, int32_t w, int32_t h, int32_t nw, int32_t nh) {
    std::vector<uint8_t> src = noise((size_t)dib_stride((uint32_t)w, 24) * h + 4);
    for (auto _ : state) {
        uint8_t* out = resample_24bit(src.data(), w, h, nw, nh);
        if (!out) abort();
        benchmark::DoNotOptimize(out);
        pixels_free(out);
    }
    state.SetItemsProcessed(state.iterations() * (int64_t)nw * nh);
}

void decode_bmp(benchmark::State& state, uint16_t bits) {
    BmpFixture f;
    f.width = 3840;
    f.height = 2160;
    f.bits = bits;
    if (bits == 8) {
        for (uint32_t i = 0; i < 256; ++i) f.table.push_back(0x010101u * i);
    }
    std::vector<uint8_t> raw = noise((size_t)f.width * f.height);
    f.pixels.assign(raw.begin(), raw.end());
    if (bits == 24)
        for (size_t i = 0; i < f.pixels.size(); ++i) f.pixels[i] |= (uint32_t)raw[(i * 7) % raw.size()] << 8;
    std::vector<uint8_t> file = build_bmp(f);
    for (auto _ : state) {
        DecoderContext ctx = {};
        ImageRecord* r = decode_in_memory(&ctx, decode_bmp_body, file);
        if (!r) abort();
        benchmark::DoNotOptimize(r->pixels);
        free_decoded(r);
    }
    state.SetItemsProcessed(state.iterations() * (int64_t)f.width * f.height);
}

}  // namespace

// Names end in WxH_to_WxH so that compare_pillow.py can repeat each case.
// Both axes at wallpaper sizes, then each pass alone.
BENCHMARK_CAPTURE(resize, enlarge_1920x1080_to_3840x2160, 1920, 1080, 3840, 2160)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(resize, reduce_3840x2160_to_1920x1080, 3840, 2160, 1920, 1080)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(resize, enlarge_rows_1920x2160_to_3840x2160, 1920, 2160, 3840, 2160)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(resize, enlarge_columns_1920x1080_to_1920x2160, 1920, 1080, 1920, 2160)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(resize, reduce_rows_3840x2160_to_1920x2160, 3840, 2160, 1920, 2160)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(resize, reduce_columns_3840x2160_to_3840x1080, 3840, 2160, 3840, 1080)->Unit(benchmark::kMillisecond);
// The composition enlarges small images in steps of at most factor 2 per axis.
BENCHMARK_CAPTURE(resize, enlarge_100x100_to_200x200, 100, 100, 200, 200)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(resize, enlarge_200x200_to_400x400, 200, 200, 400, 400)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(resize, enlarge_400x400_to_800x800, 400, 400, 800, 800)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(resize, enlarge_800x800_to_1080x1080, 800, 800, 1080, 1080)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decode_bmp, bmp24_3840x2160, 24)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decode_bmp, bmp8_3840x2160, 8)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
