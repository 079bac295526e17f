/*
 * Turns the raw data plug-ins hand back into checked values and copies. Kind, picture info and
 * pattern entry are each read from one input without side effects, while take_plugin_picture
 * validates a bitmap first and then copies its header, colour table and rows into the record. The
 * record gets its own pixel buffer, so the plug-in's memory can go once the call returns.
 */
#include "image/susie_host_rules.h"
#include <string.h>
#include "base/byte_reader.h"
#include "base/heap.h"
#include "image/image_signature.h"

PluginKind plugin_kind(const char version[4]) {
    if (memcmp(version, "00IN", 4) == 0) return PLUGIN_KIND_IMPORT;
    if (memcmp(version, "00AM", 4) == 0) return PLUGIN_KIND_ARCHIVE;
    return PLUGIN_KIND_OTHER;
}

PluginPictureInfo parse_picture_info(const uint8_t block[PLUGIN_PICTURE_INFO_SIZE]) {
    ByteReader r = make_byte_reader(block, PLUGIN_PICTURE_INFO_SIZE);
    PluginPictureInfo info;
    info.width = (int32_t)u32_le_at(&r, 8);
    info.height = (int32_t)u32_le_at(&r, 12);
    info.colourDepth = (int16_t)u16_le_at(&r, 20);
    info.textInfo = u32_le_at(&r, 24) | (uint64_t)u32_le_at(&r, 28) << 32;
    return info;
}

// One byte per pixel from 1- or 4-bit rows, the first pixel in the high bits.
static void widen_rows(uint8_t* out, uint32_t outStride, const uint8_t* in, uint32_t inStride, uint32_t width,
                       uint32_t height, uint32_t bits) {
    // With bits = 4 a byte holds 2 pixels and the mask is 15: x = 0 shifts by 4, x = 1 by 0. With
    // bits = 1 the shifts run from 7 down to 0.
    uint32_t perByte = 8 / bits, mask = (1u << bits) - 1;
    for (uint32_t y = 0; y < height; ++y, out += outStride, in += inStride)
        for (uint32_t x = 0; x < width; ++x) {
            uint32_t shift = 8 - bits * (x % perByte + 1);
            out[x] = (uint8_t)(in[x / perByte] >> shift & mask);
        }
}

bool take_plugin_picture(ImageRecord* record, const uint8_t* info, size_t infoSize, const uint8_t* bits,
                         size_t bitsSize, int16_t colourDepth) {
    if (infoSize < sizeof(BITMAPINFOHEADER)) return false;
    BITMAPINFOHEADER header;
    memcpy(&header, info, sizeof header);
    uint32_t bitCount = header.biBitCount;
    if (header.biCompression != BI_RGB || header.biWidth <= 0 || header.biHeight <= 0) return false;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24) return false;
    uint32_t width = (uint32_t)header.biWidth, height = (uint32_t)header.biHeight;
    uint32_t inStride = dib_stride(width, bitCount), outStride = dib_stride(width, bitCount < 8 ? 8 : bitCount);
    uint64_t inSize = (uint64_t)inStride * height, outSize = (uint64_t)outStride * height;
    if (outStride == 0 || !bitmap_size_allowed(width, height)) return false;
    // widen_rows reads whole input rows without a bounds check, so short 1- and 4-bit data must be
    // refused here; the 8- and 24-bit copy is limited by bitsSize instead.
    if (bitCount < 8 && bitsSize < inSize) return false;

    // The colour table follows the header at the header's own size; the
    // record always holds a 40-byte header, and at most 256 colours.
    size_t tableAt = header.biSize >= sizeof header && header.biSize <= infoSize ? header.biSize : sizeof header;
    // tableAt never exceeds infoSize, so the subtraction cannot wrap. A 48-byte info with a
    // 40-byte header gives 8 bytes, two colours; the other entries stay zero.
    size_t tableBytes = infoSize - tableAt < sizeof record->palette ? infoSize - tableAt : sizeof record->palette;
    memset(record->palette, 0, sizeof record->palette);
    memcpy(record->palette, info + tableAt, tableBytes);
    header.biSize = sizeof header;
    if (header.biClrUsed > 256) header.biClrUsed = 256;

    uint8_t* pixels = (uint8_t*)pixels_alloc((size_t)outSize + 4);
    if (!pixels) return false;
    if (bitCount < 8) {
        widen_rows(pixels, outStride, bits, inStride, width, height, bitCount);
        header.biBitCount = 8;
    } else {
        memcpy(pixels, bits, bitsSize < outSize ? bitsSize : (size_t)outSize);
    }
    record->header = header;
    record->pixels = pixels;
    // bitCount still holds the plug-in's own value, such as 4, although header.biBitCount may now
    // be 8.
    record->sourceBitCount = colourDepth ? (uint32_t)(int32_t)colourDepth : bitCount;
    record->sourceFormat = FMT_OTHER;
    return true;
}

bool plugin_pattern_entry(const wchar_t* pattern, bool wholePattern, size_t* start, size_t* length) {
    size_t n = 0, dot = 0;
    bool hasDot = false;
    for (; pattern[n]; ++n) {
        // A dot before the last backslash belongs to a folder name. For "*.pic" the scan ends with
        // n = 5 and dot = 1, so the extension entry starts at 1 with length 4.
        if (pattern[n] == L'\\') hasDot = false;
        if (pattern[n] == L'.') hasDot = true, dot = n;
    }
    if (n == 0 || image_type_from_extension(pattern) != FMT_OTHER) return false;
    *start = wholePattern || !hasDot ? 0 : dot;
    *length = n - *start;
    return true;
}
