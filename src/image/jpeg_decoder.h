// The JPEG decoder's context: a picture that is only to be looked at small
// may be decoded at one of libjpeg-turbo's DCT scales, which skips most of
// the work of a full decode.
#pragma once
#include "image/image_record.h"

// Asked once the header is read, with the picture's size as it is shown:
// sets the size the decoded picture must still cover (0 x 0: full size), in
// the same orientation.
struct JpegCoverRule {
    void (*cover)(void* context, uint32_t width, uint32_t height, uint32_t* coverWidth, uint32_t* coverHeight);
    void* context;
};

struct JpegDecoderContext : DecoderContext {
    // In: the size the decoded picture must still cover (where the picture
    // is that large), as it is shown: with an orientation of 5-8 the decoder
    // turns it to the stored picture's axes. 0 x 0 decodes at full size. A
    // rule, where given, sets both once the picture's size is known.
    uint32_t coverWidth, coverHeight;
    const JpegCoverRule* coverRule;
    // Out, once the header is read: the picture's own size as stored, and the
    // orientation its Exif block names (1-8, exif.h). The record holds the
    // stored rows; orient_image_record turns them.
    uint32_t imageWidth, imageHeight;
    uint32_t orientation;
};

// The scale to decode at, in eighths: the smallest of 1/8, 1/4, 3/8 and 1/2
// (the library's 5/8 to 7/8 take longer than a full decode) at which
// width x height (rounded up, as the library does) still covers
// min(width, coverWidth) x min(height, coverHeight); 8 when none does, or
// when the cover is 0 x 0.
uint32_t jpeg_scale_eighths(uint32_t width, uint32_t height, uint32_t coverWidth, uint32_t coverHeight);

ImageRecord* decode_jpeg_body(JpegDecoderContext* ctx);
