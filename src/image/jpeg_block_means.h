// The 1/8 scale of a JPEG picture taken straight from its DC coefficients.
// At that scale every 8 x 8 block becomes one pixel, the block's mean, so the
// other 63 coefficients only have to be stepped over: never dequantised,
// never transformed. Stepping over each with one table look (its code and
// its value bits together) is what makes a preview of a large photo a small
// part of its full decode.
#pragma once
#include "image/image_record.h"  // before jpeglib.h: the Windows headers come first
#include <stdio.h>
#include <jpeglib.h>

// After jpeg_read_header, with the source at the first scan's data: fills
// ctx->image with the picture at 1/8 (8-bit gray samples, or 24-bit BGR)
// and returns true. Only the plain case is taken: one sequential Huffman
// scan holding every component, 8-bit gray or YCbCr, luma sampled 1 or 2
// times the chroma. Anything else, and any fault in the data, returns false
// with the record untouched, for the library to decode (it has read nothing
// of the scan).
bool decode_block_means(DecoderContext* ctx, j_decompress_ptr info);
