// The preview's reduced JPEG decode beside the full decode of the same
// 6000 x 4000 photo: decode_jpeg_body asked to cover the options panel's
// preview (140 x 105: the 1/8 scale, taken from the block means) and asked
// for full size.
#include <algorithm>
#include <chrono>
#include <stdio.h>
#include <stdlib.h>
#include <vector>
#include "support/jpeg_test_support.h"
#include "base/heap.h"

namespace {

// A cover size of 0 x 0 asks for the full picture. For 140 x 105 the 1/8 scale turns 6000 x 4000
// into 750 x 500, which still covers the panel on both axes.
double decode_ms(const std::vector<uint8_t>& file, uint32_t coverWidth, uint32_t coverHeight) {
    auto start = std::chrono::steady_clock::now();
    JpegDecoderContext ctx = {};
    ctx.coverWidth = coverWidth;
    ctx.coverHeight = coverHeight;
    ctx.image = (ImageRecord*)heap_alloc(sizeof(ImageRecord));
    ctx.base = ctx.cursor = file.data();
    ctx.end = file.data() + file.size();
    ImageRecord* record = decode_jpeg_body(&ctx);
    // Read before the result is checked and freed, so the full decode is not charged for giving
    // back its much larger bitmap.
    double elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!record) {
        fprintf(stderr, "the benchmark image did not decode\n");
        exit(1);
    }
    pixels_free(record->pixels);
    heap_free(record);
    return elapsed;
}

// Works on its own copy; 15 times give index 7, and an even count gives the upper of the two
// middle values.
double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int width = 6000, height = 4000, runs = argc > 1 ? atoi(argv[1]) : 15;
    std::vector<uint8_t> file =
        write_jpeg(photo_like_samples(width, height, 3, 777), width, height, JCS_RGB, 3, JpegWriteOptions());
    printf("JPEG %d x %d, quality 90, %zu bytes, median of %d runs\n", width, height, file.size(), runs);
    std::vector<double> preview, full, ratios;  // a ratio per round: the load drifts alike for both
    decode_ms(file, 140, 105);                  // warm-up
    decode_ms(file, 0, 0);
    for (int i = 0; i < runs; i++) {
        preview.push_back(decode_ms(file, 140, 105));
        full.push_back(decode_ms(file, 0, 0));
        ratios.push_back(preview.back() / full.back());
    }
    double p = median(preview), f = median(full);
    printf("preview (1/8) %8.2f ms\nfull decode   %8.2f ms\nratio preview / full (median of the runs' ratios): %.3f\n",
           p, f, median(ratios));
    return 0;
}
