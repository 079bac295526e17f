// What the Susie plug-in host makes of the data plug-ins hand back: the
// interface version, the picture-info block, the bitmap a plug-in decoded and
// the file patterns it names (platform-free).
#pragma once
#include <stddef.h>
#include <stdint.h>
#include "image/image_record.h"

enum {
    PLUGIN_HEADER_BLOCK_SIZE = 2176,  // the first 2,048 bytes of the file, plus a 128-byte prefix
    PLUGIN_PREFIX_OFFSET = 128,       // a picture behind a 128-byte prefix (MacBinary)
    PLUGIN_PICTURE_INFO_SIZE = 32,
    PLUGIN_PATH_SIZE = 260,  // the ANSI path a plug-in is given, terminator included
    PLUGIN_TEXT_SIZE = 260,  // a GetPluginInfo answer
};

enum PluginKind : uint32_t { PLUGIN_KIND_OTHER = 0, PLUGIN_KIND_IMPORT = 1, PLUGIN_KIND_ARCHIVE = 2 };

// From the first four bytes of the interface version (GetPluginInfo 0):
// "00IN" an import filter, "00AM" an archive extractor.
PluginKind plugin_kind(const char version[4]);

// The fields of the picture-info block that the host reads.
struct PluginPictureInfo {
    int32_t width, height;
    int16_t colourDepth;
    uint64_t textInfo;  // memory handle the host frees, or 0
};
PluginPictureInfo parse_picture_info(const uint8_t block[PLUGIN_PICTURE_INFO_SIZE]);

// Fills the record from a plug-in's bitmap (info: header and colour table,
// infoSize bytes; bits: the rows, bitsSize bytes): header, colour table,
// sourceBitCount (colourDepth, or the header's bit count when it is 0), a new
// pixel buffer with 1- and 4-bit rows widened to 8 bits, sourceFormat 0.
// Refused (false, no pixels): a header shorter than 40 bytes, compression,
// a width or height of 0 or less (top-down rows), a bit count other than 1, 4,
// 8 or 24, 1- or 4-bit rows shorter than the picture, a buffer of 4 GiB or
// more, or no memory. Missing 8- and 24-bit rows stay zero.
bool take_plugin_picture(ImageRecord* record, const uint8_t* info, size_t infoSize, const uint8_t* bits,
                         size_t bitsSize, int16_t colourDepth);

// Where in a plug-in's pattern (such as *.pic) the entry for a pattern list
// starts, and how long it is: the whole pattern, or only its extension with
// the dot (the pattern itself when it has none). False: the pattern is empty
// or its extension is a built-in format's.
bool plugin_pattern_entry(const wchar_t* pattern, bool wholePattern, size_t* start, size_t* length);
