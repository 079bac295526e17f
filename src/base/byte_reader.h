// A bounds-checked reader over bytes in memory. A read that would pass the end
// returns 0, consumes nothing and sets `overrun`, so a parser can read a whole
// header and check once afterwards instead of guarding every field.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <string.h>

// Unchecked loads, for bytes whose range the caller has already checked (pixel
// rows in the decoders' inner loops). Everything else goes through the reader.
inline uint16_t load_u16_le(const uint8_t* p) { return (uint16_t)(p[0] | p[1] << 8); }
inline uint16_t load_u16_be(const uint8_t* p) { return (uint16_t)(p[0] << 8 | p[1]); }
inline uint32_t load_u32_le(const uint8_t* p) {
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}
inline uint32_t load_u32_be(const uint8_t* p) {
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | (uint32_t)p[3];
}

struct ByteReader {
    const uint8_t* data;
    size_t size;
    size_t pos;    // next byte to read, never past size
    bool overrun;  // a read or skip went past the end
};

inline ByteReader make_byte_reader(const void* data, size_t size) {
    return ByteReader{(const uint8_t*)data, data ? size : 0, 0, false};
}

inline size_t bytes_left(const ByteReader* r) { return r->size - r->pos; }

// True when the n bytes at offset lie inside the data; sets nothing.
inline bool has_bytes_at(const ByteReader* r, size_t offset, size_t n) {
    return offset <= r->size && n <= r->size - offset;
}

// The n bytes at the position, consumed; null (and overrun) when fewer are left.
inline const uint8_t* take_bytes(ByteReader* r, size_t n) {
    if (n > bytes_left(r)) {
        r->overrun = true;
        return nullptr;
    }
    const uint8_t* p = r->data + r->pos;
    r->pos += n;
    return p;
}

inline bool skip_bytes(ByteReader* r, size_t n) { return take_bytes(r, n) != nullptr; }

// Moves to an absolute offset; past the end sets overrun and keeps the position.
inline bool seek_to(ByteReader* r, size_t offset) {
    if (offset > r->size) {
        r->overrun = true;
        return false;
    }
    r->pos = offset;
    return true;
}

inline bool copy_bytes(ByteReader* r, void* out, size_t n) {
    const uint8_t* p = take_bytes(r, n);
    if (p) memcpy(out, p, n);
    return p != nullptr;
}

inline uint8_t take_u8(ByteReader* r) {
    const uint8_t* p = take_bytes(r, 1);
    return p ? p[0] : 0;
}

inline uint16_t take_u16_le(ByteReader* r) {
    const uint8_t* p = take_bytes(r, 2);
    return p ? load_u16_le(p) : 0;
}

inline uint16_t take_u16_be(ByteReader* r) {
    const uint8_t* p = take_bytes(r, 2);
    return p ? load_u16_be(p) : 0;
}

inline uint32_t take_u32_le(ByteReader* r) {
    const uint8_t* p = take_bytes(r, 4);
    return p ? load_u32_le(p) : 0;
}

inline uint32_t take_u32_be(ByteReader* r) {
    const uint8_t* p = take_bytes(r, 4);
    return p ? load_u32_be(p) : 0;
}

// The n bytes at an absolute offset, without moving; null (and overrun) when
// they do not all lie inside the data.
inline const uint8_t* bytes_at(ByteReader* r, size_t offset, size_t n) {
    if (!has_bytes_at(r, offset, n)) {
        r->overrun = true;
        return nullptr;
    }
    return r->data + offset;
}

// Reads at an absolute offset without moving: 0 (and overrun) outside the data.
inline uint16_t u16_le_at(ByteReader* r, size_t offset) {
    const uint8_t* p = bytes_at(r, offset, 2);
    return p ? load_u16_le(p) : 0;
}

inline uint16_t u16_be_at(ByteReader* r, size_t offset) {
    const uint8_t* p = bytes_at(r, offset, 2);
    return p ? load_u16_be(p) : 0;
}

inline uint32_t u32_le_at(ByteReader* r, size_t offset) {
    const uint8_t* p = bytes_at(r, offset, 4);
    return p ? load_u32_le(p) : 0;
}

inline uint32_t u32_be_at(ByteReader* r, size_t offset) {
    const uint8_t* p = bytes_at(r, offset, 4);
    return p ? load_u32_be(p) : 0;
}
