// JPEG files made in memory with libjpeg-turbo's compressor, and the library's
// own decoding of them, for comparing Dorvex's JPEG decoder with libjpeg-turbo.
#pragma once
#include <stdint.h>
#include <vector>
#include "image/image_record.h"  // before jpeglib.h: the Windows headers come first
#include <stdio.h>
#include <jpeglib.h>

struct JpegWriteOptions {
    int quality = 90;
    bool progressive = false;
    unsigned restartInterval = 0;      // in MCUs; 0 for none
    J_COLOR_SPACE storedAs = JCS_UNKNOWN;  // the library's default for the input when unknown
    uint8_t densityUnit = 0;
    uint16_t xDensity = 1, yDensity = 1;
};

// samples: height rows of width x components bytes in inputSpace.
std::vector<uint8_t> write_jpeg(const std::vector<uint8_t>& samples, int width, int height,
                                J_COLOR_SPACE inputSpace, int components, const JpegWriteOptions& options);

struct JpegReference {
    int width = 0, height = 0, components = 0;
    std::vector<uint8_t> rows;  // top-down, width x components bytes each
};

// libjpeg-turbo's decoding of a valid file into outputSpace.
JpegReference read_jpeg_reference(const std::vector<uint8_t>& file, J_COLOR_SPACE outputSpace);

// Smooth gradients with noise: the kind of content cameras produce.
std::vector<uint8_t> photo_like_samples(int width, int height, int components, uint32_t seed);
