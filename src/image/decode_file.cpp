/*
 * Decodes an image held in memory and fingerprints the result. decode_image_bytes picks the format
 * from the signature, allocates the record and lets the dispatcher build the matching context,
 * which run_body points at the bytes. On success the caller owns the record and its pixels until
 * release_decoded_image.
 */
#include "image/decode_file.h"
#include "base/heap.h"
#include "image/builtin_decoders.h"
#include "image/image_signature.h"

namespace {

// Runs one format's decoding routine over the bytes into the record.
template <typename Context>
ImageRecord* run_body(Context* ctx, const uint8_t* bytes, size_t size, ImageRecord* record, uint32_t* status,
                      ImageRecord* (*body)(Context*)) {
    ctx->base = ctx->cursor = bytes;
    ctx->end = bytes + size;
    ctx->image = record;
    ctx->status = IMG_STATUS_OK;
    // The context lives only inside the dispatcher, so its status is copied out before returning.
    ImageRecord* decoded = body(ctx);
    *status = ctx->status;
    return decoded;
}

uint64_t fnv1a(uint64_t hash, uint8_t byte) { return (hash ^ byte) * 0x100000001B3ull; }

}  // namespace

ImageRecord* decode_image_bytes(const uint8_t* bytes, size_t size, ImageFormat* format, uint32_t* status) {
    *format = size < SIGNATURE_BYTES ? FMT_UNREADABLE : classify_signature(bytes);
    // The upper limit keeps the size within the record's 32-bit fileSize.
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
    *status = IMG_STATUS_BAD_FORMAT;
    // For a format without a decoder the lambda never runs, and the status set just above is what
    // the caller gets.
    ImageRecord* decoded = dispatch_builtin_decoder(
        *format, [&](auto* ctx, auto body) { return run_body(ctx, bytes, size, record, status, body); });
    // Only the record is freed here, so a failing decoder must not leave pixels in it.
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
    // Rows are stored bottom-up, so counting down visits the top row first: for height 2, y is 1,
    // then 0.
    for (uint32_t y = height; y-- > 0;) {
        const uint8_t* row = record->pixels + (size_t)y * stride;
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t red, green, blue;
            // Hashing colours instead of indices makes an 8-bit picture match its 24-bit
            // equivalent.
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
