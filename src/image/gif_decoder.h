// GIF decoding (first image) onto its logical screen, transparency replaced by the background.
#pragma once
#include "image/image_record.h"

struct GifDecoderContext : DecoderContext {
    CompositeOptions options;
    // the decoder's own state follows
};

ImageRecord* decode_gif_body(GifDecoderContext* ctx);
