// Resizing of 24-bit bottom-up DIB pixels: linear interpolation to enlarge,
// area averaging through a lookup table to reduce (platform-free).
#pragma once
#include <stdint.h>

// A new buffer of newWidth x newHeight (stride x height + 4 bytes from
// pixels_alloc, freed with pixels_free by the caller), or null when both sizes
// are unchanged or memory runs out. The vertical pass runs first. src is kept.
uint8_t* resample_24bit(const uint8_t* src, int32_t width, int32_t height, int32_t newWidth, int32_t newHeight);

// The four passes: each keeps the other axis and returns a new buffer or null.
uint8_t* reduce_rows(const uint8_t* src, int32_t width, int32_t height, int32_t newWidth);
uint8_t* reduce_columns(const uint8_t* src, int32_t width, int32_t height, int32_t newHeight);
uint8_t* enlarge_rows(const uint8_t* src, int32_t width, int32_t height, int32_t newWidth);
uint8_t* enlarge_columns(const uint8_t* src, int32_t width, int32_t height, int32_t newHeight);

// Linear interpolation in fixed point: (a * (2^24 - scale) + b * scale + 2^23)
// >> 24 for the first byte a and the second byte b. exact_blend_scale gives the
// scale of a weight f (rest being the computed 1 - f) and true only where this
// equals the double-precision blend trunc(b * f + a * rest + 0.5) for every
// pair of byte values.
enum { FIXED_BLEND_BITS = 24 };
bool exact_blend_scale(double f, double rest, uint32_t* scale);
inline uint8_t fixed_blend(uint32_t b, uint32_t a, uint32_t scale) {
    return (uint8_t)((a * ((1u << FIXED_BLEND_BITS) - scale) + b * scale + (1u << (FIXED_BLEND_BITS - 1))) >>
                     FIXED_BLEND_BITS);
}
