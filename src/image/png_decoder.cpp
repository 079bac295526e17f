#include "image/png_decoder.h"
#include <emmintrin.h>
#include <string.h>
#include <libdeflate.h>
#include <zlib.h>
#include "base/byte_reader.h"
#include "base/heap.h"
#include "image/png_page_touch.h"
#include "image/png_rows.h"

namespace {

const uint8_t pngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
const size_t minimumFileSize = 33;  // signature and a complete IHDR chunk

constexpr uint32_t chunk_type(const char* name) {
    return (uint32_t)(uint8_t)name[0] << 24 | (uint32_t)(uint8_t)name[1] << 16 | (uint32_t)(uint8_t)name[2] << 8 |
           (uint32_t)(uint8_t)name[3];
}
constexpr uint32_t TYPE_IHDR = chunk_type("IHDR");
constexpr uint32_t TYPE_PLTE = chunk_type("PLTE");
constexpr uint32_t TYPE_IDAT = chunk_type("IDAT");
constexpr uint32_t TYPE_IEND = chunk_type("IEND");
constexpr uint32_t TYPE_tRNS = chunk_type("tRNS");
constexpr uint32_t TYPE_bKGD = chunk_type("bKGD");
constexpr uint32_t TYPE_pHYs = chunk_type("pHYs");

bool fail(PngDecoderContext* ctx, uint32_t status) {
    ctx->status = status;
    return false;
}

// One chunk inside the file; its type lies just before the data.
struct Chunk {
    const uint8_t* data;
    uint32_t length;
    uint32_t type;
    uint32_t crc;         // as stored
    const uint8_t* next;  // the byte after the CRC
};

// Reads the chunk at p; its header, data and CRC must all lie within the file.
uint32_t read_chunk(const PngDecoderContext* ctx, const uint8_t* p, Chunk* chunk) {
    ByteReader r = make_byte_reader(p, (size_t)(ctx->end - p));
    uint32_t length = take_u32_be(&r), type = take_u32_be(&r);
    if (r.overrun) return IMG_STATUS_BAD_FORMAT;
    if (length >= 0x80000000u) return IMG_STATUS_BAD_CHUNK_LENGTH;
    const uint8_t* data = take_bytes(&r, length);
    uint32_t crc = take_u32_be(&r);
    if (r.overrun) return IMG_STATUS_BAD_FORMAT;
    *chunk = Chunk{data, length, type, crc, p + r.pos};
    return IMG_STATUS_OK;
}

// The type of the chunk at p; 0 (no chunk type) when its header passes the end.
uint32_t chunk_type_at(const PngDecoderContext* ctx, const uint8_t* p) {
    ByteReader r = make_byte_reader(p, (size_t)(ctx->end - p));
    skip_bytes(&r, 4);
    return take_u32_be(&r);
}

// The CRC-32 of PNG covers the chunk type and the data. libdeflate's CRC-32
// (the standard one, as zlib's) runs several times as fast over the image data.
bool crc_matches(const Chunk& chunk) {
    return libdeflate_crc32(0, chunk.data - 4, (size_t)chunk.length + 4) == chunk.crc;
}

// The byte of a 16-bit tRNS or bKGD value that matches the decoded samples:
// the high byte of 16-bit samples, the low byte otherwise.
uint8_t sample_byte(uint16_t value, uint32_t bitDepth) { return (uint8_t)(bitDepth == 16 ? value >> 8 : value); }

// ---- IHDR and the pixel format ----

bool read_header(PngDecoderContext* ctx) {
    // The caller made sure the file holds the signature and a whole IHDR.
    ByteReader r = make_byte_reader(ctx->base, minimumFileSize);
    skip_bytes(&r, sizeof pngSignature);
    Chunk chunk = {};
    chunk.length = take_u32_be(&r);
    chunk.type = take_u32_be(&r);
    chunk.data = take_bytes(&r, 13);
    chunk.crc = take_u32_be(&r);
    if (chunk.length != 13) return fail(ctx, IMG_STATUS_BAD_IHDR_LENGTH);
    if (chunk.type != TYPE_IHDR) return fail(ctx, IMG_STATUS_NO_IHDR);
    if (!crc_matches(chunk)) return fail(ctx, IMG_STATUS_BAD_CRC);
    ByteReader d = make_byte_reader(chunk.data, chunk.length);
    int32_t width = (int32_t)take_u32_be(&d), height = (int32_t)take_u32_be(&d);
    if (width < 1 || height < 1) return fail(ctx, IMG_STATUS_BAD_PARAMETERS);
    ctx->width = (uint32_t)width;
    ctx->height = (uint32_t)height;
    ctx->bitDepth = take_u8(&d);
    ctx->colorType = take_u8(&d);
    uint8_t compression = take_u8(&d), filterMethod = take_u8(&d);
    ctx->interlaced = take_u8(&d);
    if (ctx->colorType == 3 && !ctx->paletteAlpha) {
        ctx->paletteAlpha = (uint8_t*)heap_alloc(256);
        if (!ctx->paletteAlpha) return fail(ctx, IMG_STATUS_NO_MEMORY);
        memset(ctx->paletteAlpha, 255, 256);  // opaque unless tRNS says otherwise
    }
    if (compression != 0) return fail(ctx, IMG_STATUS_BAD_COMPRESSION);
    if (filterMethod != 0) return fail(ctx, IMG_STATUS_BAD_FILTER_METHOD);
    if (ctx->interlaced > 1) return fail(ctx, IMG_STATUS_BAD_INTERLACE);
    ctx->cursor = ctx->base + r.pos;
    return true;
}

bool colour_type_allowed(uint32_t bitDepth, uint32_t colorType) {
    switch (colorType) {
        case 0: return true;
        case 3: return bitDepth <= 8;
        case 2:
        case 4:
        case 6: return bitDepth >= 8;
        default: return false;
    }
}

bool set_pixel_format(PngDecoderContext* ctx) {
    uint32_t depth = ctx->bitDepth, type = ctx->colorType;
    if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16) return fail(ctx, IMG_STATUS_BAD_BIT_DEPTH);
    if (!colour_type_allowed(depth, type)) return fail(ctx, IMG_STATUS_BAD_COLOR_TYPE);
    static const uint8_t channels[7] = {1, 0, 3, 1, 2, 0, 4};
    ctx->sampleBytes = depth / 8;
    ctx->filterBpp = depth < 8 ? 1 : channels[type] * ctx->sampleBytes;
    ctx->outBitCount = type == 2 || type == 6 ? 24 : 8;
    ctx->needsGrayRamp = type == 0 || type == 4;
    ctx->hasAlpha = type == 4 || type == 6;
    if (!select_png_row_routines(ctx)) return fail(ctx, IMG_STATUS_BAD_COLOR_TYPE);
    if (ctx->needsGrayRamp) {
        uint32_t step = depth == 1 ? 255 : depth == 2 ? 85 : depth == 4 ? 17 : 1;
        for (uint32_t i = 0; i * step < 256; ++i) {
            RGBQUAD* entry = &ctx->image->palette[i];
            entry->rgbBlue = entry->rgbGreen = entry->rgbRed = (uint8_t)(i * step);
        }
    }
    return true;
}

