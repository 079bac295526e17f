// Widening of 8-bit palette images to 24 bits (platform-free).
#pragma once
#include <stdint.h>
#include "image/win_types.h"

// A new 24-bit pixel buffer (stride x height + 4 bytes from pixels_alloc) with
// the palette colour of every 8-bit index; null when the size does not fit in
// 32 bits or the allocation fails. The source buffer is left alone.
uint8_t* expand_palette_to_24bit(const RGBQUAD* palette, const uint8_t* pixels, int32_t width, int32_t height);
