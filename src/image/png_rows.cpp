/*
 * Rebuilds a filtered PNG row in place while emitting its pixels, so each byte is visited once.
 * Templates combine a channel count, a sample layout and a filter into one loop; macros give the
 * combinations plain function names, and tables group five of them per format.
 * select_png_row_routines copies the matching table into the context, and the decoder then calls
 * through it row by row. Rows depend on each other through priorRow, which must hold the previous
 * row already reconstructed, and through alphaCursor, which carries on from where the last row
 * left it.
 */
#include "image/png_rows.h"
#include <stdlib.h>
#include <string.h>

namespace {

// The five PNG filters on one byte: x the filtered byte, a the reconstructed
// byte one pixel to the left, b the byte above, c the byte above and left.
struct FilterNone {
    static uint8_t apply(uint8_t x, uint8_t, uint8_t, uint8_t) { return x; }
};
struct FilterSub {
    // The cast keeps the sum modulo 256, as PNG filtering requires: x = 250 and a = 10 give 4.
    static uint8_t apply(uint8_t x, uint8_t a, uint8_t, uint8_t) { return (uint8_t)(x + a); }
};
struct FilterUp {
    static uint8_t apply(uint8_t x, uint8_t, uint8_t b, uint8_t) { return (uint8_t)(x + b); }
};
struct FilterAverage {
    // The sum a + b is formed as an int, so its ninth bit survives the shift: 200 and 100 average
    // to 150, where an 8-bit sum would wrap to 44 and give 22.
    static uint8_t apply(uint8_t x, uint8_t a, uint8_t b, uint8_t) { return (uint8_t)(x + ((a + b) >> 1)); }
};
struct FilterPaeth {
    // p = a + b - c, so |p - a| = |b - c|, |p - b| = |a - c|, |p - c| = |a + b - 2c|.
    static uint8_t apply(uint8_t x, uint8_t a, uint8_t b, uint8_t c) {
        int pa = abs(b - c), pb = abs(a - c), pc = abs(a + b - 2 * c);
        // The order of the tests settles ties: a first, then b, then c. With a = 10, b = 40, c =
        // 30 the distances are 10, 20, 10, and the tie goes to a. Another order would pick a
        // different predictor than the encoder did and spoil the rest of the row.
        uint8_t predictor = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
        return (uint8_t)(x + predictor);
    }
};

// Where a pixel's samples lie: fixed for one depth, or taken from the context
// by the routines that serve 8 and 16 bits alike.
template <size_t SampleBytes>
struct FixedSamples {
    static size_t sample_bytes(const PngDecoderContext*) { return SampleBytes; }
    static size_t filter_bpp(const PngDecoderContext*, size_t channels) { return SampleBytes * channels; }
};
using Samples8 = FixedSamples<1>;
using Samples16 = FixedSamples<2>;
// Reads the layout at run time, so one routine body covers both depths. The channel count is
// ignored because filterBpp already spans the whole pixel; it must be nonzero, being the step of
// the pixel loop.
struct ContextSamples {
    static size_t sample_bytes(const PngDecoderContext* ctx) { return ctx->sampleBytes; }
    static size_t filter_bpp(const PngDecoderContext* ctx, size_t) { return ctx->filterBpp; }
};

// One row of whole-byte pixels: Channels samples (gray, gray+alpha, RGB, RGBA),
// the first byte of each reconstructed and converted as it comes. The left
// neighbours a and c are carried in registers, zero for the first pixel.
// Adjacent is true for rows whose pixels lie side by side (pixelStep 1), which
// lets the compiler treat the steps as constants.
template <int Channels, typename Layout, typename Filter, bool Adjacent>
void convert_pixels(PngDecoderContext* ctx, uint8_t* outStart) {
    constexpr bool colour = Channels >= 3;
    constexpr bool alpha = Channels == 2 || Channels == 4;
    // __restrict promises that the two rows, the output and the alpha plane don't overlap; passing
    // overlapping buffers would be undefined behaviour.
    uint8_t* __restrict row = ctx->currentRow + 1;
    // The row above is read whatever the filter, so it must be rowLength bytes long even for None
    // and Sub. For the first row of an image or interlace pass it has to be all zeros.
    const uint8_t* __restrict prior = ctx->priorRow + 1;
    uint8_t* __restrict out = outStart;
    uint8_t* __restrict alphaOut = ctx->alphaCursor;
    // rowLength must be at least 1, or this subtraction wraps; the remainder must be a multiple of
    // bpp, so that the last pixel's samples stay inside the row.
    const size_t length = ctx->rowLength - 1;
    const size_t sample = Layout::sample_bytes(ctx), bpp = Layout::filter_bpp(ctx, Channels);
    const size_t pixelStep = Adjacent ? 1 : ctx->pixelStep;
    // Alpha takes one byte per pixel even beside 24-bit colour, so its step is never tripled: a
    // pixelStep of 8 moves out by 24 and alphaOut by 8.
    const size_t outStep = colour ? (Adjacent ? 3 : ctx->byteStep) : pixelStep, alphaStep = pixelStep;
    uint8_t left[Channels] = {}, upLeft[Channels] = {};
    for (size_t i = 0; i < length; i += bpp) {
        uint8_t v[Channels];
        for (int k = 0; k < Channels; ++k) {
            // For 16-bit RGBA, sample is 2 and bpp is 8, so the channels sit at i, i + 2, i + 4
            // and i + 6, each one the high byte of its sample.
            size_t j = i + k * sample;
            uint8_t up = prior[j];
            v[k] = Filter::apply(row[j], left[k], up, upLeft[k]);
            // Stored back because this row becomes the prior row of the next one. The neighbours
            // are replaced only after the filter has used their old values.
            row[j] = v[k];
            left[k] = v[k];
            upLeft[k] = up;
        }
        if (colour) {
            out[0] = v[2];
            out[1] = v[1];
            out[2] = v[0];
        } else {
            out[0] = v[0];
        }
        out += outStep;
        if (alpha) {
            *alphaOut = v[Channels - 1];
            alphaOut += alphaStep;
        }
    }
    // The saved cursor lies one alphaStep beyond the last pixel. With a pixelStep above 1 that
    // need not be where the next row starts, so the caller has to position it.
    if (alpha) ctx->alphaCursor = alphaOut;
}

// Tests the step once per row instead of once per pixel. When pixelStep is 1, byteStep isn't
// consulted; 3 is assumed.
template <int Channels, typename Layout, typename Filter>
void convert_row(PngDecoderContext* ctx, uint8_t* out) {
    if (ctx->pixelStep == 1)
        convert_pixels<Channels, Layout, Filter, true>(ctx, out);
    else
        convert_pixels<Channels, Layout, Filter, false>(ctx, out);
}

// One row at bit depths 1, 2, 4: whole bytes reconstructed (filter distance 1),
// each handed to the unpacker, the last one to the last-byte unpacker.
template <typename Filter>
void convert_bits_row(PngDecoderContext* ctx, uint8_t* out) {
    uint8_t* row = ctx->currentRow + 1;
    const uint8_t* prior = ctx->priorRow + 1;
    const size_t length = ctx->rowLength - 1;
    if (length == 0) return;
    uint8_t left = 0, upLeft = 0;
    for (size_t j = 0; j < length; ++j) {
        uint8_t up = prior[j];
        uint8_t v = Filter::apply(row[j], left, up, upLeft);
        row[j] = left = v;
        upLeft = up;
        // The unpacker returns the cursor for the next byte's first pixel. Only the final byte can
        // be partly filled, so it alone goes to unpackLast.
        out = j + 1 < length ? ctx->unpackFull(ctx, out, v) : ctx->unpackLast(ctx, out, v);
    }
}

// Takes pixels from the high bits down: at 2 bits, byte 0xB4 (10 11 01 00) is shifted by 6, 4, 2
// and 0 and yields 2, 3, 1, 0. Values are written unscaled. count must not exceed 8 / Bits, or the
// shift turns negative.
template <int Bits>
uint8_t* unpack_pixels(PngDecoderContext* ctx, uint8_t* out, uint8_t byte, uint32_t count) {
    const size_t step = ctx->pixelStep;
    for (uint32_t n = 1; n <= count; ++n) {
        *out = (uint8_t)((byte >> (8 - Bits * n)) & ((1 << Bits) - 1));
        out += step;
    }
    return out;
}

template <int Bits>
uint8_t* unpack_full(PngDecoderContext* ctx, uint8_t* out, uint8_t byte) {
    return unpack_pixels<Bits>(ctx, out, byte, 8 / Bits);
}

template <int Bits>
uint8_t* unpack_last(PngDecoderContext* ctx, uint8_t* out, uint8_t byte) {
    // Padding bits after the last pixel are never written out: 10 pixels at 1 bit leave 2 in the
    // second byte, and its low 6 bits are ignored.
    uint32_t count = ctx->lastBytePixels ? ctx->lastBytePixels : 8 / Bits;
    return unpack_pixels<Bits>(ctx, out, byte, count);
}

}  // namespace

