// Width and height of a built-in-format image file from a few header bytes,
// read with ordinary file reads: the file is neither mapped nor decoded. The
// parser is platform-free; the Windows part only opens the file and reads.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include "image/image_record.h"

// How the parser reads the file: up to n bytes at offset into out; returns the
// number read, fewer only at the end of the file.
struct ImageSizeSource {
    size_t (*read_at)(void* file, uint64_t offset, uint8_t* out, size_t n);
    void* file;
};

// The format by signature (FMT_UNREADABLE when the file holds fewer than 8
// bytes). Width and height are 0 where they cannot be found, a value that
// cannot be read in full included; a top-down BMP reports its negative height
// as stored.
ImageFormat parse_image_size(const ImageSizeSource* source, int32_t* width, int32_t* height);

// The same for a file by path; FMT_UNREADABLE also when it cannot be opened.
ImageFormat read_image_size(const wchar_t* path, int32_t* width, int32_t* height);
