// The strip compressions on data built by hand: the corners of LZW, PackBits
// runs, and data that ends early, breaks off or would decode past the strip.
#include <gtest/gtest.h>
#include <string.h>
#include <zlib.h>
#include <string>
#include <vector>
#include "image/tiff_compression.h"

namespace {

// LZW codes of the given widths, most significant bit first, padded with zeros.
std::vector<uint8_t> pack_codes(const std::vector<std::pair<uint32_t, int>>& codes) {
    std::vector<uint8_t> out;
    uint32_t bits = 0;
    int count = 0;
    for (auto [code, width] : codes) {
        bits = bits << width | code;
        count += width;
        while (count >= 8) out.push_back((uint8_t)(bits >> (count -= 8)));
    }
    if (count) out.push_back((uint8_t)(bits << (8 - count)));
    return out;
}

std::string decoded_lzw(const std::vector<uint8_t>& in, size_t room, size_t* produced = nullptr) {
    std::vector<uint8_t> out(room, '.');
    size_t n = decode_tiff_lzw(in.data(), in.size(), out.data(), out.size());
    if (produced) *produced = n;
    return std::string(out.begin(), out.end());
}

}  // namespace

TEST(TiffCompression, LzwStrings) {
    const uint32_t CLEAR = 256, END = 257;
    struct Case {
        const char* name;
        std::vector<std::pair<uint32_t, int>> codes;
        size_t room;
        std::string expected;
        size_t produced;
    } cases[] = {
        // 258 = "ab", 259 = "ba", and 260 used while it is being defined: "ab" + "a".
        {"a code used as it is defined",
         {{CLEAR, 9}, {'a', 9}, {'b', 9}, {258, 9}, {260, 9}, {END, 9}},
         10,
         "abababa...",
         7},
        {"a clear code forgets the strings",
         {{CLEAR, 9}, {'x', 9}, {'y', 9}, {CLEAR, 9}, {'z', 9}, {'z', 9}, {258, 9}, {END, 9}},
         8,
         "xyzzzz..",
         6},
        {"no end code", {{CLEAR, 9}, {'a', 9}, {'b', 9}, {258, 9}}, 6, "abab..", 4},
        {"a code not yet defined stops", {{CLEAR, 9}, {'a', 9}, {300, 9}, {'b', 9}, {END, 9}}, 4, "a...", 1},
        {"a string code right after clear", {{CLEAR, 9}, {258, 9}, {END, 9}}, 2, "..", 0},
        {"cut where the strip is full", {{CLEAR, 9}, {'a', 9}, {'b', 9}, {258, 9}, {260, 9}, {END, 9}}, 5, "ababa", 5},
        {"data after the end code is not read", {{CLEAR, 9}, {'a', 9}, {END, 9}, {'b', 9}}, 3, "a..", 1},
    };
    for (const Case& c : cases) {
        size_t produced;
        EXPECT_EQ(decoded_lzw(pack_codes(c.codes), c.room, &produced), c.expected) << c.name;
        EXPECT_EQ(produced, c.produced) << c.name;
    }
    EXPECT_EQ(decoded_lzw({}, 3), "...");
    // The old bit order is told by its first bytes; a TIFF 6.0 stream starts with 0x80.
    EXPECT_TRUE(is_old_style_lzw((const uint8_t*)"\x00\x01", 2));
    EXPECT_FALSE(is_old_style_lzw(pack_codes({{CLEAR, 9}, {'a', 9}}).data(), 2));
    EXPECT_FALSE(is_old_style_lzw((const uint8_t*)"\x00", 1));
}

TEST(TiffCompression, PackBitsRuns) {
    struct Case {
        const char* name;
        std::vector<uint8_t> in;
        size_t room;
        std::string expected;
    } cases[] = {
        {"literal, run, no operation, literal", {2, 'a', 'b', 'c', 0xFE, 'd', 0x80, 0, 'e'}, 8, "abcddde."},
        {"a run cut where the strip is full", {0x81, 'r'}, 5, "rrrrr"},
        {"a literal cut where the strip is full", {3, 'a', 'b', 'c', 'd'}, 2, "ab"},
        {"a literal that runs past the data", {5, 'a', 'b'}, 4, "ab.."},
        {"a run without its byte", {1, 'a', 'b', 0xFD}, 4, "ab.."},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out(c.room, '.');
        unpack_packbits(c.in.data(), c.in.size(), out.data(), out.size());
        EXPECT_EQ(std::string(out.begin(), out.end()), c.expected) << c.name;
    }
}

// A zlib stream of 16 MiB of one byte fills a strip of 100 bytes and stops;
// a stream cut in half gives what came before the cut.
TEST(TiffCompression, DeflateStopsAtTheStripsEnd) {
    std::vector<uint8_t> plain(16 << 20, 7);
    uLongf size = compressBound((uLong)plain.size());
    std::vector<uint8_t> packed(size);
    ASSERT_EQ(compress(packed.data(), &size, plain.data(), (uLong)plain.size()), Z_OK);
    packed.resize(size);
    StripInflater inflater = {};
    std::vector<uint8_t> out(100, 0);
    EXPECT_EQ(inflate_tiff_strip(&inflater, packed.data(), packed.size(), out.data(), out.size()), 100u);
    EXPECT_EQ(out, std::vector<uint8_t>(100, 7));

    std::vector<uint8_t> text(60000);
    for (size_t i = 0; i < text.size(); i++) text[i] = (uint8_t)(i * 2654435761u >> 24);
    size = compressBound((uLong)text.size());
    packed.assign(size, 0);
    ASSERT_EQ(compress(packed.data(), &size, text.data(), (uLong)text.size()), Z_OK);
    out.assign(text.size(), 0);
    size_t produced = inflate_tiff_strip(&inflater, packed.data(), size / 2, out.data(), out.size());
    EXPECT_GT(produced, 0u);
    EXPECT_LT(produced, text.size());
    EXPECT_EQ(memcmp(out.data(), text.data(), produced), 0);
    EXPECT_EQ(inflate_tiff_strip(&inflater, packed.data(), size, out.data(), out.size()), text.size());
    EXPECT_EQ(out, text);
    release_strip_inflater(&inflater);
}
