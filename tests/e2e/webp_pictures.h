// WebP pictures for the end-to-end tests: test pixels, the encoder's output
// taken over, and libwebp's own decoding as the wallpaper should show it.
#pragma once
#include <stdint.h>
#include <string>
#include <vector>
#include "wallpaper/wallpaper_fixture.h"

namespace e2e {

// Blue, green, red, alpha rows, top first: smooth gradients with a little
// pattern, and an alpha that varies across the picture when wanted.
std::vector<uint8_t> webp_test_pixels(int width, int height, int seed, bool alpha);
// The bytes an encoder call left in data (freed here); empty when it failed.
std::string take_webp(uint8_t* data, size_t size);
// libwebp's own decoding of the file (the first frame of an animation),
// composited onto white; an empty bitmap when libwebp cannot decode it.
wallpaper_test::Bitmap webp_reference(const std::string& webp);
// Empty when the two pictures are equal, pixel for pixel; otherwise what
// differs (the sizes, or how many pixels and the first of them).
std::string picture_difference(const wallpaper_test::Bitmap& shown, const wallpaper_test::Bitmap& expected);

}  // namespace e2e
