// GIF decoding (first image) onto its logical screen, transparency replaced by the background.
#pragma once
#include "image/image_record.h"

struct GifDecoderContext : DecoderContext {
    CompositeOptions options;
    // the decoder's own state follows; decode_gif_body sets it up itself
    ByteReader in;  // the file, read block by block
    uint16_t screenWidth, screenHeight;
    uint32_t colorBits;       // bits of the global table, raised to the local table's if larger
    uint8_t backgroundIndex;  // 0 without a global table
    uint8_t* globalTable;     // 256 x red, green, blue (private heap), null when absent
    uint8_t* localTable;
    uint16_t frameLeft, frameTop, frameWidth, frameHeight;
    bool hasLocalTable, interlaced;
    bool transparent;  // from the last graphic control extension before the image
    uint8_t transparentIndex;
    uint8_t lzwMinCodeSize;
};

// Decodes the first image between ctx->base and ctx->end into ctx->image: an
// 8-bit record the size of the logical screen. Returns ctx->image, or null with
// ctx->status set; the colour tables are released on every path.
ImageRecord* decode_gif_body(GifDecoderContext* ctx);
