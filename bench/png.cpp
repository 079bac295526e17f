// PNG decoding speed and memory: Dorvex's decoder beside libpng on the same
// files, both producing the same bottom-up DIB (24-bit blue, green, red or
// 8-bit indices). The images are 3840 x 2160 and 7680 x 4320, smooth
// photographic content with noise, written by libpng with its default
// compression and adaptive filters.
#include <malloc.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <chrono>
#include <cmath>
#include <vector>
#include "base/heap.h"
#include "image/png_decoder.h"
#include "support/libpng_support.h"

namespace {

const int runs = 9;
using Bytes = std::vector<uint8_t>;

struct Case {
    const char* name;
    int width, height, depth, colorType;
};

// A smooth colour field (broad gradients and slow waves) with pixel noise, as
// a photograph has; alpha is a soft vignette.
double field(int x, int y, int channel, int width, int height) {
    double u = x / (double)width, v = y / (double)height;
    return 0.5 + 0.25 * std::sin(6.0 * u + 2.0 * channel) * std::cos(4.0 * v - channel) + 0.2 * (u - v) * (channel - 1);
}

void set_benchmark_palette(png_structp png, png_infop info, const void*) {
    png_color palette[256];
    for (int i = 0; i < 256; ++i) palette[i] = png_color{(png_byte)i, (png_byte)(255 - i / 2), (png_byte)(i * i / 255)};
    png_set_PLTE(png, info, palette, 256);
}

Bytes make_file(const Case& c) {
    const int width = c.width, height = c.height;
    const int channels = c.colorType == 2 ? 3 : c.colorType == 6 ? 4 : 1;
    const int sampleBytes = c.depth / 8;
    const double maxValue = c.depth == 16 ? 65535.0 : 255.0;
    std::vector<Bytes> rows(height, Bytes((size_t)width * channels * sampleBytes));
    uint32_t seed = 1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int ch = 0; ch < channels; ++ch) {
                seed = seed * 1664525u + 1013904223u;
                double noise = ((seed >> 24) / 255.0 - 0.5) * 0.03;
                double value = ch == 3 ? 1.2 - 1.5 * std::hypot(x / (double)width - 0.5, y / (double)height - 0.5)
                                       : field(x, y, c.colorType == 3 ? 1 : ch, width, height);
                value = std::fmin(1.0, std::fmax(0.0, value + noise));
                uint32_t sample = (uint32_t)std::lround(value * maxValue);
                uint8_t* to = &rows[y][((size_t)x * channels + ch) * sampleBytes];
                if (sampleBytes == 2)
                    to[0] = (uint8_t)(sample >> 8), to[1] = (uint8_t)sample;
                else
                    to[0] = (uint8_t)sample;
            }
        }
    }
    std::vector<png_bytep> pointers;
    for (Bytes& r : rows) pointers.push_back(r.data());
    Bytes out = write_png_with_libpng(width, height, c.depth, c.colorType, false, pointers.data(),
                                      c.colorType == 3 ? set_benchmark_palette : nullptr, nullptr);
    if (out.empty()) {
        fprintf(stderr, "libpng could not write %s\n", c.name);
        exit(1);
    }
    return out;
}

// Dorvex: the decoder body over the file's bytes, as the loader runs it on the
// mapped file; a whole-buffer cap of 0 is the decoder's own.
void decode_with_dorvex_capped(const Bytes& file, uint64_t wholeBufferCap) {
    PngDecoderContext ctx = {};
    ctx.wholeBufferCap = wholeBufferCap;
    ctx.options = {true, false, 255, 255, 255};
    ctx.status = IMG_STATUS_OK;
    ctx.image = (ImageRecord*)heap_alloc(sizeof(ImageRecord));
    ctx.base = ctx.cursor = file.data();
    ctx.end = file.data() + file.size();
    ImageRecord* record = decode_png_body(&ctx);
    if (!record) {
        fprintf(stderr, "Dorvex failed with status %u\n", ctx.status);
        exit(1);
    }
    pixels_free(record->pixels);
    heap_free(record);
    release_png_context(&ctx);
}

void decode_with_dorvex(const Bytes& file) { decode_with_dorvex_capped(file, 0); }
void decode_with_dorvex_by_rows(const Bytes& file) { decode_with_dorvex_capped(file, 1); }