// ---- Ancillary chunks: damaged or misplaced ones are skipped ----

void set_rgb(uint8_t* rgb, uint8_t red, uint8_t green, uint8_t blue) {
    rgb[0] = red;
    rgb[1] = green;
    rgb[2] = blue;
}

bool take_palette(PngDecoderContext* ctx, const Chunk& chunk) {
    if (ctx->colorType != 3) return true;
    if (ctx->seenPalette || ctx->seenImageData) return fail(ctx, IMG_STATUS_CHUNK_ORDER);
    if (!crc_matches(chunk)) return fail(ctx, IMG_STATUS_BAD_CRC);
    uint32_t entries = chunk.length / 3, limit = 1u << ctx->bitDepth;
    if (entries > limit) entries = limit;
    for (uint32_t i = 0; i < entries; ++i) {
        const uint8_t* rgb = chunk.data + 3 * i;
        ctx->image->palette[i] = RGBQUAD{rgb[2], rgb[1], rgb[0], 0};
    }
    ctx->paletteCount = entries;
    ctx->seenPalette = true;
    return true;
}

void take_transparency(PngDecoderContext* ctx, const Chunk& chunk) {
    if (ctx->seenTransparency || ctx->seenImageData || !crc_matches(chunk)) return;
    ByteReader d = make_byte_reader(chunk.data, chunk.length);
    const uint32_t depth = ctx->bitDepth;
    switch (ctx->colorType) {
        case 0:
            if (chunk.length != 2) return;
            ctx->transparentKey[0] = sample_byte(take_u16_be(&d), depth);
            break;
        case 2: {
            if (chunk.length != 6) return;
            uint16_t red = take_u16_be(&d), green = take_u16_be(&d), blue = take_u16_be(&d);
            set_rgb(ctx->transparentKey, sample_byte(red, depth), sample_byte(green, depth), sample_byte(blue, depth));
            break;
        }
        case 3:
            if (!ctx->seenPalette || chunk.length > ctx->paletteCount) return;
            memcpy(ctx->paletteAlpha, chunk.data, chunk.length);
            break;
        default: return;  // colour types with an alpha channel have no tRNS
    }
    ctx->seenTransparency = true;
}

