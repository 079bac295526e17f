#include "image/decode_file.h"
#include "app/heap.h"
#include "image/gif_decoder.h"
#include "image/image_signature.h"
#include "image/png_decoder.h"

namespace {

// The loader's options: composite on, the file's own background wins, white otherwise.
void set_loader_composite_options(CompositeOptions* options) {
    options->compositeAlpha = true;
    options->forceBackground = false;
    options->backgroundRed = options->backgroundGreen = options->backgroundBlue = 255;
}

// Runs one format's decoding routine over the bytes into the record.
template <typename Context>
ImageRecord* run_body(Context* ctx, const uint8_t* bytes, size_t size, ImageRecord* record, uint32_t* status,
                      ImageRecord* (*body)(Context*)) {
    ctx->file = INVALID_HANDLE_VALUE;
    ctx->base = ctx->cursor = bytes;
    ctx->end = bytes + size;
    ctx->image = record;
    ctx->status = IMG_STATUS_OK;
    ImageRecord* decoded = body(ctx);
    *status = ctx->status;
    return decoded;
}

ImageRecord* decode_format(ImageFormat format, const uint8_t* bytes, size_t size, ImageRecord* record,
                           uint32_t* status) {
    switch (format) {
        case FMT_PNG: {
            PngDecoderContext ctx = {};
            set_loader_composite_options(&ctx.options);
            ImageRecord* decoded = run_body(&ctx, bytes, size, record, status, decode_png_body);
            release_png_context(&ctx);
            return decoded;
        }
        case FMT_GIF: {
            GifDecoderContext ctx = {};
            set_loader_composite_options(&ctx.options);
            return run_body(&ctx, bytes, size, record, status, decode_gif_body);
        }
        case FMT_BMP:
        case FMT_JPEG:
        case FMT_TIFF: {
            DecoderContext ctx = {};
            return run_body(&ctx, bytes, size, record, status,
                            format == FMT_BMP ? decode_bmp_body : format == FMT_JPEG ? decode_jpeg_body : decode_tiff_body);
        }
        default: *status = IMG_STATUS_BAD_FORMAT; return nullptr;
    }
}

uint64_t fnv1a(uint64_t hash, uint8_t byte) { return (hash ^ byte) * 0x100000001B3ull; }

}  // namespace

ImageRecord* decode_image_bytes(const uint8_t* bytes, size_t size, ImageFormat* format, uint32_t* status) {
    *format = size < SIGNATURE_BYTES ? FMT_UNREADABLE : classify_signature(bytes);
    if (*format == FMT_UNREADABLE || size > 0xFFFFFFFFu) {
        *status = IMG_STATUS_SHORT_DATA;
        return nullptr;
    }
    ImageRecord* record = (ImageRecord*)heap_alloc(sizeof(ImageRecord));
    if (!record) {
        *status = IMG_STATUS_NO_MEMORY;
        return nullptr;
    }
    record->fileSize = (uint32_t)size;
    ImageRecord* decoded = decode_format(*format, bytes, size, record, status);
    if (!decoded) heap_free(record);
    return decoded;
}

void release_decoded_image(ImageRecord* record) {
    if (!record) return;
    pixels_free(record->pixels);
    heap_free(record);
}

uint64_t image_pixel_hash(const ImageRecord* record) {
    const BITMAPINFOHEADER& h = record->header;
    uint32_t width = h.biWidth > 0 ? (uint32_t)h.biWidth : 0, height = h.biHeight > 0 ? (uint32_t)h.biHeight : 0;
    uint32_t stride = dib_stride(width, h.biBitCount);
    uint64_t hash = 0xCBF29CE484222325ull;
    for (uint32_t y = height; y-- > 0;) {
        const uint8_t* row = record->pixels + (size_t)y * stride;
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t red, green, blue;
            if (h.biBitCount == 8) {
                const RGBQUAD& c = record->palette[row[x]];
                red = c.rgbRed, green = c.rgbGreen, blue = c.rgbBlue;
            } else {
                blue = row[3 * x], green = row[3 * x + 1], red = row[3 * x + 2];
            }
            hash = fnv1a(fnv1a(fnv1a(hash, red), green), blue);
        }
    }
    return hash;
}
