// The image record every decoder fills, the decoder context every decoder works
// in, format numbers and status codes. Pixels are bottom-up DIB rows padded to
// 4 bytes: 24-bit blue, green, red, or 8-bit indices into a 256-entry palette.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include "base/byte_reader.h"
#include "image/win_types.h"

enum ImageFormat : uint32_t {
    FMT_OTHER = 0,
    FMT_BMP = 1,
    FMT_PNG = 2,
    FMT_JPEG = 3,
    FMT_TIFF = 4,
    FMT_GIF = 5,
    FMT_UNREADABLE = 6,
};

// Diagnostics only: the loader reports success or failure.
enum ImageStatus : uint32_t {
    IMG_STATUS_OK = 50000,
    IMG_STATUS_NO_MEMORY = 50001,
    IMG_STATUS_BAD_PARAMETERS = 50002,
    IMG_STATUS_SHORT_DATA = 50004,
    IMG_STATUS_CREATE_FAILED = 50005,
    IMG_STATUS_CONVERT_FAILED = 50006,
    IMG_STATUS_BAD_FORMAT = 50007,
    IMG_STATUS_WRITE_FAILED = 50008,  // the BMP writer could not write its file in full
    IMG_STATUS_ZLIB_ERROR = 50009,
    IMG_STATUS_BAD_CRC = 50011,
    IMG_STATUS_BAD_CHUNK_LENGTH = 50012,
    IMG_STATUS_BAD_IHDR_LENGTH = 50013,
    IMG_STATUS_NO_IHDR = 50014,
    IMG_STATUS_BAD_COLOR_TYPE = 50016,
    IMG_STATUS_BAD_BIT_DEPTH = 50017,
    IMG_STATUS_BAD_COMPRESSION = 50018,
    IMG_STATUS_BAD_FILTER_METHOD = 50019,
    IMG_STATUS_BAD_INTERLACE = 50020,
    IMG_STATUS_CHUNK_ORDER = 50022,
    IMG_STATUS_INCOMPLETE = 50023,
    IMG_STATUS_BAD_IMAGE_DATA = 50024,
    IMG_STATUS_UNSUPPORTED = 50025,  // a sound file of a variant the decoder does not read
    IMG_STATUS_TOO_LARGE = 50026,    // its bitmap would pass MAX_BITMAP_BYTES
};

struct ImageRecord {
    BITMAPINFOHEADER header;
    RGBQUAD palette[256];
    uint32_t sourceFormat;
    uint8_t* pixels;
    uint32_t fileSize;
    uint32_t sourceBitCount;
    FILETIME lastWriteTime;
};

// The fields every format's context begins with: the file's bytes, the record
// and the status; the file itself stays with whoever mapped it. A format with
// options or state of its own derives its context from this one.
struct DecoderContext {
    const uint8_t* base;
    const uint8_t* cursor;
    const uint8_t* end;
    ImageRecord* image;
    uint32_t status;
};

// The file's bytes, base to end, as a bounds-checked reader.
inline ByteReader file_reader(const DecoderContext* ctx) {
    return make_byte_reader(ctx->base, (size_t)(ctx->end - ctx->base));
}

// Options the loader sets for the formats that composite transparency
// (PNG, GIF): composite on, the file's own background wins, white otherwise.
struct CompositeOptions {
    bool compositeAlpha;
    bool forceBackground;
    uint8_t backgroundRed, backgroundGreen, backgroundBlue;
};

// Row stride of a DIB with this width and bit count; 0 when it does not fit in 32 bits.
uint32_t dib_stride(uint32_t width, uint32_t bitCount);

// The largest bitmap Dorvex makes, decoded or composed: its 24-bit form
// (stride x height) stays below 2 GiB. GDI's DIB functions work with signed
// 32-bit sizes and offsets (StretchDIBits faults reading a source past 2 GiB),
// and every picture is widened to 24 bits for the composition; the desktop's
// composed bitmap and each enlargement step keep to the same limit. Pictures
// of up to about 715 megapixels pass.
constexpr uint64_t MAX_BITMAP_BYTES = 0x7FFFFFFFu;

// True when a 24-bit bitmap of width x height keeps to MAX_BITMAP_BYTES.
bool bitmap_size_allowed(uint32_t width, uint32_t height);

// Pictures of up to this many pixels (12 MiB at 24 bits) are decoded whatever
// their data can fill, so that a cut-off file still shows what it holds.
constexpr uint64_t SMALL_PICTURE_PIXELS = 4u << 20;

// The check of a picture's claimed size before anything is allocated for it:
// its 24-bit form keeps to the bitmap limit and, above SMALL_PICTURE_PIXELS,
// it claims no more pixels than its data can fill (fillablePixels: the file's
// bytes at the format's densest coding), so a tiny header cannot take
// gigabytes. False otherwise, with IMG_STATUS_TOO_LARGE past the bitmap limit
// and IMG_STATUS_BAD_PARAMETERS for a claim the data cannot fill.
bool claimed_size_allowed(DecoderContext* ctx, uint32_t width, uint32_t height, uint64_t fillablePixels);
// The second half alone, for a decoder whose bitmap is smaller than the
// picture (a reduced JPEG decode): pixels the picture claims against those
// its data can fill.
bool data_can_fill(DecoderContext* ctx, uint64_t pixels, uint64_t fillablePixels);

// The bytes of the file the context decodes.
inline uint64_t file_bytes(const DecoderContext* ctx) { return (uint64_t)(ctx->end - ctx->base); }

// Allocates record->pixels for the record's header (width, height, bit count):
// stride x height + 4 bytes from the pixel allocator. Fails with
// IMG_STATUS_BAD_PARAMETERS for a size of 0 or less, IMG_STATUS_TOO_LARGE when
// its 24-bit form passes the bitmap limit and IMG_STATUS_NO_MEMORY when the
// allocation fails.
bool allocate_record_pixels(DecoderContext* ctx);

// Fills the common header fields: biSize 40, planes 1, BI_RGB, the given size and
// bit count; resolution values below zero are stored as 0.
void init_record_header(ImageRecord* record, int32_t width, int32_t height, uint16_t bitCount, int32_t xPelsPerMeter,
                        int32_t yPelsPerMeter);

// The decoding routines: platform-free, they read only between ctx->base and
// ctx->end and fill ctx->image. They return ctx->image on success, null on
// failure with ctx->status set. Each format's file defines its own (JPEG's
// is in jpeg_decoder.h).
ImageRecord* decode_bmp_body(DecoderContext* ctx);
ImageRecord* decode_tiff_body(DecoderContext* ctx);