// Each expansion has the PngRowRoutine signature, so its address can go straight into the tables
// below.
#define DEFINE_ROW(format, filterName, Filter, Channels, Layout)                                                       \
    void row_##format##_##filterName(PngDecoderContext* ctx, uint8_t* out) {                                           \
        convert_row<Channels, Layout, Filter>(ctx, out);                                                               \
    }
#define DEFINE_BASIC_ROWS(format, Channels, Layout)                                                                    \
    DEFINE_ROW(format, none, FilterNone, Channels, Layout)                                                             \
    DEFINE_ROW(format, sub, FilterSub, Channels, Layout)                                                               \
    DEFINE_ROW(format, up, FilterUp, Channels, Layout)
// Kept apart from the basic rows so that a format can pair these two filters with ContextSamples.
// Such a pair is defined only under the 8-bit name.
#define DEFINE_PREDICTING_ROWS(format, Channels, Layout)                                                               \
    DEFINE_ROW(format, average, FilterAverage, Channels, Layout)                                                       \
    DEFINE_ROW(format, paeth, FilterPaeth, Channels, Layout)

DEFINE_BASIC_ROWS(gray8, 1, Samples8)
DEFINE_PREDICTING_ROWS(gray8, 1, Samples8)
DEFINE_BASIC_ROWS(gray16, 1, Samples16)
DEFINE_PREDICTING_ROWS(gray16, 1, Samples16)
DEFINE_BASIC_ROWS(gray_alpha8, 2, Samples8)
DEFINE_BASIC_ROWS(gray_alpha16, 2, Samples16)
DEFINE_PREDICTING_ROWS(gray_alpha8, 2, ContextSamples)
DEFINE_BASIC_ROWS(rgb8, 3, Samples8)
DEFINE_BASIC_ROWS(rgb16, 3, Samples16)
DEFINE_PREDICTING_ROWS(rgb8, 3, ContextSamples)
DEFINE_BASIC_ROWS(rgba8, 4, Samples8)
DEFINE_BASIC_ROWS(rgba16, 4, Samples16)
DEFINE_PREDICTING_ROWS(rgba8, 4, ContextSamples)

