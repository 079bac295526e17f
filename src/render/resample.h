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
