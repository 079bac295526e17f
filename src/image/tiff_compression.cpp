#include "image/tiff_compression.h"
#include <string.h>
#include <libdeflate.h>
#include <zlib.h>
#include "base/heap.h"

namespace {

const uint32_t LZW_CLEAR = 256, LZW_END = 257, LZW_FIRST_FREE = 258, LZW_CODES = 4096;

// An LZW string is always a copy of output already written: the string of
// the code before it plus one byte. So each code keeps where its string was
// first written and how long it is, and decoding a code copies those bytes.
struct LzwString {
    uint32_t offset, length;
};

// Copies n bytes from an earlier place in the output. Short strings, the
// common case, go as one 16-byte load and store when the output has room;
// the source lies wholly before the destination, and what the store writes
// beyond n bytes is overwritten by the strings after it.
inline void copy_string(uint8_t* out, size_t at, size_t from, size_t n, size_t outLength) {
    if (n <= 16 && outLength - at >= 16) {
        uint64_t a, b;
        memcpy(&a, out + from, 8);
        memcpy(&b, out + from + 8, 8);
        memcpy(out + at, &a, 8);
        memcpy(out + at + 8, &b, 8);
    } else {
        memcpy(out + at, out + from, n);
    }
}

voidpf zlib_alloc(voidpf, uInt items, uInt size) { return heap_alloc((size_t)items * size); }
void zlib_free(voidpf, voidpf block) { heap_free(block); }

}  // namespace

bool is_old_style_lzw(const uint8_t* in, size_t inLength) { return inLength >= 2 && in[0] == 0 && (in[1] & 1); }

size_t decode_tiff_lzw(const uint8_t* in, size_t inLength, uint8_t* out, size_t outLength) {
    LzwString strings[LZW_CODES];
    uint64_t bits = 0;  // unread bits at the top, followed by zeros or by the same bits of the data
    uint32_t bitCount = 0, width = 9, next = LZW_FIRST_FREE;
    size_t pos = 0, produced = 0;
    LzwString previous = {0, 0};  // length 0: no string before (the start, or after a clear code)
    for (;;) {
        if (inLength - pos >= 8) {
            // Topped up to at least 56 bits with whole bytes: the bits of a
            // byte taken in part are taken again next time, in the same place.
            uint64_t word;
            memcpy(&word, in + pos, 8);
            bits |= __builtin_bswap64(word) >> bitCount;
            pos += (63 - bitCount) >> 3;
            bitCount |= 56;
        } else if (bitCount < width) {
            while (bitCount <= 56 && pos < inLength) {
                bits |= (uint64_t)in[pos++] << (56 - bitCount);
                bitCount += 8;
            }
            if (bitCount < width) break;  // the data ends without an end code
        }
        uint32_t code = (uint32_t)(bits >> (64 - width));
        bits <<= width;
        bitCount -= width;
        if (code == LZW_CLEAR) {
            width = 9;
            next = LZW_FIRST_FREE;
            previous.length = 0;
            continue;
        }
        if (code == LZW_END || produced == outLength) break;
        size_t room = outLength - produced;
        uint32_t length;
        if (code < 256) {
            out[produced] = (uint8_t)code;
            length = 1;
        } else if (code < next) {
            LzwString string = strings[code];
            length = string.length;
            copy_string(out, produced, string.offset, length < room ? length : room, outLength);
        } else if (code == next && previous.length) {
            // The string being defined: the previous one and its own first byte.
            length = previous.length + 1;
            size_t n = length < room ? length : room;
            for (size_t i = 0; i < n; i++) out[produced + i] = out[previous.offset + i];
        } else {
            break;  // a code not yet defined: the data is damaged
        }
        if (previous.length && next < LZW_CODES) {
            strings[next++] = {previous.offset, previous.length + 1};
            if (next + 1 == 1u << width && width < 12) width++;
        }
        previous = {(uint32_t)produced, length};
        produced += length < room ? length : room;
    }
    return produced;
}

size_t inflate_tiff_strip(StripInflater* inflater, const uint8_t* in, size_t inLength, uint8_t* out, size_t outLength) {
    // libdeflate decodes a whole sound stream in one call; zlib then serves
    // the rest: a stream that breaks off (it keeps what came before the
    // fault) and one that holds more than the strip (it stops when the strip
    // is full).
    static const bool allocatorSet = (libdeflate_set_memory_allocator(heap_alloc, heap_free), true);
    (void)allocatorSet;
    if (!inflater->decompressor) inflater->decompressor = libdeflate_alloc_decompressor();
    size_t produced = 0;
    if (inflater->decompressor && libdeflate_zlib_decompress(inflater->decompressor, in, inLength, out, outLength,
                                                             &produced) == LIBDEFLATE_SUCCESS)
        return produced;

    z_stream stream = {};
    stream.zalloc = zlib_alloc;
    stream.zfree = zlib_free;
    if (inflateInit2_(&stream, 15, ZLIB_VERSION, (int)sizeof stream) != Z_OK) return 0;
    produced = 0;
    // zlib counts in 32 bits; a strip is below 4 GiB, its compressed data too.
    stream.next_in = (Bytef*)in;
    stream.avail_in = (uInt)inLength;
    stream.next_out = out;
    stream.avail_out = (uInt)outLength;
    inflate(&stream, Z_FINISH);
    produced = outLength - stream.avail_out;
    inflateEnd(&stream);
    return produced;
}

size_t unpack_packbits(const uint8_t* in, size_t inLength, uint8_t* out, size_t outLength) {
    size_t pos = 0, produced = 0;
    while (pos < inLength && produced < outLength) {
        int8_t n = (int8_t)in[pos++];
        if (n >= 0) {  // n + 1 bytes as they are
            size_t count = (size_t)n + 1;
            if (count > inLength - pos) count = inLength - pos;
            if (count > outLength - produced) count = outLength - produced;
            memcpy(out + produced, in + pos, count);
            pos += (size_t)n + 1;
            produced += count;
        } else if (n != -128) {  // the next byte 1 - n times; -128 is no operation
            if (pos == inLength) break;
            size_t count = (size_t)(1 - n);
            if (count > outLength - produced) count = outLength - produced;
            memset(out + produced, in[pos++], count);
            produced += count;
        }
    }
    return produced;
}

void release_strip_inflater(StripInflater* inflater) {
    libdeflate_free_decompressor(inflater->decompressor);
    inflater->decompressor = nullptr;
}
