// Decoding a whole image file held in memory with the built-in decoders, the
// way the loader decodes a mapped file: the format from the first 8 bytes,
// transparency composited onto the file's background or white (platform-free).
// The decode tool and the tests use it; the loader itself maps the file.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include "image/image_record.h"

// The record (private heap, pixels from pixels_alloc; release with
// release_decoded_image), or null with *status set. *format is the format the
// signature names: FMT_UNREADABLE for fewer than 8 bytes (status 50004),
// FMT_OTHER for none of the built-in ones (status 50007). Files of 4 GiB or
// more are refused like the loader refuses them (50004).
ImageRecord* decode_image_bytes(const uint8_t* bytes, size_t size, ImageFormat* format, uint32_t* status);

void release_decoded_image(ImageRecord* record);

// FNV-1a 64 over the picture as red, green, blue bytes, top row first, left to
// right, no row padding; 8-bit pixels are taken through the palette. It equals
// the hash of the same picture from any decoder that gives top-down RGB rows.
uint64_t image_pixel_hash(const ImageRecord* record);