void take_background(PngDecoderContext* ctx, const Chunk& chunk) {
    if (ctx->seenBackground || ctx->seenImageData || !crc_matches(chunk)) return;
    ByteReader d = make_byte_reader(chunk.data, chunk.length);
    const uint32_t depth = ctx->bitDepth;
    switch (ctx->colorType) {
        case 0:
        case 4: {
            if (chunk.length != 2) return;
            uint16_t value = take_u16_be(&d);
            uint8_t gray = depth == 1   ? (uint8_t)((value & 1) * 255)
                           : depth == 2 ? (uint8_t)((value & 3) * 85)
                           : depth == 4 ? (uint8_t)((value & 15) * 17)
                                        : sample_byte(value, depth);
            set_rgb(ctx->fileBackground, gray, gray, gray);
            break;
        }
        case 3: {
            if (chunk.length != 1 || !ctx->seenPalette) return;
            const RGBQUAD& entry = ctx->image->palette[take_u8(&d)];
            set_rgb(ctx->fileBackground, entry.rgbRed, entry.rgbGreen, entry.rgbBlue);
            break;
        }
        default: {
            if (chunk.length != 6) return;
            uint16_t red = take_u16_be(&d), green = take_u16_be(&d), blue = take_u16_be(&d);
            set_rgb(ctx->fileBackground, sample_byte(red, depth), sample_byte(green, depth), sample_byte(blue, depth));
            break;
        }
    }
    ctx->seenBackground = true;
}

void take_resolution(PngDecoderContext* ctx, const Chunk& chunk) {
    if (ctx->seenImageData || chunk.length != 9 || !crc_matches(chunk)) return;
    ByteReader d = make_byte_reader(chunk.data, chunk.length);
    uint32_t x = take_u32_be(&d), y = take_u32_be(&d);
    if (take_u8(&d) != 1 || x >= 0x80000000u || y >= 0x80000000u) return;  // unit 1: per metre
    ctx->physX = (int32_t)x;
    ctx->physY = (int32_t)y;
}

// ---- Image data: inflated, then reconstructed and converted row by row ----
//
// Two ways to the same rows: libdeflate decompresses the whole stream in one
// call into one buffer when the filtered rows fit the cap, and zlib inflates
// one row at a time into two row buffers otherwise, so that memory stays
// bounded for huge images. One loop walks the passes and rows for both.

voidpf zlib_alloc(voidpf, uInt items, uInt size) { return heap_alloc((size_t)items * size); }
void zlib_free(voidpf, voidpf block) { heap_free(block); }

