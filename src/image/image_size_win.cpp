#include "image/image_size.h"
#include <windows.h>
#include "base/file_holder.h"
#include "image/image_signature.h"

static bool seek_to(HANDLE file, int64_t offset, DWORD from) {
    LARGE_INTEGER distance;
    distance.QuadPart = offset;
    return SetFilePointerEx(file, distance, nullptr, from) != 0;
}

// The JPEG search steps through the file a byte at a time: a small buffer keeps
// that to one read per 4 KiB.
struct ByteReader {
    HANDLE file;
    uint8_t buffer[4096];
    DWORD position, length;
};

static bool next_byte(ByteReader* r, uint8_t* out) {
    if (r->position == r->length) {
        r->position = 0;
        if (!ReadFile(r->file, r->buffer, sizeof r->buffer, &r->length, nullptr) || r->length == 0) {
            r->length = 0;
            return false;
        }
    }
    *out = r->buffer[r->position++];
    return true;
}

static bool next_u16_be(ByteReader* r, uint32_t* out) {
    uint8_t hi, lo;
    if (!next_byte(r, &hi) || !next_byte(r, &lo)) return false;
    *out = (uint32_t)hi << 8 | lo;
    return true;
}

static void skip_bytes(ByteReader* r, uint32_t n) {
    DWORD buffered = r->length - r->position;
    if (n <= buffered) {
        r->position += n;
        return;
    }
    seek_to(r->file, (int64_t)n - buffered, FILE_CURRENT);
    r->position = r->length = 0;
}

// Marker by marker from offset 2 to the first baseline, extended or
// progressive frame header.
static void jpeg_size(HANDLE file, int32_t* width, int32_t* height) {
    ByteReader r;
    r.file = file;
    r.position = r.length = 0;
    if (!seek_to(file, 2, FILE_BEGIN)) return;
    for (;;) {
        uint8_t byte = 0;
        do {
            if (!next_byte(&r, &byte)) return;
        } while (byte != 0xFF);
        do {
            if (!next_byte(&r, &byte)) return;
        } while (byte == 0xFF);
        if (byte == 0xC0 || byte == 0xC1 || byte == 0xC2) {
            uint32_t w, h;
            skip_bytes(&r, 3);  // segment length and sample precision
            if (next_u16_be(&r, &h) && next_u16_be(&r, &w)) {
                *width = (int32_t)w;
                *height = (int32_t)h;
            }
            return;
        }
        if (byte == 0xD8) continue;
        if (byte == 0xD9 || byte == 0xDA) return;  // end of image, start of scan: no frame header
        uint32_t length;
        if (!next_u16_be(&r, &length) || length < 2) return;
        skip_bytes(&r, length - 2);
    }
}

// The first directory's ImageWidth and ImageLength entries.
static void tiff_size(HANDLE file, int32_t* width, int32_t* height) {
    uint8_t order[2];
    DWORD got = 0;
    if (!seek_to(file, 0, FILE_BEGIN) || !ReadFile(file, order, 2, &got, nullptr) || got != 2) return;
    bool little = order[0] == 'I' && order[1] == 'I';
    if (!little && !(order[0] == 'M' && order[1] == 'M')) return;
    auto u16 = [&] { return little ? read_u16_le(file) : read_u16_be(file); };
    auto u32 = [&] { return little ? read_u32_le(file) : read_u32_be(file); };
    seek_to(file, 2, FILE_CURRENT);
    uint32_t directory = u32();
    if (directory == 0 || !seek_to(file, directory, FILE_BEGIN)) return;
    uint32_t entries = u16();
    bool haveWidth = false, haveHeight = false;
    for (uint32_t i = 0; i < entries && !(haveWidth && haveHeight); ++i) {
        uint32_t tag = u16();
        if (tag == 0) return;
        if (tag != 256 && tag != 257) {
            seek_to(file, 10, FILE_CURRENT);
            continue;
        }
        uint32_t type = u16();
        seek_to(file, 4, FILE_CURRENT);
        uint32_t value;
        if (type == 3) {
            value = u16();
            seek_to(file, 2, FILE_CURRENT);
        } else if (type == 4) {
            value = u32();
        } else {
            seek_to(file, 4, FILE_CURRENT);
            continue;
        }
        if (tag == 256) {
            *width = (int32_t)value;
            haveWidth = true;
        } else {
            *height = (int32_t)value;
            haveHeight = true;
        }
    }
}

ImageFormat read_image_size(const wchar_t* path, int32_t* width, int32_t* height) {
    *width = *height = 0;
    FileHolder holder;
    init_file_holder(&holder);
    uint8_t bytes[SIGNATURE_BYTES];
    if (!open_file_for_read(&holder, path) || !read_exact(&holder, bytes, sizeof bytes)) {
        close_file_holder(&holder);
        return FMT_UNREADABLE;
    }
    ImageFormat format = classify_signature(bytes);
    HANDLE file = holder.file;
    switch (format) {
        case FMT_BMP:
            if (seek_to(file, 18, FILE_BEGIN)) {
                *width = (int32_t)read_u32_le(file);
                *height = (int32_t)read_u32_le(file);
            }
            break;
        case FMT_PNG:
            if (seek_to(file, 16, FILE_BEGIN)) {
                *width = (int32_t)read_u32_be(file);
                *height = (int32_t)read_u32_be(file);
            }
            break;
        case FMT_GIF:
            if (seek_to(file, 6, FILE_BEGIN)) {  // the logical screen follows the signature
                *width = read_u16_le(file);
                *height = read_u16_le(file);
            }
            break;
        case FMT_JPEG: jpeg_size(file, width, height); break;
        case FMT_TIFF: tiff_size(file, width, height); break;
        default: break;
    }
    close_file_holder(&holder);
    return format;
}
