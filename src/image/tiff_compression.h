// The strip compressions of TIFF files (platform-free): LZW, Deflate and
// PackBits. Each decodes one strip into a buffer of the strip's expected size
// and never writes past it: data that would decode to more is cut there, so
// no strip costs more memory than the picture's own rows. Data that ends
// early or breaks off leaves the rest of the buffer as it was.
#pragma once
#include <stddef.h>
#include <stdint.h>

// The LZW of TIFF 6.0: codes of 9 to 12 bits, most significant bit first,
// the width growing one code early. Returns the bytes written.
size_t decode_tiff_lzw(const uint8_t* in, size_t inLength, uint8_t* out, size_t outLength);

// Strips of the LZW variant older writers used (bits from the least
// significant end), told apart by their first two bytes as libtiff does:
// a stream of TIFF 6.0 begins with a clear code, whose first byte is 0x80.
bool is_old_style_lzw(const uint8_t* in, size_t inLength);

struct libdeflate_decompressor;

// The Deflate state of one picture's strips: made at the first strip, kept
// for the others, released with the picture. Starts zeroed.
struct StripInflater {
    libdeflate_decompressor* decompressor;
};

// A zlib stream (compression 8 and 32946). Returns the bytes written.
size_t inflate_tiff_strip(StripInflater* inflater, const uint8_t* in, size_t inLength, uint8_t* out, size_t outLength);
void release_strip_inflater(StripInflater* inflater);

// Apple's PackBits run lengths. Returns the bytes written.
size_t unpack_packbits(const uint8_t* in, size_t inLength, uint8_t* out, size_t outLength);
