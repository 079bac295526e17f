#include "image/png_rows.h"
#include <emmintrin.h>
#include <stdlib.h>
#include <string.h>

namespace {

// The five PNG filters on one byte: x the filtered byte, a the reconstructed
// byte one pixel to the left, b the byte above, c the byte above and left.
// `lanes` applies the same filter to all bytes of a pixel at once, each
// byte in its own lane (SSE2, which every x86-64 processor has). Along a row
// the lanes carry the left neighbour in a form of the filter's choosing:
// `lanes` takes and returns it, `lane_value` gives the reconstructed bytes from
// it, `lane_start` is the form of the first pixel's zero neighbour.
struct CarryBytes {
    static __m128i lane_value(__m128i left) { return left; }
    static __m128i lane_start() { return _mm_setzero_si128(); }
};
struct FilterNone : CarryBytes {
    static uint8_t apply(uint8_t x, uint8_t, uint8_t, uint8_t) { return x; }
    static __m128i lanes(__m128i x, __m128i, __m128i, __m128i) { return x; }
};
struct FilterSub : CarryBytes {
    static uint8_t apply(uint8_t x, uint8_t a, uint8_t, uint8_t) { return (uint8_t)(x + a); }
    static __m128i lanes(__m128i x, __m128i a, __m128i, __m128i) { return _mm_add_epi8(x, a); }
};
struct FilterUp : CarryBytes {
    static uint8_t apply(uint8_t x, uint8_t, uint8_t b, uint8_t) { return (uint8_t)(x + b); }
    static __m128i lanes(__m128i x, __m128i, __m128i b, __m128i) { return _mm_add_epi8(x, b); }
};
struct FilterAverage {
    static uint8_t apply(uint8_t x, uint8_t a, uint8_t b, uint8_t) { return (uint8_t)(x + ((a + b) >> 1)); }
    // The lanes carry the left neighbour inverted, ~a: floor((a + b) / 2) =
    // ~avg(~a, ~b) with SSE2's rounding-up average, so the next ~a is
    // avg(~a, ~b) - x, two steps from the last instead of four.
    static __m128i lanes(__m128i x, __m128i invertedLeft, __m128i b, __m128i) {
        return _mm_sub_epi8(_mm_avg_epu8(invertedLeft, _mm_xor_si128(b, ones())), x);
    }
    static __m128i lane_value(__m128i invertedLeft) { return _mm_xor_si128(invertedLeft, ones()); }
    static __m128i lane_start() { return ones(); }
    static __m128i ones() { return _mm_set1_epi8(-1); }
};
struct FilterPaeth : CarryBytes {
    // p = a + b - c, so |p - a| = |b - c|, |p - b| = |a - c|, |p - c| = |a + b - 2c|.
    static uint8_t apply(uint8_t x, uint8_t a, uint8_t b, uint8_t c) {
        int pa = abs(b - c), pb = abs(a - c), pc = abs(a + b - 2 * c);
        uint8_t predictor = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
        return (uint8_t)(x + predictor);
    }
    // The same choice on the low eight bytes, widened to 16-bit lanes.
    static __m128i lanes(__m128i x, __m128i a8, __m128i b8, __m128i c8) {
        const __m128i zero = _mm_setzero_si128();
        __m128i a = _mm_unpacklo_epi8(a8, zero), b = _mm_unpacklo_epi8(b8, zero), c = _mm_unpacklo_epi8(c8, zero);
        __m128i pa = _mm_sub_epi16(b, c), pb = _mm_sub_epi16(a, c);
        __m128i pc = _mm_add_epi16(pa, pb);
        pa = _mm_max_epi16(pa, _mm_sub_epi16(zero, pa));
        pb = _mm_max_epi16(pb, _mm_sub_epi16(zero, pb));
        pc = _mm_max_epi16(pc, _mm_sub_epi16(zero, pc));
        __m128i smallest = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
        __m128i takeA = _mm_cmpeq_epi16(pa, smallest), takeB = _mm_cmpeq_epi16(pb, smallest);
        __m128i bOrC = _mm_or_si128(_mm_and_si128(takeB, b), _mm_andnot_si128(takeB, c));
        __m128i predictor = _mm_or_si128(_mm_and_si128(takeA, a), _mm_andnot_si128(takeA, bOrC));
        return _mm_add_epi8(x, _mm_packus_epi16(predictor, zero));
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

// Pixels of two bytes and more whose outputs lie side by side: all bytes of
// a pixel are reconstructed together in SSE2 lanes (for 16-bit samples the
// low bytes too, which costs nothing there and leaves the high bytes as they
// are), and the pixel is written out from the lanes.
//
// Along the row a pixel's bytes are loaded and stored lane bytes wide (4 or
// 8, past the pixel's end); the store then also writes garbage into the next
// pixel's first bytes, so those are loaded before it and overwritten by the
// next pixel's own store. The row's last pixels, where fewer bytes remain, are
// loaded and stored exactly.
template <int Channels, int SampleBytes>
struct LanePixels {
    static constexpr size_t bpp = Channels * SampleBytes;
    static constexpr size_t width = bpp <= 4 ? 4 : 8;

    // Constant sizes, so that each copy is one load or store.
    static __m128i load_wide(const uint8_t* p) {
        uint64_t bytes = 0;
        memcpy(&bytes, p, width);
        return _mm_cvtsi64_si128((long long)bytes);
    }
    static __m128i load_exact(const uint8_t* p) {
        uint64_t bytes = 0;
        memcpy(&bytes, p, bpp);
        return _mm_cvtsi64_si128((long long)bytes);
    }
    static void store_wide(uint8_t* p, __m128i v) {
        uint64_t bytes = (uint64_t)_mm_cvtsi128_si64(v);
        memcpy(p, &bytes, width);
    }
    static void store_exact(uint8_t* p, __m128i v) {
        uint64_t bytes = (uint64_t)_mm_cvtsi128_si64(v);
        memcpy(p, &bytes, bpp);
    }
    // The output pixel of w, the pixel's bytes with the first lowest (samples
    // SampleBytes apart, high byte first): blue, green, red in the low three
    // bytes, or the gray or index byte.
    static uint32_t output(uint64_t w) {
        if (Channels < 3) return (uint32_t)w & 0xFF;
        if (SampleBytes == 1) return __builtin_bswap32((uint32_t)w) >> 8;
        return (uint32_t)(w >> 32 & 0xFF) | (uint32_t)(w >> 16 & 0xFF) << 8 | (uint32_t)(w & 0xFF) << 16;
    }
    static uint8_t alpha(uint64_t w) { return (uint8_t)(w >> (Channels - 1) * 8 * SampleBytes); }
};

// One row's walk over its pixels; `x` holds the bytes of the pixel at i,
// loaded before the pixel before it was stored.
template <int Channels, int SampleBytes, typename Filter>
struct LaneRow {
    using Pixels = LanePixels<Channels, SampleBytes>;
    static constexpr bool colour = Channels >= 3, hasAlpha = Channels == 2 || Channels == 4;
    uint8_t* __restrict row;
    const uint8_t* __restrict prior;
    uint8_t* __restrict out;
    uint8_t* __restrict alphaOut;
    __m128i x, left, upLeft;

    // Reconstructs and writes out the pixel at i, given the next pixel's bytes.
    template <bool Wide>
    void step(size_t i, __m128i up, __m128i next) {
        left = Filter::lanes(x, left, up, upLeft);
        __m128i v = Filter::lane_value(left);
        uint64_t w = (uint64_t)_mm_cvtsi128_si64(v);
        uint32_t pixel = Pixels::output(w);
        if (Wide) {
            Pixels::store_wide(row + i, v);
            memcpy(out, &pixel, colour ? 4 : 1);
        } else {
            Pixels::store_exact(row + i, v);
            memcpy(out, &pixel, colour ? 3 : 1);
        }
        out += colour ? 3 : 1;
        if (hasAlpha) *alphaOut++ = Pixels::alpha(w);
        upLeft = up;
        x = next;
    }
};

template <int Channels, int SampleBytes, typename Filter>
void convert_lanes(PngDecoderContext* ctx, uint8_t* out) {
    using Pixels = LanePixels<Channels, SampleBytes>;
    constexpr size_t bpp = Pixels::bpp, width = Pixels::width;
    const size_t length = ctx->rowLength - 1;
    if (length == 0) return;
    uint8_t* row = ctx->currentRow + 1;
    const uint8_t* prior = ctx->priorRow + 1;
    const __m128i zero = _mm_setzero_si128();
    LaneRow<Channels, SampleBytes, Filter> walk = {row,
                                                   prior,
                                                   out,
                                                   ctx->alphaCursor,
                                                   length >= bpp + width ? Pixels::load_wide(row)
                                                                         : Pixels::load_exact(row),
                                                   Filter::lane_start(),
                                                   zero};
    size_t i = 0;
    // Here this pixel and the next can be loaded wide, the next be stored
    // over, and a 24-bit output pixel be stored four bytes wide, the next
    // pixel overwriting the fourth.
    for (; i + bpp + width <= length; i += bpp)
        walk.template step<true>(i, Pixels::load_wide(prior + i), Pixels::load_wide(row + i + bpp));
    for (; i < length; i += bpp)
        walk.template step<false>(i, Pixels::load_exact(prior + i),
                                  i + bpp < length ? Pixels::load_exact(row + i + bpp) : zero);
    if (walk.hasAlpha) ctx->alphaCursor = walk.alphaOut;
}

template <int Channels, typename Layout, typename Filter>
void convert_row(PngDecoderContext* ctx, uint8_t* out) {
    if (ctx->pixelStep != 1)
        convert_pixels<Channels, Layout, Filter, false>(ctx, out);
    else if (Layout::sample_bytes(ctx) == 2)
        convert_lanes<Channels, 2, Filter>(ctx, out);
    else if (Channels > 1)
        convert_lanes<Channels, 1, Filter>(ctx, out);
    else
        convert_pixels<Channels, Layout, Filter, true>(ctx, out);  // one byte a pixel: the byte chain is as fast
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
