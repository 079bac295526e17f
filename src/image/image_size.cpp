// The size parser: header fields at fixed offsets for BMP, PNG and GIF, the
// marker search for JPEG and the first directory for TIFF.
#include "image/image_size.h"
#include "base/heap.h"
#include "image/exif.h"
#include "image/image_signature.h"

namespace {

const size_t WINDOW_BYTES = 4096;

// The part of the file read last. The fields of one header and the JPEG
// search's steps through the file mostly fall into it, so a file takes one or
// a few reads however its values are spread.
struct FileWindow {
    const ImageSizeSource* source;
    uint64_t offset;  // file offset of bytes[0]; UINT64_MAX before the first read
    size_t length;    // bytes held: fewer than WINDOW_BYTES only at the end of the file
    uint8_t bytes[WINDOW_BYTES];
};

// A reader over the n (at most WINDOW_BYTES) bytes at offset, or over as many
// as the file holds there.
ByteReader window_at(FileWindow* w, uint64_t offset, size_t n) {
    bool held = offset >= w->offset && offset - w->offset <= w->length &&
                (n <= w->length - (size_t)(offset - w->offset) || w->length < WINDOW_BYTES);
    if (!held) {
        w->offset = offset;
        w->length = w->source->read_at(w->source->file, offset, w->bytes, WINDOW_BYTES);
    }
    size_t start = (size_t)(offset - w->offset), available = w->length - start;
    return make_byte_reader(w->bytes + start, n < available ? n : available);
}

uint16_t u16_at(FileWindow* w, uint64_t offset, bool bigEndian) {
    ByteReader r = window_at(w, offset, 2);
    return bigEndian ? take_u16_be(&r) : take_u16_le(&r);
}

uint32_t u32_at(FileWindow* w, uint64_t offset, bool bigEndian) {
    ByteReader r = window_at(w, offset, 4);
    return bigEndian ? take_u32_be(&r) : take_u32_le(&r);
}

// The byte at offset; -1 past the end of the file.
int byte_at(FileWindow* w, uint64_t offset) {
    ByteReader r = window_at(w, offset, 1);
    return bytes_left(&r) ? take_u8(&r) : -1;
}

// The orientation an APP1 segment's payload of n bytes at offset names, 0
// when it is not an Exif block. A payload larger than the window is read
// whole on its own, so the answer is the decoder's wherever the tag lies.
uint32_t app1_orientation(FileWindow* w, uint64_t offset, size_t n) {
    ByteReader start = window_at(w, offset, 6);
    if (n < 6 || bytes_left(&start) < 6 || !is_exif_segment(start.data, 6)) return 0;
    if (n <= WINDOW_BYTES) {
        ByteReader payload = window_at(w, offset, n);
        return exif_orientation(payload.data, payload.size);
    }
    uint8_t* payload = (uint8_t*)heap_alloc(n);
    if (!payload) return 0;
    size_t got = w->source->read_at(w->source->file, offset, payload, n);
    uint32_t orientation = exif_orientation(payload, got);
    heap_free(payload);
    return orientation;
}

// Marker by marker from offset 2 to the first baseline, extended or
// progressive frame header; the size as shown, after the orientation of the
// first Exif block before it.
void jpeg_size(FileWindow* w, int32_t* width, int32_t* height) {
    uint64_t pos = 2;
    uint32_t orientation = 0;
    for (;;) {
        int marker;
        do {
            marker = byte_at(w, pos++);
        } while (marker >= 0 && marker != 0xFF);
        while (marker == 0xFF) marker = byte_at(w, pos++);
        if (marker < 0) return;
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
            // After the segment length and the sample precision.
            bool turned = orientation_swaps_axes(orientation);
            *(turned ? width : height) = u16_at(w, pos + 3, true);
            *(turned ? height : width) = u16_at(w, pos + 5, true);
            return;
        }
        if (marker == 0xD8) continue;
        if (marker == 0xD9 || marker == 0xDA) return;  // end of image, start of scan: no frame header
        uint32_t length = u16_at(w, pos, true);        // counts itself
        if (length < 2) return;
        if (marker == 0xE1 && orientation == 0) orientation = app1_orientation(w, pos + 2, length - 2);
        pos += length;
    }
}

// The first directory's ImageWidth and ImageLength entries.
void tiff_size(FileWindow* w, int32_t* width, int32_t* height) {
    ByteReader header = window_at(w, 0, 2);
    const uint8_t* order = take_bytes(&header, 2);
    bool bigEndian = order && order[0] == 'M' && order[1] == 'M';
    if (!bigEndian && !(order && order[0] == 'I' && order[1] == 'I')) return;
    uint32_t directory = u32_at(w, 4, bigEndian);  // after the two bytes that follow the order, whatever they hold
    if (directory == 0) return;
    uint32_t entries = u16_at(w, directory, bigEndian);
    bool haveWidth = false, haveHeight = false;
    for (uint32_t i = 0; i < entries && !(haveWidth && haveHeight); ++i) {
        uint64_t entry = (uint64_t)directory + 2 + 12 * (uint64_t)i;
        uint32_t tag = u16_at(w, entry, bigEndian);
        if (tag == 0) return;
        if (tag != 256 && tag != 257) continue;
        uint32_t type = u16_at(w, entry + 2, bigEndian), value;
        if (type == 3)
            value = u16_at(w, entry + 8, bigEndian);
        else if (type == 4)
            value = u32_at(w, entry + 8, bigEndian);
        else
            continue;
        if (tag == 256) {
            *width = (int32_t)value;
            haveWidth = true;
        } else {
            *height = (int32_t)value;
            haveHeight = true;
        }
    }
}

}  // namespace

ImageFormat parse_image_size(const ImageSizeSource* source, int32_t* width, int32_t* height) {
    *width = *height = 0;
    FileWindow window;
    FileWindow* w = &window;
    w->source = source;
    w->offset = UINT64_MAX;
    w->length = 0;
    ByteReader first = window_at(w, 0, SIGNATURE_BYTES);
    const uint8_t* signature = take_bytes(&first, SIGNATURE_BYTES);
    if (!signature) return FMT_UNREADABLE;
    ImageFormat format = classify_signature(signature);
    switch (format) {
        case FMT_BMP:
            *width = (int32_t)u32_at(w, 18, false);
            *height = (int32_t)u32_at(w, 22, false);
            break;
        case FMT_PNG:  // the IHDR fields
            *width = (int32_t)u32_at(w, 16, true);
            *height = (int32_t)u32_at(w, 20, true);
            break;
        case FMT_GIF:  // the logical screen follows the signature
            *width = u16_at(w, 6, false);
            *height = u16_at(w, 8, false);
            break;
        case FMT_JPEG: jpeg_size(w, width, height); break;
        case FMT_TIFF: tiff_size(w, width, height); break;
        default: break;
    }
    return format;
}