// libpng into the same layout: bottom-up rows padded to 4 bytes, blue, green,
// red (16-bit stripped to 8, alpha composited on white) or palette indices.
void decode_with_libpng(const Bytes& file) {
    PngReadCursor cursor = {&file, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    uint8_t* pixels = nullptr;
    png_bytep* rows = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        fprintf(stderr, "libpng failed\n");
        exit(1);
    }
    png_set_read_fn(png, &cursor, read_png_bytes);
    png_read_info(png, info);
    int colorType = png_get_color_type(png, info);
    if (png_get_bit_depth(png, info) == 16) png_set_strip_16(png);
    if (colorType & PNG_COLOR_MASK_ALPHA) {
        png_color_16 white = {0, 255, 255, 255, 255};
        png_set_background(png, &white, PNG_BACKGROUND_GAMMA_SCREEN, 0, 1.0);
    }
    if (colorType & PNG_COLOR_MASK_COLOR && colorType != PNG_COLOR_TYPE_PALETTE) png_set_bgr(png);
    png_read_update_info(png, info);
    size_t stride =
        dib_stride(png_get_image_width(png, info), png_get_channels(png, info) * png_get_bit_depth(png, info));
    const int height = (int)png_get_image_height(png, info);
    pixels = (uint8_t*)pixels_alloc(stride * height + 4);
    rows = (png_bytep*)malloc(sizeof(png_bytep) * height);
    for (int y = 0; y < height; ++y) rows[y] = pixels + (size_t)(height - 1 - y) * stride;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    free(rows);
    pixels_free(pixels);
}

double milliseconds_of(void (*decode)(const Bytes&), const Bytes& file) {
    auto start = std::chrono::steady_clock::now();
    decode(file);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// A field of /proc/self/status in kB.
long status_kilobytes(const char* field) {
    FILE* f = fopen("/proc/self/status", "r");
    char line[256];
    long value = -1;
    while (f && fgets(line, sizeof line, f))
        if (strncmp(line, field, strlen(field)) == 0) value = atol(line + strlen(field));
    if (f) fclose(f);
    return value;
}

// The memory one decode takes at its peak, in MB: how far the resident set
// rises above where it stood, with the kernel's high-water mark reset first.
// The file itself is in memory before and after, as a mapped file would be.
double peak_megabytes_of(void (*decode)(const Bytes&), const Bytes& file) {
    // Free heap memory (the rows the file was made from) is given back first:
    // a block that reuses it would otherwise not raise the resident set.
    malloc_trim(0);
    FILE* reset = fopen("/proc/self/clear_refs", "w");
    if (!reset) return -1;
    fputs("5", reset);
    fclose(reset);
    long before = status_kilobytes("VmRSS:");
    decode(file);
    return (status_kilobytes("VmHWM:") - before) / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
    // Large blocks are mapped and unmapped one by one, so that the resident
    // set follows each decode's buffers (no dynamic threshold, no trimming delay).
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    const Case cases[] = {
        {"RGB 8-bit", 3840, 2160, 8, PNG_COLOR_TYPE_RGB},
        {"RGBA 8-bit", 3840, 2160, 8, PNG_COLOR_TYPE_RGB_ALPHA},
        {"palette 8-bit", 3840, 2160, 8, PNG_COLOR_TYPE_PALETTE},
        {"RGB 16-bit", 3840, 2160, 16, PNG_COLOR_TYPE_RGB},
        {"8K RGB 8-bit", 7680, 4320, 8, PNG_COLOR_TYPE_RGB},
    };
    printf("PNG decoding, best of %d runs; peak = memory a decode takes at its peak\n", runs);
    printf("%-14s %11s %8s %10s %8s %10s %6s %10s %8s %8s %8s\n", "image", "size", "file MB", "Dorvex ms", "by rows",
           "libpng ms", "ratio", "bitmap MB", "peak MB", "by rows", "libpng");
    for (const Case& c : cases) {
        if (argc > 1 && !strstr(c.name, argv[1])) continue;  // e.g. "palette"
        Bytes file = make_file(c);
        // Alternating runs, best of each: both decoders see the same machine load.
        double dorvex = 1e30, byRows = 1e30, libpng = 1e30;
        for (int i = 0; i < runs; ++i) {
            dorvex = std::fmin(dorvex, milliseconds_of(decode_with_dorvex, file));
            byRows = std::fmin(byRows, milliseconds_of(decode_with_dorvex_by_rows, file));
            libpng = std::fmin(libpng, milliseconds_of(decode_with_libpng, file));
        }
        const int bits = c.colorType == PNG_COLOR_TYPE_PALETTE ? 8 : 24;
        double bitmap = (double)((c.width * bits / 8 + 3) & ~3) * c.height / (1 << 20);
        char size[24];
        snprintf(size, sizeof size, "%d x %d", c.width, c.height);
        printf("%-14s %11s %8.1f %10.1f %8.1f %10.1f %6.2f %10.1f %8.1f %8.1f %8.1f\n", c.name, size, file.size() / 1e6,
               dorvex, byRows, libpng, libpng / dorvex, bitmap, peak_megabytes_of(decode_with_dorvex, file),
               peak_megabytes_of(decode_with_dorvex_by_rows, file), peak_megabytes_of(decode_with_libpng, file));
    }
    printf("by rows: Dorvex forced to inflate row by row with zlib; ratio = libpng time / Dorvex time\n"
           "(above 1: Dorvex is faster)\n");
    return 0;
}
