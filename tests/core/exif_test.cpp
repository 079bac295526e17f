// The orientation tag of Exif blocks built byte by byte, sound and damaged.
#include <gtest/gtest.h>
#include "support/exif_bytes.h"
#include "image/exif.h"

namespace {

// Passes a payload to exif_orientation and returns its answer, which the tests compare with the
// value written into the block. Values 1 to 8 must come back in both byte orders, while a damaged
// or unsuitable entry must give 1, the orientation that leaves the picture as stored.
uint32_t orientation_of(const std::vector<uint8_t>& payload) {
    return exif_orientation(payload.data(), payload.size());
}

}  // namespace

TEST(Exif, EveryOrientationInEitherByteOrder) {
    for (bool bigEndian : {false, true})
        for (uint32_t value = 1; value <= 8; value++)
            EXPECT_EQ(orientation_of(exif_with_orientation(value, bigEndian)), value) << bigEndian;
}

TEST(Exif, AnythingUnsoundMeansAsStored) {
    std::vector<uint8_t> good = exif_with_orientation(6);
    // Overwrites bytes in a copy of the good block without growing it, so the patch must fit.
    // Offsets count from the Exif signature: byte order at 6, the number 42 at 8, directory offset
    // at 10, entry count at 14.
    auto changed = [&](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> payload = good;
        std::copy(bytes.begin(), bytes.end(), payload.begin() + at);
        return payload;
    };
    // Some rows aim at arithmetic slips. 0x10006 cut to 16 bits would read as a valid 6, and
    // directory offset 0xFFFFFFFE plus the 2-byte count wraps to 0 in 32 bits. The last cut keeps
    // 10 of the entry's 12 bytes: the short value is there, but the incomplete entry must still be
    // refused.
    struct Case {
        const char* name;
        std::vector<uint8_t> payload;
        uint32_t expected;
    } cases[] = {
        {"orientation 0", exif_with_orientation(0), 1},
        {"orientation 9", exif_with_orientation(9), 1},
        {"a LONG value", exif_payload({{0x0112, 4, 1, 8}}), 8},
        {"a LONG beyond 16 bits", exif_payload({{0x0112, 4, 1, 0x10006}}), 1},
        {"a BYTE value", exif_payload({{0x0112, 1, 1, 6}}), 1},
        {"two values", exif_payload({{0x0112, 3, 2, 6}}), 1},
        {"no orientation entry", exif_payload({{0x010F, 2, 4, 0}, {0x0110, 2, 4, 0}}), 1},
        {"no entries", exif_payload({}), 1},
        {"the directory further on", exif_payload({{0x0112, 3, 1, 3}}, true, 40), 3},
        {"not Exif", changed(0, {'X'}), 1},
        {"no zero after Exif", changed(5, {1}), 1},
        {"byte order IM", changed(6, {'I', 'M'}), 1},
        {"not 42", changed(8, {43}), 1},
        {"directory past the end", changed(10, {0xF0, 0xFF, 0xFF, 0xFF}), 1},
        {"directory at 2^32 - 2", changed(10, {0xFE, 0xFF, 0xFF, 0xFF}), 1},
        {"more entries than the block holds", changed(14, {200}), 1},
        {"the signature only", std::vector<uint8_t>(good.begin(), good.begin() + 6), 1},
        {"cut in the TIFF header", std::vector<uint8_t>(good.begin(), good.begin() + 12), 1},
        {"cut in the orientation entry", std::vector<uint8_t>(good.begin(), good.begin() + 6 + 8 + 2 + 12 + 10), 1},
        {"empty", {}, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(orientation_of(c.payload), c.expected) << c.name;
}
