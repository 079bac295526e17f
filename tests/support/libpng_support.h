// libpng over byte vectors, shared by the differential tests and the PNG
// benchmark: writing a PNG into memory and reading one from memory.
#pragma once
#include <png.h>
#include <setjmp.h>
#include <stdint.h>
#include <string.h>
#include <vector>

inline void append_png_bytes(png_structp png, png_bytep data, png_size_t length) {
    std::vector<uint8_t>* out = (std::vector<uint8_t>*)png_get_io_ptr(png);
    out->insert(out->end(), data, data + length);
}

// The read position in a file held in memory; reading past its end is a libpng error.
struct PngReadCursor {
    const std::vector<uint8_t>* bytes;
    size_t at;
};

inline void read_png_bytes(png_structp png, png_bytep data, png_size_t length) {
    PngReadCursor* cursor = (PngReadCursor*)png_get_io_ptr(png);
    if (cursor->at + length > cursor->bytes->size()) png_error(png, "read past the end");
    memcpy(data, cursor->bytes->data() + cursor->at, length);
    cursor->at += length;
}

// Sets what the file carries besides IHDR (PLTE, tRNS, filters, ...) before
// the info is written.
typedef void (*PngWriteSetup)(png_structp png, png_infop info, const void* context);

// Writes height rows (packed as libpng takes them) with libpng's default
// compression; empty when libpng refuses.
inline std::vector<uint8_t> write_png_with_libpng(int width, int height, int depth, int colorType, bool interlace,
                                                  png_bytep* rows, PngWriteSetup setup, const void* context) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, append_png_bytes, nullptr);
    png_set_IHDR(png, info, (png_uint_32)width, (png_uint_32)height, depth, colorType,
                 interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (setup) setup(png, info, context);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}
