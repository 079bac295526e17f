// Writing a bottom-up DIB as a Windows bitmap file: 24 bits, or 8 bits with a
// 256-entry colour table. The byte layout is platform-free; write_bmp_file
// creates the file on Windows.
#pragma once
#include <stdint.h>
#include "image/win_types.h"

struct BmpWriter {
    uint32_t status;
    int32_t width, height;  // negative values taken as 0
    uint32_t bitCount;      // 8 or 24
    uint32_t rowBytes;
    uint32_t stride;
    uint32_t imageSize;  // stride x height; 0 when there is nothing to write
    int32_t xPelsPerMeter, yPelsPerMeter;
};

enum { BMP_HEADERS_SIZE = 54, BMP_PALETTE_SIZE = 1024 };

void bmp_writer_setup(BmpWriter* writer, int32_t width, int32_t height, uint32_t bitCount, int32_t xPelsPerMeter,
                      int32_t yPelsPerMeter);

// The 14-byte file header followed by the 40-byte info header.
void bmp_headers(const BmpWriter* writer, uint8_t out[BMP_HEADERS_SIZE]);

// Hands the file's parts to `write` in order (headers, colour table for 8 bits,
// pixels), one call each; false as soon as one call fails.
typedef bool (*BmpWriteFunction)(void* sink, const void* data, uint32_t n);
bool write_bmp_parts(const BmpWriter* writer, const RGBQUAD* palette, const uint8_t* pixels, BmpWriteFunction write,
                     void* sink);

// Writes the file under path + ".tmp" and then replaces the file at path with
// it. False with `status` set, and the file at path as it was, when there is
// nothing to write (50001), the new file cannot be created or cannot replace
// the old one (50005), or a write fails (50008); no partial file remains.
bool write_bmp_file(BmpWriter* writer, const wchar_t* path, const RGBQUAD* palette, const uint8_t* pixels);
