// PNG decoding into an ImageRecord, transparency composited on a background.
#pragma once
#include <stddef.h>
#include "image/image_record.h"

struct PngDecoderContext;

// Image data whose filtered rows (filter bytes included, all passes) take at
// most this many bytes is decompressed in one call into one buffer, which
// every 7680 x 4320 image of any format fits; larger images are inflated one
// row at a time, so memory stays bounded.
const uint64_t pngWholeBufferCap = 256ull << 20;

// Undoes one row's filter and converts its pixels, writing from `out` on.
typedef void (*PngRowRoutine)(PngDecoderContext* ctx, uint8_t* out);
// Writes the pixels of one packed byte (bit depths 1, 2, 4); returns the advanced cursor.
typedef uint8_t* (*PngUnpacker)(PngDecoderContext* ctx, uint8_t* out, uint8_t byte);

struct PngDecoderContext : DecoderContext {
    CompositeOptions options;
    uint8_t* paletteAlpha;    // tRNS alpha per palette entry (private heap), freed by release_png_context
    uint64_t wholeBufferCap;  // 0: pngWholeBufferCap; tests set other caps to choose the path
    bool inflatedWhole;       // set by the decode: the rows came from the whole-buffer path
    // the decoder's own state follows

    // From IHDR and the pixel format derived from it.
    uint32_t width, height;
    uint32_t bitDepth, colorType, interlaced;
    uint32_t sampleBytes;  // 1 or 2 for 8- and 16-bit samples, 0 below 8 bits
    uint32_t filterBpp;    // filter distance in bytes
    uint32_t outBitCount;  // 8 or 24
    uint32_t outStride;
    bool needsGrayRamp, hasAlpha;

    PngRowRoutine rowRoutines[5];  // by filter type
    PngUnpacker unpackFull, unpackLast;
    uint32_t lastBytePixels;  // pixels in a row's last byte below 8 bits; 0: the byte is full

    // Ancillary chunks.
    uint32_t paletteCount;
    uint8_t transparentKey[3];  // tRNS gray in [0], or red, green, blue
    uint8_t fileBackground[3];  // bKGD red, green, blue
    int32_t physX, physY;
    bool seenPalette, seenImageData, seenEnd, seenBackground, seenTransparency;

    // The joined image data while it is being inflated.
    const uint8_t* idatData;
    uint32_t idatLength;

    // Row reconstruction state (see png_rows.h).
    uint8_t* currentRow;  // filter byte, then the row's bytes
    uint8_t* priorRow;    // the previous reconstructed row, same layout
    size_t rowLength;     // filter byte included
    size_t pixelStep;     // output pixels between neighbours: 1, or the interlace pass's x step
    size_t byteStep;      // pixelStep x 3, for 24-bit output
    uint8_t* alphaPlane;  // one byte per pixel when hasAlpha, bottom row first
    uint8_t* alphaCursor;
};

// Decodes the PNG between ctx->base and ctx->end into ctx->image. Returns the
// record on success; null on failure with ctx->status set, and any pixel
// buffer it allocated released.
ImageRecord* decode_png_body(PngDecoderContext* ctx);

// Frees what the context still owns after a decode (the palette alpha table).
void release_png_context(PngDecoderContext* ctx);
