// JPEG files made in memory with libjpeg-turbo's compressor, and the library's
// own decoding of them, for comparing Dorvex's JPEG decoder with libjpeg-turbo.
#pragma once
#include <stdint.h>
#include <vector>
#include "image/jpeg_decoder.h"  // before jpeglib.h: the Windows headers come first
#include <stdio.h>
#include <jpeglib.h>

struct JpegWriteOptions {
    int quality = 90;
    bool progressive = false;
    unsigned restartInterval = 0;          // in MCUs; 0 for none
    J_COLOR_SPACE storedAs = JCS_UNKNOWN;  // the library's default for the input when unknown
    uint8_t densityUnit = 0;
    uint16_t xDensity = 1, yDensity = 1;
    int lumaAcross = 0, lumaDown = 0;  // the first component's sampling factors; 0 keeps the library's
};

// samples: height rows of width x components bytes in inputSpace.
std::vector<uint8_t> write_jpeg(const std::vector<uint8_t>& samples, int width, int height, J_COLOR_SPACE inputSpace,
                                int components, const JpegWriteOptions& options);

struct JpegReference {
    int width = 0, height = 0, components = 0;
    std::vector<uint8_t> rows;  // top-down, width x components bytes each
};

// libjpeg-turbo's decoding of a valid file into outputSpace, at the scale
// scaleEighths / 8.
JpegReference read_jpeg_reference(const std::vector<uint8_t>& file, J_COLOR_SPACE outputSpace,
                                  unsigned scaleEighths = 8);

// The same decoding in two steps, for a caller that supplies its own rows
// (the benchmark): start_jpeg_reference reads the header and starts the
// decompressor (info.output_width and the rest are then set); the decoder
// must stay where it is until finish_jpeg_reference has written every
// scanline, top row first, `stride` bytes apart from `rows`, and ended it.
struct JpegReferenceDecoder {
    jpeg_decompress_struct info;
    jpeg_error_mgr error;
};
void start_jpeg_reference(JpegReferenceDecoder* decoder, const std::vector<uint8_t>& file, J_COLOR_SPACE outputSpace,
                          unsigned scaleEighths = 8);
void finish_jpeg_reference(JpegReferenceDecoder* decoder, uint8_t* rows, size_t stride);

// Smooth gradients with noise: the kind of content cameras produce.
std::vector<uint8_t> photo_like_samples(int width, int height, int components, uint32_t seed);