void row_bits_none(PngDecoderContext* ctx, uint8_t* out) { convert_bits_row<FilterNone>(ctx, out); }
void row_bits_sub(PngDecoderContext* ctx, uint8_t* out) { convert_bits_row<FilterSub>(ctx, out); }
void row_bits_up(PngDecoderContext* ctx, uint8_t* out) { convert_bits_row<FilterUp>(ctx, out); }
void row_bits_average(PngDecoderContext* ctx, uint8_t* out) { convert_bits_row<FilterAverage>(ctx, out); }
void row_bits_paeth(PngDecoderContext* ctx, uint8_t* out) { convert_bits_row<FilterPaeth>(ctx, out); }

namespace {

// Routine families by filter type. The 8-bit Average and Paeth routines of the
// formats with several samples serve the 16-bit tables too.
const PngRowRoutine bitsRows[5] = {row_bits_none, row_bits_sub, row_bits_up, row_bits_average, row_bits_paeth};
// The position is the row's filter byte, so the order none, sub, up, average, paeth must be kept,
// and a filter byte above 4 must never be used as an index.
const PngRowRoutine gray8Rows[5] = {row_gray8_none, row_gray8_sub, row_gray8_up, row_gray8_average, row_gray8_paeth};
const PngRowRoutine gray16Rows[5] = {row_gray16_none, row_gray16_sub, row_gray16_up, row_gray16_average,
                                     row_gray16_paeth};
const PngRowRoutine grayAlpha8Rows[5] = {row_gray_alpha8_none, row_gray_alpha8_sub, row_gray_alpha8_up,
                                         row_gray_alpha8_average, row_gray_alpha8_paeth};
// The shared gray_alpha8 entries work here because they take their distances from the context:
// sampleBytes 2 and filterBpp 4 for this format.
const PngRowRoutine grayAlpha16Rows[5] = {row_gray_alpha16_none, row_gray_alpha16_sub, row_gray_alpha16_up,
                                          row_gray_alpha8_average, row_gray_alpha8_paeth};
const PngRowRoutine rgb8Rows[5] = {row_rgb8_none, row_rgb8_sub, row_rgb8_up, row_rgb8_average, row_rgb8_paeth};
const PngRowRoutine rgb16Rows[5] = {row_rgb16_none, row_rgb16_sub, row_rgb16_up, row_rgb8_average, row_rgb8_paeth};
const PngRowRoutine rgba8Rows[5] = {row_rgba8_none, row_rgba8_sub, row_rgba8_up, row_rgba8_average, row_rgba8_paeth};
const PngRowRoutine rgba16Rows[5] = {row_rgba16_none, row_rgba16_sub, row_rgba16_up, row_rgba8_average,
                                     row_rgba8_paeth};

// Returns null for a pairing without routines. Any depth below 8 passes here, even 3; the caller
// narrows it to 1, 2 and 4.
const PngRowRoutine* row_family(uint32_t bitDepth, uint32_t colorType) {
    bool deep = bitDepth == 16;
    if (bitDepth < 8) return colorType == 0 || colorType == 3 ? bitsRows : nullptr;
    if (bitDepth != 8 && bitDepth != 16) return nullptr;
    switch (colorType) {
        case 0: return deep ? gray16Rows : gray8Rows;
        case 2: return deep ? rgb16Rows : rgb8Rows;
        // A palette index is copied through like a gray sample, so the gray routines serve; 16-bit
        // indices don't exist in PNG.
        case 3: return deep ? nullptr : gray8Rows;
        case 4: return deep ? grayAlpha16Rows : grayAlpha8Rows;
        case 6: return deep ? rgba16Rows : rgba8Rows;
        default: return nullptr;
    }
}

}  // namespace

bool select_png_row_routines(PngDecoderContext* ctx) {
    const PngRowRoutine* family = row_family(ctx->bitDepth, ctx->colorType);
    // Both checks come before the first write, so a refused format leaves the context unchanged.
    if (!family || (ctx->bitDepth < 8 && ctx->bitDepth != 1 && ctx->bitDepth != 2 && ctx->bitDepth != 4)) return false;
    memcpy(ctx->rowRoutines, family, sizeof ctx->rowRoutines);
    switch (ctx->bitDepth) {
        case 1: ctx->unpackFull = unpack_full<1>, ctx->unpackLast = unpack_last<1>; break;
        case 2: ctx->unpackFull = unpack_full<2>, ctx->unpackLast = unpack_last<2>; break;
        case 4: ctx->unpackFull = unpack_full<4>, ctx->unpackLast = unpack_last<4>; break;
        // Whole-byte formats go through convert_pixels, which never calls an unpacker.
        default: ctx->unpackFull = ctx->unpackLast = nullptr; break;
    }
    return true;
}
