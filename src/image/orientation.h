// A decoded picture turned and mirrored into the orientation it is shown in
// (platform-free). Decoders give the stored rows; the loader applies the
// orientation a file names to the finished record.
#pragma once
#include <stdint.h>
#include "image/image_record.h"

// Rewrites the record in the given orientation (ExifOrientation, 1-8; any
// other value is taken as 1). For 2-4 the pixels move within their buffer;
// for 5-8 new pixels take the place of the old, which are released, and
// width and height (and the two resolutions) are swapped. False, with the
// record left as stored, when the new pixels cannot be had.
bool orient_image_record(ImageRecord* record, uint32_t orientation);
