// PNG decoding into an ImageRecord, transparency composited on a background.
#pragma once
#include "image/image_record.h"

struct PngDecoderContext : DecoderContext {
    CompositeOptions options;
    uint8_t* paletteAlpha;  // tRNS alpha per palette entry (private heap), freed by release_png_context
    // the decoder's own state follows
};

ImageRecord* decode_png_body(PngDecoderContext* ctx);
void release_png_context(PngDecoderContext* ctx);
