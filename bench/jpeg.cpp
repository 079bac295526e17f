// JPEG decoding speed: Dorvex's decoder beside plain libjpeg-turbo reading the
// same 3840 x 2160 file into a BGR buffer.
#include <algorithm>
#include <chrono>
#include <stdio.h>
#include <stdlib.h>
#include <vector>
#include "support/jpeg_test_support.h"
#include "base/heap.h"

namespace {

double milliseconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The clock covers the allocation of the record and the whole decode, and is read before the null
// check and the two frees, so releasing memory is not counted.
double decode_with_dorvex(const std::vector<uint8_t>& file) {
    auto start = std::chrono::steady_clock::now();
    JpegDecoderContext ctx = {};
    ctx.image = (ImageRecord*)heap_alloc(sizeof(ImageRecord));
    // base and cursor both start at the first byte and end lies one past the last. They point into
    // the vector, which must stay unchanged until the decode returns.
    ctx.base = ctx.cursor = file.data();
    ctx.end = file.data() + file.size();
    ImageRecord* record = decode_jpeg_body(&ctx);
    double elapsed = milliseconds_since(start);
    if (!record) {
        fprintf(stderr, "Dorvex failed to decode the benchmark image\n");
        exit(1);
    }
    pixels_free(record->pixels);
    heap_free(record);
    return elapsed;
}

double decode_with_libjpeg(const std::vector<uint8_t>& file) {
    auto start = std::chrono::steady_clock::now();
    JpegReferenceDecoder decoder;
    start_jpeg_reference(&decoder, file, JCS_EXT_BGR);
    // The stride can be computed only once the reference decoder has been started, since that
    // fills in output_width. At 24 bits, 3840 pixels take 11520 bytes, already a multiple of 4.
    size_t stride = dib_stride(decoder.info.output_width, 24);
    uint8_t* pixels = (uint8_t*)pixels_alloc(stride * decoder.info.output_height + 4);
    finish_jpeg_reference(&decoder, pixels, stride);
    double elapsed = milliseconds_since(start);
    pixels_free(pixels);
    return elapsed;
}

// The vector is taken by value, so sorting leaves the caller's order alone. It must not be empty;
// 31 times give index 15, the middle one.
double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main() {
    const int width = 3840, height = 2160, runs = 31;
    JpegWriteOptions options;
    options.quality = 90;
    std::vector<uint8_t> file =
        write_jpeg(photo_like_samples(width, height, 3, 12345), width, height, JCS_RGB, 3, options);
    printf("JPEG %d x %d, quality %d, %zu bytes, median of %d runs\n", width, height, options.quality, file.size(),
           runs);

    std::vector<double> dorvex, libjpeg;
    decode_with_dorvex(file);  // warm-up
    decode_with_libjpeg(file);
    // The decoders alternate, so a change in machine load during the benchmark touches both
    // series.
    for (int i = 0; i < runs; i++) {
        dorvex.push_back(decode_with_dorvex(file));
        libjpeg.push_back(decode_with_libjpeg(file));
    }
    double ours = median(dorvex), theirs = median(libjpeg);
    printf("dorvex  %8.2f ms\nlibjpeg %8.2f ms\nratio dorvex / libjpeg: %.3f\n", ours, theirs, ours / theirs);
    return 0;
}
