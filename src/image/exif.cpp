/*
 * Digs the orientation out of a JPEG's Exif payload. The byte order is read first, since it
 * decides how u16_at and u32_at read everything after it; then the header's offset leads to the
 * first directory, whose entries are scanned in turn. Data that fails a check yields
 * ORIENTATION_AS_STORED rather than an error.
 */
#include "image/exif.h"
#include <string.h>
#include "base/byte_reader.h"

namespace {

const uint8_t EXIF_SIGNATURE[6] = {'E', 'x', 'i', 'f', 0, 0};
const uint16_t TAG_ORIENTATION = 0x0112;
const uint16_t TYPE_SHORT = 3, TYPE_LONG = 4;

struct ExifReader {
    ByteReader tiff;  // the TIFF structure after the signature; offsets count from its start
    bool bigEndian;
};

uint16_t u16_at(ExifReader* r, size_t offset) {
    return r->bigEndian ? u16_be_at(&r->tiff, offset) : u16_le_at(&r->tiff, offset);
}

uint32_t u32_at(ExifReader* r, size_t offset) {
    return r->bigEndian ? u32_be_at(&r->tiff, offset) : u32_le_at(&r->tiff, offset);
}

}  // namespace

bool is_exif_segment(const uint8_t* payload, size_t length) {
    return length >= sizeof EXIF_SIGNATURE && memcmp(payload, EXIF_SIGNATURE, sizeof EXIF_SIGNATURE) == 0;
}

uint32_t exif_orientation(const uint8_t* payload, size_t length) {
    if (!is_exif_segment(payload, length)) return ORIENTATION_AS_STORED;
    ExifReader r = {make_byte_reader(payload + sizeof EXIF_SIGNATURE, length - sizeof EXIF_SIGNATURE), false};
    const uint8_t* order = bytes_at(&r.tiff, 0, 8);
    if (!order) return ORIENTATION_AS_STORED;
    if (order[0] == 'M' && order[1] == 'M')
        r.bigEndian = true;
    else if (!(order[0] == 'I' && order[1] == 'I'))
        return ORIENTATION_AS_STORED;
    if (u16_at(&r, 2) != 42) return ORIENTATION_AS_STORED;

    uint32_t directory = u32_at(&r, 4);
    uint32_t entries = u16_at(&r, directory);
    // Checking the whole table once keeps the loop's reads inside the data: a directory at 8 with
    // 3 entries needs the 36 bytes from 10 to 45.
    if (r.tiff.overrun || !has_bytes_at(&r.tiff, (size_t)directory + 2, 12 * (size_t)entries))
        return ORIENTATION_AS_STORED;
    for (uint32_t i = 0; i < entries; i++) {
        size_t entry = (size_t)directory + 2 + 12 * (size_t)i;
        if (u16_at(&r, entry) != TAG_ORIENTATION) continue;
        uint16_t type = u16_at(&r, entry + 2);
        uint32_t count = u32_at(&r, entry + 4);
        // A SHORT sits in the first two bytes of the value field; a LONG
        // (which some writers use) fills it.
        uint32_t value = type == TYPE_SHORT ? u16_at(&r, entry + 8) : type == TYPE_LONG ? u32_at(&r, entry + 8) : 0;
        // The first orientation entry decides, even a bad one; a type other than SHORT or LONG
        // left value at 0, which fails the range test.
        return count == 1 && value >= 1 && value <= 8 ? value : ORIENTATION_AS_STORED;
    }
    return ORIENTATION_AS_STORED;
}
