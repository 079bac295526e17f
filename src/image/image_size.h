// Width and height of a built-in-format image file from a few header bytes,
// read with ordinary file reads: the file is neither mapped nor decoded.
#pragma once
#include <stdint.h>
#include "image/image_record.h"

// The format by signature (FMT_UNREADABLE when the file cannot be opened or
// holds fewer than 8 bytes). Width and height are 0 where they cannot be found;
// a top-down BMP reports its negative height as stored.
ImageFormat read_image_size(const wchar_t* path, int32_t* width, int32_t* height);
