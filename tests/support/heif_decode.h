// The HEIF test pictures (made by tests/heif/make_pictures.py, the
// heif_pictures test, into heif_pictures/ of the build folder) and libheif's
// own decode of each, FILE.rgb beside it.
#pragma once
#include <stdint.h>
#include <string>
#include <vector>

// Top-down rows of red, green, blue (and alpha), and the picture's coded bits.
struct HeifDecode {
    uint32_t width = 0, height = 0, channels = 0, bits = 0;
    std::vector<uint8_t> pixels;
    const uint8_t* at(uint32_t x, uint32_t y) const { return &pixels[((size_t)y * width + x) * channels]; }
};

// The picture's path, in heif_pictures/ beside the folder of the test programs.
std::wstring heif_picture_path(const std::wstring& name);
// The decode beside the picture; width 0 when it is missing or malformed.
HeifDecode read_heif_decode(const std::wstring& name);
