// The JPEG decoder's context: a picture that is only to be looked at small
// may be decoded at one of libjpeg-turbo's DCT scales, which skips most of
// the work of a full decode.
#pragma once
#include "image/image_record.h"

struct JpegDecoderContext : DecoderContext {
    // In: the size the decoded picture must still cover (where the picture
    // is that large), as it is shown: with an orientation of 5-8 the decoder
    // turns it to the stored picture's axes. 0 x 0 decodes at full size.
    uint32_t coverWidth, coverHeight;
    // Out, once the header is read: the picture's own size as stored, and the
    // orientation its Exif block names (1-8, exif.h). The record holds the
    // stored rows; orient_image_record turns them.
    uint32_t imageWidth, imageHeight;
    uint32_t orientation;
};

// The largest of 8, 4 and 2 by which width x height can be divided (rounding
// up, as the library does) and still cover min(width, coverWidth) x
// min(height, coverHeight); 1 when none can, or when the cover is 0 x 0.
uint32_t jpeg_scale_denominator(uint32_t width, uint32_t height, uint32_t coverWidth, uint32_t coverHeight);

ImageRecord* decode_jpeg_body(JpegDecoderContext* ctx);
