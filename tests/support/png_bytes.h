// Builds PNG files chunk by chunk for the decoder tests, including files no
// encoder would write (wrong order, bad CRCs, truncated streams).
#pragma once
#include <stdint.h>
#include <string.h>
#include <zlib.h>
#include <vector>
#include "support/decode_in_memory.h"
#include "image/png_decoder.h"

using Bytes = std::vector<uint8_t>;

inline void put_be32(Bytes& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back((uint8_t)(v >> shift));
}

inline Bytes zlib_compress(const Bytes& raw) {
    uLongf size = compressBound((uLong)raw.size());
    Bytes out(size);
    compress(out.data(), &size, raw.data(), (uLong)raw.size());
    out.resize(size);
    return out;
}

// A zlib stream of raw that stops after its data: no final block, no Adler-32.
inline Bytes zlib_compress_unfinished(const Bytes& raw) {
    z_stream stream = {};
    deflateInit(&stream, Z_DEFAULT_COMPRESSION);
    Bytes out(deflateBound(&stream, (uLong)raw.size()) + 16);
    stream.next_in = (Bytef*)raw.data();
    stream.avail_in = (uInt)raw.size();
    stream.next_out = out.data();
    stream.avail_out = (uInt)out.size();
    deflate(&stream, Z_SYNC_FLUSH);
    out.resize(out.size() - stream.avail_out);
    deflateEnd(&stream);
    return out;
}

struct PngBytes {
    Bytes bytes = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

    // Appends a chunk; a non-zero crcDamage is XORed into its CRC.
    PngBytes& chunk(const char* type, const Bytes& data, uint32_t crcDamage = 0) {
        put_be32(bytes, (uint32_t)data.size());
        size_t typeAt = bytes.size();
        bytes.insert(bytes.end(), type, type + 4);
        bytes.insert(bytes.end(), data.begin(), data.end());
        uint32_t crc = (uint32_t)crc32(0, bytes.data() + typeAt, (uInt)(4 + data.size()));
        put_be32(bytes, crc ^ crcDamage);
        return *this;
    }
    PngBytes& ihdr(uint32_t width, uint32_t height, uint8_t depth, uint8_t colorType, uint8_t interlace = 0,
                   uint8_t compression = 0, uint8_t filter = 0) {
        Bytes d;
        put_be32(d, width);
        put_be32(d, height);
        d.insert(d.end(), {depth, colorType, compression, filter, interlace});
        return chunk("IHDR", d);
    }
    // Compresses the raw rows (each with its filter byte) into one IDAT.
    PngBytes& idat(const Bytes& raw) { return chunk("IDAT", zlib_compress(raw)); }
    PngBytes& iend() { return chunk("IEND", {}); }
};

// Caps for PngDecoderContext::wholeBufferCap that choose the path for any image.
const uint64_t alwaysByRows = 1, alwaysWhole = UINT64_MAX;

// Decodes bytes with the loader's options (composite on, white background);
// wholeBufferCap 0 keeps the decoder's own cap.
struct PngDecode {
    PngDecoderContext ctx = {};
    ImageRecord* record = nullptr;

    explicit PngDecode(const Bytes& bytes, bool compositeAlpha = true, uint64_t wholeBufferCap = 0) {
        ctx.options = {compositeAlpha, false, 255, 255, 255};
        ctx.wholeBufferCap = wholeBufferCap;
        record = decode_in_memory(&ctx, decode_png_body, bytes);
    }
    ~PngDecode() {
        free_decoded(record);
        release_png_context(&ctx);
    }
    // Pixel bytes of picture row y (top row first), stride excluded.
    const uint8_t* row(int y) const {
        const BITMAPINFOHEADER& h = record->header;
        uint32_t stride = dib_stride((uint32_t)h.biWidth, h.biBitCount);
        return record->pixels + (size_t)(h.biHeight - 1 - y) * stride;
    }
};

// Whether two decodes ended with the same status and, on success, records
// equal in every field and pixel byte.
inline bool same_decode(const PngDecode& a, const PngDecode& b) {
    if (a.ctx.status != b.ctx.status || !a.record != !b.record) return false;
    if (!a.record) return true;
    const ImageRecord &x = *a.record, &y = *b.record;
    const BITMAPINFOHEADER& h = x.header;
    size_t size = (size_t)dib_stride((uint32_t)h.biWidth, h.biBitCount) * (uint32_t)h.biHeight;
    return memcmp(&x.header, &y.header, sizeof x.header) == 0 && memcmp(x.palette, y.palette, sizeof x.palette) == 0 &&
           x.sourceFormat == y.sourceFormat && x.sourceBitCount == y.sourceBitCount && x.fileSize == y.fileSize &&
           memcmp(x.pixels, y.pixels, size) == 0;
}