struct Pass {
    uint32_t xStart, yStart, xStep, yStep;
};
const Pass wholeImage[1] = {{0, 0, 1, 1}};
const Pass adam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                       {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

uint32_t pass_width(const PngDecoderContext* ctx, const Pass& pass) {
    return (uint32_t)(((uint64_t)ctx->width + pass.xStep - pass.xStart - 1) / pass.xStep);
}
uint32_t pass_height(const PngDecoderContext* ctx, const Pass& pass) {
    return (uint32_t)(((uint64_t)ctx->height + pass.yStep - pass.yStart - 1) / pass.yStep);
}

// Bytes of a row of `pixels` pixels, filter byte included.
uint64_t row_length(const PngDecoderContext* ctx, uint32_t pixels) {
    if (ctx->bitDepth < 8) return 1 + (((uint64_t)pixels * ctx->bitDepth + 7) >> 3);
    return 1 + (uint64_t)pixels * ctx->filterBpp;
}

// The filtered rows of all passes, filter bytes included, in *bytes; false when
// they take more than cap bytes.
bool filtered_size_within(const PngDecoderContext* ctx, const Pass* passes, int passCount, uint64_t cap,
                          uint64_t* bytes) {
    uint64_t total = 0;
    for (int n = 0; n < passCount; ++n) {
        uint32_t width = pass_width(ctx, passes[n]), height = pass_height(ctx, passes[n]);
        if (width == 0 || height == 0) continue;
        uint64_t length = row_length(ctx, width);
        if (length > cap || height > (cap - total) / length) return false;
        total += height * length;
    }
    *bytes = total;
    return true;
}

// What a row source reports for the row it just delivered.
enum RowEnd { ROW_MORE, ROW_LAST, ROW_FAILED };

// zlib, one row at a time into two row buffers that swap after each row.
struct ZlibRows {
    z_stream stream;
    uint8_t* rows;
    size_t fullRow;

    void start_pass(PngDecoderContext* ctx) {
        memset(rows, 0, 2 * fullRow);  // the prior row of a pass's first row is zeros
        ctx->currentRow = rows;
        ctx->priorRow = rows + fullRow;
    }
    RowEnd next_row(PngDecoderContext* ctx) {
        stream.next_out = ctx->currentRow;
        stream.avail_out = (uInt)ctx->rowLength;
        int result = inflate(&stream, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END) return ROW_FAILED;
        // Data that ends inside the row leaves its tail as the row above:
        // the buffer swap left the row two above there.
        if (stream.avail_out) {
            size_t filled = ctx->rowLength - stream.avail_out;
            memcpy(ctx->currentRow + filled, ctx->priorRow + filled, stream.avail_out);
        }
        return result == Z_STREAM_END ? ROW_LAST : ROW_MORE;
    }
    // The reconstructed row becomes the prior row; swapping the buffers equals
    // copying it, given the tail filled above.
    void finish_row(PngDecoderContext* ctx) {
        uint8_t* done = ctx->currentRow;
        ctx->currentRow = ctx->priorRow;
        ctx->priorRow = done;
    }
};

// The whole inflated stream in one buffer, `produced` bytes of it; the rows
// are reconstructed in place, each serving as the prior row of the next.
struct WholeRows {
    uint8_t* data;
    size_t produced;
    const uint8_t* zeros;  // a zero row, the prior row of each pass's first row
    size_t at;             // where the next row starts
    PageRelease* release;  // told that the rows before the prior row are done with

    void start_pass(PngDecoderContext* ctx) { ctx->priorRow = (uint8_t*)zeros; }
    // Asked for only while the stream reaches this row (or for the first row
    // of an empty stream, which zlib also hands over, all zeros), as zlib
    // reports the stream's end with the row in which it falls.
    RowEnd next_row(PngDecoderContext* ctx) {
        ctx->currentRow = data + at;
        size_t filled = produced - at;
        if (filled < ctx->rowLength) memcpy(ctx->currentRow + filled, ctx->priorRow + filled, ctx->rowLength - filled);
        at += ctx->rowLength;
        return at >= produced ? ROW_LAST : ROW_MORE;
    }
    void finish_row(PngDecoderContext* ctx) {
        ctx->priorRow = ctx->currentRow;
        publish_page_release(release, (size_t)(ctx->priorRow - data));
    }
};

// Walks the passes (one without interlacing) and their rows, reconstructing and
// converting each row the source delivers. The stream's end stops all passes;
// the remaining rows stay zero.
template <typename Source>
bool reconstruct_rows(PngDecoderContext* ctx, const Pass* passes, int passCount, Source* source) {
    const size_t outPixelBytes = ctx->outBitCount / 8;
    uint8_t* const pixels = ctx->image->pixels;
    for (int n = 0; n < passCount; ++n) {
        const Pass& pass = passes[n];
        uint32_t passWidth = pass_width(ctx, pass), passHeight = pass_height(ctx, pass);
        if (passWidth == 0 || passHeight == 0) continue;
        ctx->rowLength = (size_t)row_length(ctx, passWidth);
        ctx->lastBytePixels = ctx->bitDepth < 8 ? passWidth & (8 / ctx->bitDepth - 1) : 0;
        ctx->pixelStep = pass.xStep;
        ctx->byteStep = 3 * (size_t)pass.xStep;
        source->start_pass(ctx);
        for (uint32_t y = 0; y < passHeight; ++y) {
            // Rows are stored bottom-up: picture row r is memory row height - 1 - r.
            size_t memoryRow = ctx->height - 1 - (pass.yStart + (size_t)y * pass.yStep);
            uint8_t* out = pixels + memoryRow * ctx->outStride + pass.xStart * outPixelBytes;
            if (ctx->alphaPlane) ctx->alphaCursor = ctx->alphaPlane + memoryRow * ctx->width + pass.xStart;
            RowEnd end = source->next_row(ctx);
            if (end == ROW_FAILED) return fail(ctx, IMG_STATUS_ZLIB_ERROR);
            uint8_t filter = ctx->currentRow[0];
            ctx->rowRoutines[filter > 4 ? 0 : filter](ctx, out);
            if (end == ROW_LAST) return true;
            source->finish_row(ctx);
        }
    }
    return true;
}

bool inflate_rows(PngDecoderContext* ctx, const Pass* passes, int passCount, uint64_t fullRow) {
    ZlibRows source = {};
    source.stream.zalloc = zlib_alloc;
    source.stream.zfree = zlib_free;
    source.stream.next_in = (Bytef*)ctx->idatData;
    source.stream.avail_in = ctx->idatLength;
    if (inflateInit2_(&source.stream, 15, ZLIB_VERSION, (int)sizeof source.stream) != Z_OK)
        return fail(ctx, IMG_STATUS_ZLIB_ERROR);
    source.fullRow = (size_t)fullRow;
    source.rows = (uint8_t*)heap_alloc(2 * source.fullRow);
    bool ok = source.rows ? reconstruct_rows(ctx, passes, passCount, &source) : fail(ctx, IMG_STATUS_NO_MEMORY);
    heap_free(source.rows);
    inflateEnd(&source.stream);
    return ok;
}

// Decompresses the stream in one call into `filtered`, which takes
// filteredBytes; *produced tells how much the stream held. False when
// libdeflate does not decode the stream in full (corrupt data, no end, a wrong
// Adler-32, more data than the image takes) or memory runs short: the rows are
// then inflated one at a time. libdeflate stops at the first fault without
// saying how far the data was sound, while zlib hands over every row it filled
// before a fault (and with more data than the image takes, never looks past
// the image's end), so zlib alone gives those cases their result.
//
// Where libdeflate succeeds the stream is complete and its Adler-32 right, and
// zlib delivers the same rows and reports the end in the row where it falls.
// libdeflate accepts a few constructs that zlib refuses (length symbols 286
// and 287, distance symbols 30 and 31, more than 286 length or 30 distance
// codes, a one-codeword precode, a code-length repeat past the last code, the
// unused codeword of a one-codeword code, a match with an empty distance code);
// only a stream made by hand has them, with a matching Adler-32, and such an
// image decodes here.
bool decompress_whole(const PngDecoderContext* ctx, uint8_t* filtered, uint64_t filteredBytes, size_t* produced) {
    static const bool allocatorSet = (libdeflate_set_memory_allocator(heap_alloc, heap_free), true);
    (void)allocatorSet;
    libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
    bool decoded = decompressor && libdeflate_zlib_decompress(decompressor, ctx->idatData, ctx->idatLength, filtered,
                                                              (size_t)filteredBytes, produced) == LIBDEFLATE_SUCCESS;
    libdeflate_free_decompressor(decompressor);
    return decoded;
}

// Clears the bitmap's first `length` bytes, which held the joined data, where
// the rows will not write them: rows the data does not reach stay zero. When
// every row is delivered (the passes together cover every pixel), that leaves
// only the rows' padding.
void clear_joined_data(const PngDecoderContext* ctx, size_t length, bool everyRowDelivered) {
    uint8_t* const bitmap = ctx->image->pixels;
    const size_t stride = ctx->outStride, pixelBytes = (size_t)ctx->width * (ctx->outBitCount / 8);
    if (!everyRowDelivered) {
        memset(bitmap, 0, length);
        return;
    }
    for (size_t row = 0; pixelBytes < stride && row < length; row += stride) {
        size_t from = row + pixelBytes, to = row + stride < length ? row + stride : length;
        if (from < to) memset(bitmap + from, 0, to - from);
    }
}

static_assert(4320ull * (1 + 7680 * 8) <= pngWholeBufferCap, "a 7680 x 4320 16-bit RGBA image takes the fast path");

// Visits the chunks of the IDAT run after `first`, up to runEnd, while the
// visit returns true.
template <typename Visit>
bool visit_further_chunks(const PngDecoderContext* ctx, const Chunk& first, const uint8_t* runEnd, Visit visit) {
    for (const uint8_t* q = first.next; q != runEnd;) {
        Chunk chunk = {};
        read_chunk(ctx, q, &chunk);  // bounds checked by the caller
        if (!visit(chunk)) return false;
        q = chunk.next;
    }
    return true;
}

// Copies the data of the IDAT run from `first` up to runEnd to `to`.
void join_image_data(const PngDecoderContext* ctx, const Chunk& first, const uint8_t* runEnd, uint8_t* to) {
    memcpy(to, first.data, first.length);
    to += first.length;
    visit_further_chunks(ctx, first, runEnd, [&to](const Chunk& chunk) {
        memcpy(to, chunk.data, chunk.length);
        to += chunk.length;
        return true;
    });
}

// Inflates the image data of the IDAT run (several chunks are joined into one
// stream) and reconstructs its rows, by the path the filtered data's size (or
// a test) chooses.
//
// Helper threads take the first-touch page faults of the buffers that come
// next: those of the joined data's buffer and of the filtered rows while the
// further chunks' CRCs are checked (the chunks are then copied into touched
// pages), then those of the bitmap's rest and the alpha plane while libdeflate
// runs. Each phase ends before anything else writes its buffers.
bool inflate_image_data(PngDecoderContext* ctx, const Chunk& first, const uint8_t* runEnd, bool severalChunks) {
    const Pass* passes = ctx->interlaced ? adam7 : wholeImage;
    const int passCount = ctx->interlaced ? 7 : 1;
    const uint64_t cap = ctx->wholeBufferCap ? ctx->wholeBufferCap : pngWholeBufferCap;
    uint64_t filteredBytes = 0;
    const bool whole = filtered_size_within(ctx, passes, passCount, cap, &filteredBytes);
    const uint64_t fullRow = row_length(ctx, ctx->width);
    const bool rowsFit = 2 * fullRow <= 0xFFFFFFFFu;
    const size_t length = ctx->idatLength;
    uint8_t* const bitmap = ctx->image->pixels;
    const size_t bitmapSize = (size_t)ctx->outStride * ctx->height;
    // On the whole-buffer path the bitmap is untouched until the rows are
    // reconstructed, so it holds the joined data meanwhile: one buffer of the
    // compressed size less.
    const bool joinIntoBitmap = severalChunks && whole && length <= bitmapSize;
    // The filtered rows and a zero row after them, the prior row of each
    // pass's first row; libdeflate writes only the first part. Without it the
    // rows are inflated one at a time.
    uint8_t* filtered = whole && rowsFit ? (uint8_t*)pixels_alloc((size_t)(filteredBytes + fullRow)) : nullptr;
    uint8_t* heapCopy = severalChunks && !joinIntoBitmap ? (uint8_t*)heap_alloc(length + 4) : nullptr;
    ctx->idatData = !severalChunks ? first.data : joinIntoBitmap ? bitmap : heapCopy;
    bool ok = !severalChunks || heapCopy || joinIntoBitmap || fail(ctx, IMG_STATUS_NO_MEMORY);
    uint8_t* const joined = severalChunks && ok ? (uint8_t*)ctx->idatData : nullptr;
    PageTouch touch;
    const PageRange aheadPages[2] = {{joined, joined ? length : 0}, {filtered, filtered ? (size_t)filteredBytes : 0}};
    start_page_touch(&touch, aheadPages, 2, true);
    if (joined && !visit_further_chunks(ctx, first, runEnd, crc_matches)) ok = fail(ctx, IMG_STATUS_BAD_IMAGE_DATA);
    finish_page_touch(&touch);
    if (ok && joined) join_image_data(ctx, first, runEnd, joined);
    ok = ok && (rowsFit || fail(ctx, IMG_STATUS_BAD_PARAMETERS));
    size_t produced = 0;
    bool decoded = false;
    if (ok && filtered) {
        const size_t joined = joinIntoBitmap ? length : 0;
        const PageRange laterPages[2] = {{bitmap + joined, bitmapSize - joined},
                                         {ctx->alphaPlane, ctx->alphaPlane ? (size_t)ctx->width * ctx->height : 0}};
        start_page_touch(&touch, laterPages, 2, false);
        decoded = decompress_whole(ctx, filtered, filteredBytes, &produced);
        finish_page_touch(&touch);
    }
    if (joinIntoBitmap && ok) {
        // Row by row, zlib reads the joined data while the rows fill the bitmap.
        if (!decoded) {
            heapCopy = (uint8_t*)heap_alloc(length + 4);
            if (heapCopy)
                memcpy(heapCopy, bitmap, length);
            else
                ok = fail(ctx, IMG_STATUS_NO_MEMORY);
        }
        ctx->idatData = heapCopy;
        clear_joined_data(ctx, length, decoded && produced == filteredBytes);
    }
    ctx->inflatedWhole = decoded;
    if (ok && decoded) {
        // The filtered rows' pages are given back behind the rows as they are
        // reconstructed, which spares most of their release at the end.
        PageRelease release;
        start_page_release(&release, filtered, (size_t)filteredBytes);
        WholeRows source = {filtered, produced, filtered + filteredBytes, 0, &release};
        ok = reconstruct_rows(ctx, passes, passCount, &source);
        finish_page_release(&release);
    } else if (ok) {
        ok = inflate_rows(ctx, passes, passCount, fullRow);
    }
    pixels_free(filtered);
    heap_free(heapCopy);
    ctx->idatData = nullptr;
    ctx->currentRow = ctx->priorRow = nullptr;
    return ok;
}

// The first IDAT and the run of IDAT chunks directly after it form one zlib
// stream; chunk->next moves past the whole run.
bool decode_image_data(PngDecoderContext* ctx, Chunk* first) {
    if (ctx->seenImageData) return fail(ctx, IMG_STATUS_CHUNK_ORDER);
    if (!crc_matches(*first)) return fail(ctx, IMG_STATUS_BAD_CRC);
    uint64_t total = first->length;
    uint32_t count = 1;
    const uint8_t* p = first->next;
    while (chunk_type_at(ctx, p) == TYPE_IDAT) {
        Chunk chunk = {};
        if (read_chunk(ctx, p, &chunk) != IMG_STATUS_OK) return fail(ctx, IMG_STATUS_BAD_IMAGE_DATA);
        total += chunk.length;
        if (total > 0xFFFFFFFFu) return fail(ctx, IMG_STATUS_BAD_IMAGE_DATA);
        ++count;
        p = chunk.next;
    }
    ctx->idatLength = (uint32_t)total;
    ctx->seenImageData = true;
    bool ok = inflate_image_data(ctx, *first, p, count > 1);
    first->next = p;
    return ok;
}

bool run_chunk_loop(PngDecoderContext* ctx) {
    for (;;) {
        Chunk chunk = {};
        uint32_t status = read_chunk(ctx, ctx->cursor, &chunk);
        if (status != IMG_STATUS_OK) return fail(ctx, status);
        switch (chunk.type) {
            case TYPE_IHDR: return fail(ctx, IMG_STATUS_CHUNK_ORDER);
            case TYPE_PLTE:
                if (!take_palette(ctx, chunk)) return false;
                break;
            case TYPE_tRNS: take_transparency(ctx, chunk); break;
            case TYPE_bKGD: take_background(ctx, chunk); break;
            case TYPE_pHYs: take_resolution(ctx, chunk); break;
            case TYPE_IDAT:
                if (!decode_image_data(ctx, &chunk)) return false;
                break;
            case TYPE_IEND:
                if (!crc_matches(chunk)) return fail(ctx, IMG_STATUS_BAD_CRC);
                ctx->seenEnd = true;
                if (ctx->seenImageData && (ctx->colorType != 3 || ctx->seenPalette)) return true;
                return fail(ctx, IMG_STATUS_INCOMPLETE);
            default: break;  // other chunks (gAMA, text, ...) carry nothing the image needs
        }
        ctx->cursor = chunk.next;
    }
}

// ---- Compositing onto the background ----

// t[a][b] approximates a x b / 255 with exact ends (0 and 255).
struct MultiplyTable {
    uint8_t t[256][256];
};

MultiplyTable build_multiply_table() {
    MultiplyTable table;
    for (uint32_t a = 0; a < 256; ++a) {
        for (uint32_t b = 0; b < 256; ++b) {
            uint32_t high = a > b ? a : b, low = a > b ? b : a, value;
            if (low == 0)
                value = 0;
            else if (high == 255)
                value = low;
            else
                value = (high * (low * 65536 / 255) + 32768) >> 16;
            table.t[a][b] = (uint8_t)value;
        }
    }
    return table;
}

// Built once per process: decoding runs on one thread at a time, and the
// table never changes.
const MultiplyTable& multiply_table() {
    static const MultiplyTable table = build_multiply_table();
    return table;
}

// t[x][y] on 16-bit lanes. Over every pair of bytes the table equals
// (x y 257 + 32768) >> 16, its exact ends included: the high half of
// x y 257, rounded up where its low half reaches 32768.
__m128i multiply_lanes(__m128i x, __m128i y) {
    const __m128i k = _mm_set1_epi16(257);
    __m128i product = _mm_mullo_epi16(x, y);
    return _mm_add_epi16(_mm_mulhi_epu16(product, k), _mm_srli_epi16(_mm_mullo_epi16(product, k), 15));
}

// Every channel c of a pixel with alpha a becomes t[a][c] + t[255 - a][background
// channel]: eight pixels (24 channel bytes in three registers of 16-bit lanes)
// at a time, each alpha spread over its pixel's three lanes; the rest of a row
// by the table.
void composite_rgba(PngDecoderContext* ctx, uint8_t red, uint8_t green, uint8_t blue) {
    const auto& t = multiply_table().t;
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
    // The background of channel byte j is blue, green, red by j % 3.
    const __m128i behind[3] = {_mm_setr_epi16(blue, green, red, blue, green, red, blue, green),
                               _mm_setr_epi16(red, blue, green, red, blue, green, red, blue),
                               _mm_setr_epi16(green, red, blue, green, red, blue, green, red)};
    const uint8_t background[3] = {blue, green, red};
    for (uint32_t y = 0; y < ctx->height; ++y) {
        uint8_t* p = ctx->image->pixels + (size_t)y * ctx->outStride;
        const uint8_t* a = ctx->alphaPlane + (size_t)y * ctx->width;
        uint32_t x = 0;
        for (; x + 8 <= ctx->width; x += 8, p += 24) {
            __m128i alpha = _mm_unpacklo_epi8(_mm_loadl_epi64((const __m128i*)(a + x)), zero);
            __m128i low = _mm_unpacklo_epi64(alpha, alpha), high = _mm_unpackhi_epi64(alpha, alpha);
            // a0 a0 a0 a1 a1 a1 a2 a2 | a2 a3 a3 a3 a4 a4 a4 a5 | a5 a5 a6 a6 a6 a7 a7 a7
            __m128i spread[3] = {_mm_shufflehi_epi16(_mm_shufflelo_epi16(low, 0x40), 0xA5),
                                 _mm_shufflehi_epi16(_mm_shufflelo_epi16(alpha, 0xFE), 0x40),
                                 _mm_shufflehi_epi16(_mm_shufflelo_epi16(high, 0xA5), 0xFE)};
            __m128i first = _mm_loadu_si128((const __m128i*)p), last = _mm_loadl_epi64((const __m128i*)(p + 16));
            __m128i channels[3] = {_mm_unpacklo_epi8(first, zero), _mm_unpackhi_epi8(first, zero),
                                   _mm_unpacklo_epi8(last, zero)};
            __m128i mixed[3];
            for (int k = 0; k < 3; ++k)
                mixed[k] = _mm_add_epi16(multiply_lanes(spread[k], channels[k]),
                                         multiply_lanes(_mm_sub_epi16(full, spread[k]), behind[k]));
            _mm_storeu_si128((__m128i*)p, _mm_packus_epi16(mixed[0], mixed[1]));
            _mm_storel_epi64((__m128i*)(p + 16), _mm_packus_epi16(mixed[2], zero));
        }
        for (; x < ctx->width; ++x, p += 3)
            for (int k = 0; k < 3; ++k) p[k] = (uint8_t)(t[a[x]][p[k]] + t[255 - a[x]][background[k]]);
    }
}

void composite(PngDecoderContext* ctx) {
    const auto& t = multiply_table().t;
    const bool fileWins = ctx->seenBackground && !ctx->options.forceBackground;
    const uint8_t red = fileWins ? ctx->fileBackground[0] : ctx->options.backgroundRed;
    const uint8_t green = fileWins ? ctx->fileBackground[1] : ctx->options.backgroundGreen;
    const uint8_t blue = fileWins ? ctx->fileBackground[2] : ctx->options.backgroundBlue;
    RGBQUAD* palette = ctx->image->palette;
    uint8_t* pixels = ctx->image->pixels;
    const uint8_t* alpha = ctx->alphaPlane;
    const uint32_t width = ctx->width, height = ctx->height;
    switch (ctx->colorType) {
        case 0: palette[ctx->transparentKey[0]] = RGBQUAD{blue, green, red, 0}; break;
        case 2: {
            const uint8_t* key = ctx->transparentKey;
            for (uint32_t y = 0; y < height; ++y) {
                uint8_t* p = pixels + (size_t)y * ctx->outStride;
                for (uint32_t x = 0; x < width; ++x, p += 3) {
                    if (p[0] == key[2] && p[1] == key[1] && p[2] == key[0]) {
                        p[0] = blue;
                        p[1] = green;
                        p[2] = red;
                    }
                }
            }
            break;
        }
        case 3:
            for (int i = 0; i < 256; ++i) {
                uint8_t a = ctx->paletteAlpha[i];
                RGBQUAD& e = palette[i];
                e.rgbBlue = (uint8_t)(t[a][e.rgbBlue] + t[255 - a][blue]);
                e.rgbGreen = (uint8_t)(t[a][e.rgbGreen] + t[255 - a][green]);
                e.rgbRed = (uint8_t)(t[a][e.rgbRed] + t[255 - a][red]);
            }
            break;
        case 4:
            for (uint32_t y = 0; y < height; ++y) {
                uint8_t* p = pixels + (size_t)y * ctx->outStride;
                const uint8_t* a = alpha + (size_t)y * width;
                for (uint32_t x = 0; x < width; ++x) p[x] = (uint8_t)(t[p[x]][a[x]] + t[red][255 - a[x]]);
            }
            break;
        case 6: composite_rgba(ctx, red, green, blue); break;
    }
}

bool decode_into_record(PngDecoderContext* ctx) {
    ImageRecord* record = ctx->image;
    if ((size_t)(ctx->end - ctx->base) < minimumFileSize || memcmp(ctx->base, pngSignature, 8) != 0)
        return fail(ctx, IMG_STATUS_BAD_FORMAT);
    if (!read_header(ctx) || !set_pixel_format(ctx)) return false;
    // Deflate packs at most 1032 bytes into one.
    uint64_t bitsPerPixel = ctx->bitDepth < 8 ? ctx->bitDepth : 8u * ctx->filterBpp;
    if (!claimed_size_allowed(ctx, ctx->width, ctx->height, file_bytes(ctx) * 1032 * 8 / bitsPerPixel)) return false;
    if (ctx->hasAlpha) {
        uint64_t area = (uint64_t)ctx->width * ctx->height;
        if (area + 4 > 0xFFFFFFFFu) return fail(ctx, IMG_STATUS_BAD_PARAMETERS);
        ctx->alphaPlane = (uint8_t*)pixels_alloc((size_t)area + 4);
        if (!ctx->alphaPlane) return fail(ctx, IMG_STATUS_NO_MEMORY);
    }
    ctx->outStride = dib_stride(ctx->width, ctx->outBitCount);
    init_record_header(record, (int32_t)ctx->width, (int32_t)ctx->height, (uint16_t)ctx->outBitCount, 0, 0);
    if (!allocate_record_pixels(ctx)) return false;
    if (!run_chunk_loop(ctx)) return false;
    if (ctx->options.compositeAlpha && (ctx->seenTransparency || ctx->hasAlpha)) composite(ctx);
    init_record_header(record, (int32_t)ctx->width, (int32_t)ctx->height, (uint16_t)ctx->outBitCount, ctx->physX,
                       ctx->physY);
    uint32_t type = ctx->colorType;
    record->sourceBitCount = type == 2 || type == 6 ? ctx->bitDepth * 3 : ctx->bitDepth;
    record->sourceFormat = FMT_PNG;
    return true;
}

}  // namespace

ImageRecord* decode_png_body(PngDecoderContext* ctx) {
    ctx->status = IMG_STATUS_OK;
    bool ok = decode_into_record(ctx);
    pixels_free(ctx->alphaPlane);
    ctx->alphaPlane = ctx->alphaCursor = nullptr;
    if (ok) return ctx->image;
    pixels_free(ctx->image->pixels);
    ctx->image->pixels = nullptr;
    return nullptr;
}

void release_png_context(PngDecoderContext* ctx) {
    heap_free(ctx->paletteAlpha);
    ctx->paletteAlpha = nullptr;
}
