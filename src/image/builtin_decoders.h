// The built-in decoders by format, with the options the loader gives them: one
// table for the loader (a mapped file) and for decoding bytes in memory.
#pragma once
#include "image/gif_decoder.h"
#include "image/image_record.h"
#include "image/jpeg_decoder.h"
#include "image/orientation.h"
#include "image/png_decoder.h"

// Transparency is composited onto the file's own background colour if it has
// one, onto white otherwise.
inline void set_loader_composite_options(CompositeOptions* options) {
    options->compositeAlpha = true;
    options->forceBackground = false;
    options->backgroundRed = options->backgroundGreen = options->backgroundBlue = 255;
}

// A decoded JPEG turned upright as its Exif block asks. Where the turned
// pixels cannot be had it stays as stored, which is still a picture, and
// the context's orientation says so.
inline ImageRecord* oriented_jpeg(ImageRecord* record, JpegDecoderContext* ctx) {
    if (record && !orient_image_record(record, ctx->orientation)) ctx->orientation = 1;
    return record;
}

// Makes the format's context (loader options), calls
// run(context, decoding routine) and releases what the context still owns.
// Null for a format without a built-in decoder.
template <typename Run>
ImageRecord* dispatch_builtin_decoder(ImageFormat format, Run run) {
    switch (format) {
        case FMT_PNG: {
            PngDecoderContext ctx = {};
            set_loader_composite_options(&ctx.options);
            ImageRecord* record = run(&ctx, decode_png_body);
            release_png_context(&ctx);
            return record;
        }
        case FMT_GIF: {
            GifDecoderContext ctx = {};
            set_loader_composite_options(&ctx.options);
            return run(&ctx, decode_gif_body);
        }
        case FMT_JPEG: {
            JpegDecoderContext ctx = {};  // full size
            return oriented_jpeg(run(&ctx, decode_jpeg_body), &ctx);
        }
        case FMT_BMP:
        case FMT_TIFF: {
            DecoderContext ctx = {};
            return run(&ctx, format == FMT_BMP ? decode_bmp_body : decode_tiff_body);
        }
        default: return nullptr;
    }
}
