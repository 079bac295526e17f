// Exif blocks built byte by byte, and JPEG files given one, for the tests of
// the orientation a photo names.
#pragma once
#include <stdint.h>
#include <string.h>
#include <vector>

struct ExifEntry {
    uint16_t tag, type;
    uint32_t count, value;  // a SHORT of count 1 goes into the field's first two bytes
};

// An APP1 payload: "Exif", two zero bytes, the TIFF header and one directory
// at `directory` (counted from the TIFF header) holding the entries.
inline std::vector<uint8_t> exif_payload(const std::vector<ExifEntry>& entries, bool bigEndian = false,
                                         uint32_t directory = 8) {
    std::vector<uint8_t> tiff;
    auto put = [&](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; i++) tiff.push_back((uint8_t)(value >> 8 * (bigEndian ? bytes - 1 - i : i)));
    };
    tiff.push_back(bigEndian ? 'M' : 'I');
    tiff.push_back(bigEndian ? 'M' : 'I');
    put(42, 2);
    put(directory, 4);
    tiff.resize(directory < 8 ? 8 : directory);
    put((uint32_t)entries.size(), 2);
    for (const ExifEntry& e : entries) {
        put(e.tag, 2);
        put(e.type, 2);
        put(e.count, 4);
        if (e.type == 3 && e.count == 1) {
            put(e.value, 2);
            put(0, 2);
        } else {
            put(e.value, 4);
        }
    }
    put(0, 4);  // no next directory
    std::vector<uint8_t> payload(6 + tiff.size());
    memcpy(payload.data(), "Exif\0", 6);
    memcpy(payload.data() + 6, tiff.data(), tiff.size());
    return payload;
}

// The orientation entry among a few others, as cameras write it.
inline std::vector<uint8_t> exif_with_orientation(uint32_t orientation, bool bigEndian = false) {
    return exif_payload({{0x010F, 2, 4, 0}, {0x0112, 3, 1, orientation}, {0x011A, 5, 1, 0}}, bigEndian);
}

// The JPEG with an APP1 segment holding the payload right after its SOI.
inline std::vector<uint8_t> with_app1(const std::vector<uint8_t>& jpeg, const std::vector<uint8_t>& payload) {
    size_t length = payload.size() + 2;
    std::vector<uint8_t> file(jpeg.size() + 2 + length);
    const uint8_t marker[6] = {jpeg[0], jpeg[1], 0xFF, 0xE1, (uint8_t)(length >> 8), (uint8_t)length};
    memcpy(file.data(), marker, 6);
    memcpy(file.data() + 6, payload.data(), payload.size());
    memcpy(file.data() + 6 + payload.size(), jpeg.data() + 2, jpeg.size() - 2);
    return file;
}
