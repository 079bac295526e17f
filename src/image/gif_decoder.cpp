// GIF decoder: the first image of a GIF87a/GIF89a file, placed on its logical
// screen, as an 8-bit record. Every read is checked against the end of the data.
#include "image/gif_decoder.h"
#include <string.h>
#include "base/heap.h"

namespace {

const uint32_t LZW_TABLE_ENTRIES = 4096;
// One slot past the table holds the first code of a run, which is written as a
// pixel value whatever its number and so may name no entry of its own.
const uint32_t LZW_FIRST_SLOT = LZW_TABLE_ENTRIES;
const uint32_t LZW_NO_CODE = 0xFFFFFFFFu;
const size_t COLOR_TABLE_BYTES = 3 * 256;

struct LzwEntry {
    uint8_t last;     // last byte of the string
    uint16_t prefix;  // entry holding the string without its last byte
    uint16_t length;
};

// Codes are packed least significant bit first.
struct LzwReader {
    const uint8_t* data;
    size_t size;
    size_t pos;
    uint32_t bits;
    uint32_t bitCount;
};

bool fail(GifDecoderContext* ctx, uint32_t status) {
    ctx->status = status;
    return false;
}

// Copies a table of 2^bits colours from the file into a zero-filled 256-entry table.
bool read_color_table(GifDecoderContext* ctx, uint32_t bits, uint8_t** table) {
    size_t size = (size_t)3 << bits;
    const uint8_t* colors = take_bytes(&ctx->in, size);
    if (!colors) return fail(ctx, IMG_STATUS_BAD_FORMAT);
    *table = (uint8_t*)heap_alloc(COLOR_TABLE_BYTES);
    if (!*table) return fail(ctx, IMG_STATUS_NO_MEMORY);
    memcpy(*table, colors, size);
    return true;
}

bool read_header(GifDecoderContext* ctx) {
    ByteReader* in = &ctx->in;
    const uint8_t* signature = bytes_left(in) >= 13 ? take_bytes(in, 6) : nullptr;
    if (!signature || memcmp(signature, "GIF", 3) != 0 ||
        (memcmp(signature + 3, "87a", 3) != 0 && memcmp(signature + 3, "89a", 3) != 0))
        return fail(ctx, IMG_STATUS_BAD_FORMAT);
    ctx->screenWidth = take_u16_le(in);
    ctx->screenHeight = take_u16_le(in);
    uint8_t packed = take_u8(in);
    uint8_t backgroundIndex = take_u8(in);
    skip_bytes(in, 1);  // aspect ratio
    if (ctx->screenWidth == 0 || ctx->screenHeight == 0) return fail(ctx, IMG_STATUS_BAD_PARAMETERS);
    // One 12-bit LZW code stands for at most 4096 pixels: 2731 per byte.
    if (!claimed_size_allowed(ctx, ctx->screenWidth, ctx->screenHeight, file_bytes(ctx) * 2731)) return false;
    if (!(packed & 0x80)) return true;
    ctx->colorBits = (packed & 7u) + 1;
    ctx->backgroundIndex = backgroundIndex;
    return read_color_table(ctx, ctx->colorBits, &ctx->globalTable);
}

// Walks data sub-blocks from the read position through the zero-length one,
// copying their contents to `out` when it is given; `total` gets the data size.
bool walk_sub_blocks(GifDecoderContext* ctx, uint8_t* out, size_t* total) {
    ByteReader* in = &ctx->in;
    size_t sum = 0;
    for (;;) {
        if (bytes_left(in) == 0) return fail(ctx, IMG_STATUS_BAD_FORMAT);
        uint8_t length = take_u8(in);
        if (length == 0) break;
        const uint8_t* block = take_bytes(in, length);
        if (!block) return fail(ctx, IMG_STATUS_BAD_FORMAT);
        if (out) memcpy(out + sum, block, length);
        sum += length;
    }
    if (total) *total = sum;
    return true;
}

// After the introducer and label: block size, packed byte, delay, transparent
// index, terminator.
bool read_graphic_control(GifDecoderContext* ctx) {
    ByteReader* in = &ctx->in;
    skip_bytes(in, 1);
    uint8_t packed = take_u8(in);
    skip_bytes(in, 2);
    uint8_t transparentIndex = take_u8(in);
    skip_bytes(in, 1);
    if (in->overrun) return fail(ctx, IMG_STATUS_BAD_FORMAT);
    ctx->transparent = (packed & 1) != 0;
    ctx->transparentIndex = transparentIndex;
    return true;
}

// After the introducer: the label, then the extension's blocks.
bool read_extension(GifDecoderContext* ctx) {
    uint8_t label = take_u8(&ctx->in);
    if (ctx->in.overrun) return fail(ctx, IMG_STATUS_BAD_FORMAT);
    switch (label) {
        case 0xF9: return read_graphic_control(ctx);
        case 0x01:  // plain text
        case 0xFE:  // comment
        case 0xFF:  // application
            // The fixed header of plain text and application blocks is itself a
            // sub-block (length 12 or 11), so one walk skips header and data.
            return walk_sub_blocks(ctx, nullptr, nullptr);
        default: return fail(ctx, IMG_STATUS_SHORT_DATA);
    }
}

// After the introducer: position, size and packed byte, then the local table.
bool read_image_descriptor(GifDecoderContext* ctx) {
    ByteReader* in = &ctx->in;
    ctx->frameLeft = take_u16_le(in);
    ctx->frameTop = take_u16_le(in);
    ctx->frameWidth = take_u16_le(in);
    ctx->frameHeight = take_u16_le(in);
    uint8_t packed = take_u8(in);
    if (in->overrun) return fail(ctx, IMG_STATUS_BAD_FORMAT);
    if ((uint32_t)ctx->frameLeft + ctx->frameWidth > ctx->screenWidth ||
        (uint32_t)ctx->frameTop + ctx->frameHeight > ctx->screenHeight)
        return fail(ctx, IMG_STATUS_BAD_FORMAT);
    ctx->hasLocalTable = (packed & 0x80) != 0;
    ctx->interlaced = (packed & 0x40) != 0;
    if (ctx->hasLocalTable) {
        uint32_t bits = (packed & 7u) + 1;
        if (!read_color_table(ctx, bits, &ctx->localTable)) return false;
        if (bits > ctx->colorBits) ctx->colorBits = bits;
    } else if (!ctx->globalTable) {
        return fail(ctx, IMG_STATUS_BAD_FORMAT);
    }
    return true;
}

// Runs the block loop up to the first image descriptor, keeping the last
// graphic control extension's transparency.
bool find_image(GifDecoderContext* ctx) {
    for (;;) {
        if (bytes_left(&ctx->in) == 0) return fail(ctx, IMG_STATUS_BAD_FORMAT);
        switch (take_u8(&ctx->in)) {
            case 0x21:
                if (!read_extension(ctx)) return false;
                break;
            case 0x2C: return read_image_descriptor(ctx);
            case 0x3B: return fail(ctx, IMG_STATUS_BAD_FORMAT);
            default: return fail(ctx, IMG_STATUS_SHORT_DATA);
        }
    }
}

// The data sub-blocks joined in one buffer sized from the sub-blocks themselves,
// so no amount of data can overrun it.
uint8_t* collect_image_data(GifDecoderContext* ctx, size_t* size) {
    size_t start = ctx->in.pos;
    if (!walk_sub_blocks(ctx, nullptr, size)) return nullptr;
    if (*size == 0) {  // the first sub-block is the terminator
        fail(ctx, IMG_STATUS_BAD_FORMAT);
        return nullptr;
    }
    uint8_t* data = (uint8_t*)heap_alloc(*size);
    if (!data) {
        fail(ctx, IMG_STATUS_NO_MEMORY);
        return nullptr;
    }
    seek_to(&ctx->in, start);
    walk_sub_blocks(ctx, data, nullptr);
    return data;
}

bool read_code(LzwReader* reader, uint32_t width, uint32_t* code) {
    while (reader->bitCount < width) {
        if (reader->pos == reader->size) return false;
        reader->bits |= (uint32_t)reader->data[reader->pos++] << reader->bitCount;
        reader->bitCount += 8;
    }
    *code = reader->bits & ((1u << width) - 1);
    reader->bits >>= width;
    reader->bitCount -= width;
    return true;
}

// Writes the string of `code` at out[pos], dropping what falls at or beyond
// `count`, and returns its first byte.
uint8_t write_string(const LzwEntry* table, uint32_t code, uint8_t* out, size_t pos, size_t count) {
    uint32_t entry = code;
    for (size_t k = table[code].length - 1;; k--) {
        if (pos + k < count) out[pos + k] = table[entry].last;
        if (k == 0) return table[entry].last;
        entry = table[entry].prefix;
    }
}

uint8_t first_byte(const LzwEntry* table, uint32_t code) {
    for (uint32_t k = table[code].length; k > 1; k--) code = table[code].prefix;
    return table[code].last;
}

// Decodes GIF LZW data into `count` indices; pixels the data does not reach stay 0.
void decode_lzw(const uint8_t* data, size_t size, uint32_t minCodeSize, LzwEntry* table, uint8_t* out, size_t count) {
    const uint32_t clear = 1u << minCodeSize;
    const uint32_t endCode = clear + 1;
    for (uint32_t i = 0; i < clear; i++) table[i] = {(uint8_t)i, 0, 1};
    LzwReader reader = {data, size, 0, 0, 0};
    uint32_t width = minCodeSize + 1;
    uint32_t next = clear + 2;
    uint32_t prev = LZW_NO_CODE;
    size_t pos = 0;
    uint32_t code;
    while (pos < count && read_code(&reader, width, &code)) {
        if (code == clear) {
            width = minCodeSize + 1;
            next = clear + 2;
            prev = LZW_NO_CODE;
            continue;
        }
        if (code == endCode) break;
        if (prev == LZW_NO_CODE) {
            table[LZW_FIRST_SLOT] = {(uint8_t)code, 0, 1};
            out[pos++] = (uint8_t)code;
            prev = LZW_FIRST_SLOT;
            continue;
        }
        uint32_t written = code;
        if (code < next) {
            uint8_t first = write_string(table, code, out, pos, count);
            if (next < LZW_TABLE_ENTRIES) {
                table[next] = {first, (uint16_t)prev, (uint16_t)(table[prev].length + 1)};
                next++;
            }
        } else {
            // A code not yet in the table (never past 4095, so next is free too):
            // the previous string followed by its own first byte.
            table[next] = {first_byte(table, prev), (uint16_t)prev, (uint16_t)(table[prev].length + 1)};
            written = next++;
            write_string(table, written, out, pos, count);
        }
        pos += table[written].length;
        prev = written;
        if (next > (1u << width) - 1 && width < 12) width++;
    }
}

// Reads the minimum code size and the image data and decodes them into a new
// index buffer of frameWidth x frameHeight (+4) bytes on the private heap.
uint8_t* decode_image_data(GifDecoderContext* ctx) {
    ctx->lzwMinCodeSize = take_u8(&ctx->in);
    if (ctx->in.overrun || ctx->lzwMinCodeSize < 2 || ctx->lzwMinCodeSize > 8) {
        fail(ctx, IMG_STATUS_BAD_FORMAT);
        return nullptr;
    }
    size_t dataSize;
    uint8_t* data = collect_image_data(ctx, &dataSize);
    if (!data) return nullptr;
    size_t count = (size_t)ctx->frameWidth * ctx->frameHeight;
    uint8_t* indices = (uint8_t*)heap_alloc(count + 4);
    LzwEntry* table = (LzwEntry*)heap_alloc((LZW_TABLE_ENTRIES + 1) * sizeof(LzwEntry));
    if (indices && table) {
        decode_lzw(data, dataSize, ctx->lzwMinCodeSize, table, indices, count);
    } else {
        fail(ctx, IMG_STATUS_NO_MEMORY);
        heap_free(indices);
        indices = nullptr;
    }
    heap_free(table);
    heap_free(data);
    return indices;
}

// Decoded row holding display row `row` of an interlaced image: the passes
// hold every 8th row from 0, every 8th from 4, every 4th from 2, then the odd rows.
uint32_t interlaced_source_row(uint32_t row, uint32_t height) {
    uint32_t pass1 = (height + 7) >> 3, pass2 = (height + 3) >> 3, pass3 = (height + 1) >> 2;
    if (row % 8 == 0) return row / 8;
    if (row % 8 == 4) return row / 8 + pass1;
    if (row % 4 == 2) return row / 4 + pass1 + pass2;
    return row / 2 + pass1 + pass2 + pass3;
}

RGBQUAD table_color(const uint8_t* table, uint32_t index) {
    const uint8_t* rgb = table + 3 * index;
    return RGBQUAD{rgb[2], rgb[1], rgb[0], 0};
}

void fill_palette(GifDecoderContext* ctx) {
    const uint8_t* table = ctx->localTable ? ctx->localTable : ctx->globalTable;
    for (uint32_t i = 0; i < 256; i++) ctx->image->palette[i] = table_color(table, i);
    if (!ctx->options.compositeAlpha || !ctx->transparent) return;
    const CompositeOptions& o = ctx->options;
    ctx->image->palette[ctx->transparentIndex] = ctx->globalTable && !o.forceBackground
                                                     ? table_color(ctx->globalTable, ctx->backgroundIndex)
                                                     : RGBQUAD{o.backgroundBlue, o.backgroundGreen, o.backgroundRed, 0};
}

// The screen filled with the background index, the frame's rows placed on it.
bool build_output(GifDecoderContext* ctx, const uint8_t* indices) {
    ImageRecord* image = ctx->image;
    init_record_header(image, ctx->screenWidth, ctx->screenHeight, 8, 0, 0);
    if (!allocate_record_pixels(ctx)) return false;
    fill_palette(ctx);
    uint32_t stride = dib_stride(ctx->screenWidth, 8);
    memset(image->pixels, ctx->backgroundIndex, (size_t)stride * ctx->screenHeight);
    for (uint32_t row = 0; row < ctx->frameHeight; row++) {
        uint32_t source = ctx->interlaced ? interlaced_source_row(row, ctx->frameHeight) : row;
        // Rows are stored bottom-up: the screen's top row is the last in memory.
        uint8_t* dest = image->pixels + (size_t)(ctx->screenHeight - 1u - ctx->frameTop - row) * stride;
        memcpy(dest + ctx->frameLeft, indices + (size_t)source * ctx->frameWidth, ctx->frameWidth);
    }
    image->sourceFormat = FMT_GIF;
    image->sourceBitCount = ctx->colorBits;
    return true;
}

}  // namespace

ImageRecord* decode_gif_body(GifDecoderContext* ctx) {
    ctx->in = file_reader(ctx);
    ctx->colorBits = 0;
    ctx->backgroundIndex = 0;
    ctx->globalTable = ctx->localTable = nullptr;
    ctx->transparent = false;
    ctx->transparentIndex = 0;

    uint8_t* indices = nullptr;
    bool ok = read_header(ctx) && find_image(ctx) && (indices = decode_image_data(ctx)) != nullptr &&
              build_output(ctx, indices);
    heap_free(indices);
    heap_free(ctx->globalTable);
    heap_free(ctx->localTable);
    ctx->globalTable = ctx->localTable = nullptr;
    // The pixel buffer is the last thing made: no failure leaves one behind.
    return ok ? ctx->image : nullptr;
}
