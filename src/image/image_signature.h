// Guessing an image file's format from its first bytes or from its name
// (platform-free).
#pragma once
#include <stdint.h>
#include "image/image_record.h"

enum { SIGNATURE_BYTES = 8 };

// The format the first 8 bytes of a file announce; FMT_OTHER when none.
ImageFormat classify_signature(const uint8_t bytes[SIGNATURE_BYTES]);

// The format a file name's extension names (ASCII case ignored); FMT_OTHER
// when the name has no extension or not a built-in one.
ImageFormat image_type_from_extension(const wchar_t* path);
