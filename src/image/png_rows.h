// PNG row reconstruction fused with pixel conversion. Each routine undoes one
// filter type for one pixel format and, in the same pass, writes the output
// pixels (8-bit sample or index, or 24-bit blue, green, red) and splits off
// alpha. The decoder picks the five routines of its format once, from IHDR,
// and then one routine per row by the row's filter byte.
//
// A routine reads ctx->currentRow (reconstructed in place) and ctx->priorRow,
// both rowLength bytes with the filter byte first; it writes output pixels
// pixelStep bytes apart (byteStep for 24-bit output) and alpha bytes pixelStep
// apart from ctx->alphaCursor, which it advances. For 16-bit samples only the
// high bytes are reconstructed: filters work on each byte position apart, so
// they come out exact while the unused low bytes are never read.
#pragma once
#include "image/png_decoder.h"

// Fills rowRoutines, and unpackFull/unpackLast below 8 bits, for the context's
// bitDepth and colorType (with sampleBytes and filterBpp already set). False
// for a combination that has no routines.
bool select_png_row_routines(PngDecoderContext* ctx);

// Bit depths 1, 2, 4, gray or palette: whole bytes reconstructed, then unpacked.
void row_bits_none(PngDecoderContext* ctx, uint8_t* out);
void row_bits_sub(PngDecoderContext* ctx, uint8_t* out);
void row_bits_up(PngDecoderContext* ctx, uint8_t* out);
void row_bits_average(PngDecoderContext* ctx, uint8_t* out);
void row_bits_paeth(PngDecoderContext* ctx, uint8_t* out);

// 8-bit gray or palette.
void row_gray8_none(PngDecoderContext* ctx, uint8_t* out);
void row_gray8_sub(PngDecoderContext* ctx, uint8_t* out);
void row_gray8_up(PngDecoderContext* ctx, uint8_t* out);
void row_gray8_average(PngDecoderContext* ctx, uint8_t* out);
void row_gray8_paeth(PngDecoderContext* ctx, uint8_t* out);

// 16-bit gray (high bytes).
void row_gray16_none(PngDecoderContext* ctx, uint8_t* out);
void row_gray16_sub(PngDecoderContext* ctx, uint8_t* out);
void row_gray16_up(PngDecoderContext* ctx, uint8_t* out);
void row_gray16_average(PngDecoderContext* ctx, uint8_t* out);
void row_gray16_paeth(PngDecoderContext* ctx, uint8_t* out);

// Gray and alpha. Average and Paeth serve 8 and 16 bits alike: they find the
// samples sampleBytes apart and step by filterBpp.
void row_gray_alpha8_none(PngDecoderContext* ctx, uint8_t* out);
void row_gray_alpha8_sub(PngDecoderContext* ctx, uint8_t* out);
void row_gray_alpha8_up(PngDecoderContext* ctx, uint8_t* out);
void row_gray_alpha8_average(PngDecoderContext* ctx, uint8_t* out);
void row_gray_alpha8_paeth(PngDecoderContext* ctx, uint8_t* out);
void row_gray_alpha16_none(PngDecoderContext* ctx, uint8_t* out);
void row_gray_alpha16_sub(PngDecoderContext* ctx, uint8_t* out);
void row_gray_alpha16_up(PngDecoderContext* ctx, uint8_t* out);

// RGB to blue, green, red; Average and Paeth shared by both depths.
void row_rgb8_none(PngDecoderContext* ctx, uint8_t* out);
void row_rgb8_sub(PngDecoderContext* ctx, uint8_t* out);
void row_rgb8_up(PngDecoderContext* ctx, uint8_t* out);
void row_rgb8_average(PngDecoderContext* ctx, uint8_t* out);
void row_rgb8_paeth(PngDecoderContext* ctx, uint8_t* out);
void row_rgb16_none(PngDecoderContext* ctx, uint8_t* out);
void row_rgb16_sub(PngDecoderContext* ctx, uint8_t* out);
void row_rgb16_up(PngDecoderContext* ctx, uint8_t* out);

// RGBA to blue, green, red and the alpha plane; Average and Paeth shared.
void row_rgba8_none(PngDecoderContext* ctx, uint8_t* out);
void row_rgba8_sub(PngDecoderContext* ctx, uint8_t* out);
void row_rgba8_up(PngDecoderContext* ctx, uint8_t* out);
void row_rgba8_average(PngDecoderContext* ctx, uint8_t* out);
void row_rgba8_paeth(PngDecoderContext* ctx, uint8_t* out);
void row_rgba16_none(PngDecoderContext* ctx, uint8_t* out);
void row_rgba16_sub(PngDecoderContext* ctx, uint8_t* out);
void row_rgba16_up(PngDecoderContext* ctx, uint8_t* out);
