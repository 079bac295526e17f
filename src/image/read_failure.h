// Why a picture could not be read, in the terms the user is told: the preview
// says it and an apply names it (platform-free).
#pragma once
#include <stdint.h>
#include "image/image_record.h"

enum ImageReadFailure : uint8_t {
    READ_OK,
    READ_MISSING,           // no such file
    READ_NOT_A_PICTURE,     // named as a picture of a built-in format, but no such picture inside
    READ_DAMAGED,           // a picture of a built-in format whose data is wrong or cut short
    READ_UNSUPPORTED_KIND,  // a format, or a variant of a built-in one, that Dorvex does not read
    READ_TOO_LARGE,         // more than there is memory for
};

// The reason for a failed read: whether the file exists, the format its first
// bytes announce (FMT_OTHER or FMT_UNREADABLE when none), the built-in
// decoder's status, and the format its name's extension names.
ImageReadFailure read_failure_of(bool fileExists, ImageFormat signature, uint32_t status, ImageFormat byName);
