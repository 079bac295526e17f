// A small GIF writer for tests: exact control over blocks, tables and LZW codes,
// including streams no ordinary encoder writes.
#pragma once
#include <stdint.h>
#include <initializer_list>
#include <vector>

// Packs LZW codes least significant bit first at the width a GIF decoder reads
// them: min + 1 bits after a clear, one more each time the next free code
// passes the current width's largest value, never more than 12.
class LzwCodeWriter {
public:
    explicit LzwCodeWriter(uint32_t minCodeSize)
        : min_(minCodeSize), width_(minCodeSize + 1), next_((1u << minCodeSize) + 2) {}

    uint32_t clear() const { return 1u << min_; }
    uint32_t end() const { return clear() + 1; }

    void put(uint32_t code) {
        bits_ |= (uint64_t)code << bitCount_;
        bitCount_ += width_;
        while (bitCount_ >= 8) {
            bytes_.push_back((uint8_t)bits_);
            bits_ >>= 8;
            bitCount_ -= 8;
        }
        if (code == clear()) {
            width_ = min_ + 1;
            next_ = clear() + 2;
            first_ = true;
        } else if (code == end()) {
        } else if (first_) {
            first_ = false;
        } else {
            if (next_ < 4096) next_++;
            if (next_ > (1u << width_) - 1 && width_ < 12) width_++;
        }
    }
    void put(std::initializer_list<uint32_t> codes) {
        for (uint32_t c : codes) put(c);
    }

    std::vector<uint8_t> finish() {
        if (bitCount_ > 0) bytes_.push_back((uint8_t)bits_);
        bits_ = 0;
        bitCount_ = 0;
        return bytes_;
    }

private:
    uint32_t min_, width_, next_;
    bool first_ = true;
    uint64_t bits_ = 0;
    uint32_t bitCount_ = 0;
    std::vector<uint8_t> bytes_;
};

// Every pixel as a root code after one clear: valid LZW that never refers to
// the table, which fills up after about 4090 pixels and stays full.
inline std::vector<uint8_t> lzw_root_codes(const std::vector<uint8_t>& pixels, uint32_t minCodeSize) {
    LzwCodeWriter w(minCodeSize);
    w.put(w.clear());
    for (uint8_t p : pixels) w.put(p);
    w.put(w.end());
    return w.finish();
}

// Colours are 0xRRGGBB; a table's size must be a power of two from 2 to 256.
using GifColors = std::vector<uint32_t>;

inline uint8_t gif_table_bits(const GifColors& colors) {
    uint8_t bits = 1;
    while ((1u << bits) < colors.size()) bits++;
    return bits;
}

struct GifWriter {
    std::vector<uint8_t> bytes;

    GifWriter& u8(uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    GifWriter& u16(uint16_t v) { return u8((uint8_t)v).u8((uint8_t)(v >> 8)); }
    GifWriter& raw(const std::vector<uint8_t>& data) {
        bytes.insert(bytes.end(), data.begin(), data.end());
        return *this;
    }
    GifWriter& table(const GifColors& colors) {
        for (uint32_t c : colors) u8((uint8_t)(c >> 16)).u8((uint8_t)(c >> 8)).u8((uint8_t)c);
        return *this;
    }
    // Data split into sub-blocks of at most `blockSize` bytes, then the terminator.
    GifWriter& sub_blocks(const std::vector<uint8_t>& data, size_t blockSize = 255) {
        for (size_t at = 0; at < data.size(); at += blockSize) {
            size_t n = data.size() - at < blockSize ? data.size() - at : blockSize;
            u8((uint8_t)n);
            bytes.insert(bytes.end(), data.begin() + at, data.begin() + at + n);
        }
        return u8(0);
    }

    GifWriter& screen(uint16_t width, uint16_t height, const GifColors& global, uint8_t background,
                      const char* version = "89a") {
        for (const char* p = "GIF"; *p; p++) u8((uint8_t)*p);
        for (const char* p = version; *p; p++) u8((uint8_t)*p);
        u16(width).u16(height);
        u8(global.empty() ? 0 : (uint8_t)(0x80 | 0x70 | (gif_table_bits(global) - 1)));
        u8(background).u8(0);
        return table(global);
    }
    GifWriter& graphic_control(bool transparent, uint8_t index) {
        return u8(0x21).u8(0xF9).u8(4).u8(transparent ? 1 : 0).u16(10).u8(index).u8(0);
    }
    GifWriter& extension(uint8_t label, const std::vector<std::vector<uint8_t>>& blocks) {
        u8(0x21).u8(label);
        for (const auto& b : blocks) u8((uint8_t)b.size()).raw(b);
        return u8(0);
    }
    GifWriter& descriptor(uint16_t left, uint16_t top, uint16_t width, uint16_t height, const GifColors& local,
                          bool interlaced) {
        u8(0x2C).u16(left).u16(top).u16(width).u16(height);
        u8((uint8_t)((local.empty() ? 0 : 0x80 | (gif_table_bits(local) - 1)) | (interlaced ? 0x40 : 0)));
        return table(local);
    }
    // A whole image: descriptor, minimum code size and LZW data.
    GifWriter& image(uint16_t left, uint16_t top, uint16_t width, uint16_t height, const GifColors& local,
                     bool interlaced, uint8_t minCodeSize, const std::vector<uint8_t>& lzw) {
        return descriptor(left, top, width, height, local, interlaced).u8(minCodeSize).sub_blocks(lzw);
    }
    GifWriter& trailer() { return u8(0x3B); }
};

// Rows in the order an interlaced GIF stores them: every 8th row from 0, every
// 8th from 4, every 4th from 2, then every 2nd from 1.
inline std::vector<uint8_t> interlace_rows(const std::vector<uint8_t>& pixels, uint32_t width, uint32_t height) {
    std::vector<uint8_t> out;
    const uint32_t starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; pass++)
        for (uint32_t row = starts[pass]; row < height; row += steps[pass])
            out.insert(out.end(), pixels.begin() + row * width, pixels.begin() + (row + 1) * width);
    return out;
}
