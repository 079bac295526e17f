// libheif's own decode of a HEIF file's primary picture (native, on Debian's
// libheif), as the HEIF plug-in asks for it: transformations applied, 8 bits
// a sample, red, green, blue and, with alpha, alpha.
//   heif_reference FILE OUT     writes OUT: width, height, channels and the
//                               coded bits a sample (each 32-bit little-endian),
//                               then the top-down rows
//   heif_reference FILE --time N  decodes N times and prints the median in ms
#include <libheif/heif.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <algorithm>
#include <vector>

static double now_ms() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

static heif_image* decode(heif_context* context, bool* alpha, int* bits) {
    heif_image_handle* handle = nullptr;
    if (heif_context_get_primary_image_handle(context, &handle).code != heif_error_Ok) return nullptr;
    *alpha = heif_image_handle_has_alpha_channel(handle);
    *bits = heif_image_handle_get_luma_bits_per_pixel(handle);
    heif_decoding_options* options = heif_decoding_options_alloc();
    options->convert_hdr_to_8bit = 1;
    heif_image* image = nullptr;
    heif_error error = heif_decode_image(handle, &image, heif_colorspace_RGB,
                                         *alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, options);
    heif_decoding_options_free(options);
    heif_image_handle_release(handle);
    return error.code == heif_error_Ok ? image : nullptr;
}

int main(int argc, char** argv) {
    if (argc != 3 && !(argc == 4 && strcmp(argv[2], "--time") == 0)) {
        fprintf(stderr, "usage: heif_reference FILE OUT | FILE --time N\n");
        return 2;
    }
    heif_init(nullptr);
    heif_context* context = heif_context_alloc();
    heif_error error = heif_context_read_from_file(context, argv[1], nullptr);
    if (error.code != heif_error_Ok) {
        fprintf(stderr, "heif_reference: %s: %s\n", argv[1], error.message);
        return 1;
    }
    bool alpha = false;
    int bits = 0;
    if (argc == 4) {
        std::vector<double> times;
        for (int i = 0, n = atoi(argv[3]); i < n; ++i) {
            double start = now_ms();
            heif_image* image = decode(context, &alpha, &bits);
            if (!image) return 1;
            times.push_back(now_ms() - start);
            heif_image_release(image);
        }
        if (times.empty()) return 2;
        std::sort(times.begin(), times.end());
        printf("%.1f\n", times[times.size() / 2]);
        return 0;
    }
    heif_image* image = decode(context, &alpha, &bits);
    if (!image) return 1;
    int stride = 0;
    const uint8_t* rows = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
    uint32_t size[4] = {(uint32_t)heif_image_get_width(image, heif_channel_interleaved),
                        (uint32_t)heif_image_get_height(image, heif_channel_interleaved), alpha ? 4u : 3u,
                        (uint32_t)bits};
    FILE* out = fopen(argv[2], "wb");
    bool written = out && fwrite(size, sizeof size, 1, out) == 1;
    for (uint32_t y = 0; written && y < size[1]; ++y)
        written = fwrite(rows + (size_t)y * stride, size[0] * size[2], 1, out) == 1;
    if (out && fclose(out) != 0) written = false;
    heif_image_release(image);
    heif_context_free(context);
    heif_deinit();
    return written ? 0 : 1;
}
