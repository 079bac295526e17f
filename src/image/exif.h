// The orientation tag of a JPEG's Exif block: how the stored picture is to be
// turned and mirrored to be shown upright (platform-free).
#pragma once
#include <stddef.h>
#include <stdint.h>

// The orientation values 1-8; 1 is "as stored".
enum ExifOrientation : uint32_t {
    ORIENTATION_AS_STORED = 1,
    ORIENTATION_MIRRORED = 2,  // left and right swapped
    ORIENTATION_TURNED_180 = 3,
    ORIENTATION_FLIPPED = 4,      // top and bottom swapped
    ORIENTATION_TRANSPOSED = 5,   // mirrored about the top-left to bottom-right diagonal
    ORIENTATION_TURN_RIGHT = 6,   // shown turned 90 degrees clockwise
    ORIENTATION_TRANSVERSED = 7,  // mirrored about the other diagonal
    ORIENTATION_TURN_LEFT = 8,    // shown turned 90 degrees anticlockwise
};

// The APP1 segment's payload (the bytes after its length field) starts with
// "Exif" and two zero bytes.
bool is_exif_segment(const uint8_t* payload, size_t length);

// The orientation (tag 0x0112 of the first directory) that an APP1 payload
// names, in either byte order; every value read is checked against the
// payload. 1 for a payload that is not Exif, is damaged, lacks the tag, or
// names a value outside 1-8.
uint32_t exif_orientation(const uint8_t* payload, size_t length);

// True for the orientations whose shown width is the stored height.
inline bool orientation_swaps_axes(uint32_t orientation) { return orientation >= 5 && orientation <= 8; }
