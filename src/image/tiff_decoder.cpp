// TIFF decoding: the first image of an uncompressed file in either byte order.
// Bilevel, gray and palette images of 1, 4 or 8 bits become 8-bit records with
// a palette, RGB images of 8 or 16 bits per sample 24-bit records. Strips are
// joined and read as one run of rows; compression, tiles, separate planes,
// alpha and other colour models are refused.
#include "image/image_record.h"
#include <string.h>
#include "base/heap.h"

namespace {

enum TiffTag : uint16_t {
    TAG_IMAGE_WIDTH = 256,
    TAG_IMAGE_LENGTH = 257,
    TAG_BITS_PER_SAMPLE = 258,
    TAG_COMPRESSION = 259,
    TAG_PHOTOMETRIC = 262,
    TAG_STRIP_OFFSETS = 273,
    TAG_STRIP_BYTE_COUNTS = 279,
    TAG_X_RESOLUTION = 282,
    TAG_Y_RESOLUTION = 283,
    TAG_PLANAR_CONFIGURATION = 284,
    TAG_RESOLUTION_UNIT = 296,
    TAG_COLOR_MAP = 320,
};

enum TiffType : uint16_t { TYPE_SHORT = 3, TYPE_LONG = 4 };

enum Photometric : uint32_t {
    PHOTOMETRIC_WHITE_IS_ZERO = 0,
    PHOTOMETRIC_BLACK_IS_ZERO = 1,
    PHOTOMETRIC_RGB = 2,
    PHOTOMETRIC_PALETTE = 3,
};

struct TiffDecoder {
    DecoderContext* ctx;
    ByteReader file;
    bool littleEndian;
    uint32_t imageWidth, imageLength;
    uint32_t bitsPerSample, samplesPerPixel;
    uint32_t photometric;
    uint32_t* stripOffsets;
    uint32_t* stripByteCounts;
    uint32_t stripOffsetCount, stripByteCountCount;
    uint32_t xResolutionOffset, yResolutionOffset;
    uint32_t resolutionUnit;
    uint32_t planarConfiguration;  // 1: samples of a pixel together; 2: one plane per sample
    uint32_t colorMapOffset;
    uint8_t* joined;  // the strips one after the other
    uint32_t joinedSize;
    uint16_t outBitCount;
};

bool fail(TiffDecoder* d, uint32_t status) {
    d->ctx->status = status;
    return false;
}

bool within_file(const TiffDecoder* d, uint64_t offset, uint64_t length) {
    return has_bytes_at(&d->file, (size_t)offset, (size_t)length);
}

// Values in the file's byte order. Callers check the range first, for the
// status it fails with; outside the file the reader gives 0.
uint16_t read_u16(TiffDecoder* d, uint64_t offset) {
    return d->littleEndian ? u16_le_at(&d->file, (size_t)offset) : u16_be_at(&d->file, (size_t)offset);
}

uint32_t read_u32(TiffDecoder* d, uint64_t offset) {
    return d->littleEndian ? u32_le_at(&d->file, (size_t)offset) : u32_be_at(&d->file, (size_t)offset);
}

// A directory entry: tag, type, count and the value field, which holds the
// values themselves when they fit in its 4 bytes and their offset otherwise.
struct TiffEntry {
    uint16_t tag, type;
    uint32_t count;
    uint64_t valueField;  // file offset of the 4-byte value field
};

// The single value of an entry: a LONG fills the field, anything else is read
// as the SHORT in its first two bytes.
uint32_t entry_value(TiffDecoder* d, const TiffEntry* e) {
    return e->type == TYPE_LONG ? read_u32(d, e->valueField) : read_u16(d, e->valueField);
}

// Reads a SHORT or LONG array into a buffer of count values (plus 4 spare
// bytes) from the virtual-memory allocator.
bool read_array(TiffDecoder* d, const TiffEntry* e, uint32_t** values, uint32_t* count) {
    if (e->count >= 1u << 30) return fail(d, IMG_STATUS_BAD_PARAMETERS);
    if (e->count == 0 || (e->type != TYPE_SHORT && e->type != TYPE_LONG)) return fail(d, IMG_STATUS_BAD_FORMAT);
    uint32_t size = e->type == TYPE_SHORT ? 2 : 4;
    uint64_t length = (uint64_t)e->count * size;
    uint64_t offset = length <= 4 ? e->valueField : read_u32(d, e->valueField);
    if (!within_file(d, offset, length)) return fail(d, IMG_STATUS_BAD_FORMAT);
    uint32_t* array = (uint32_t*)pixels_alloc((size_t)e->count * 4 + 4);
    if (!array) return fail(d, IMG_STATUS_NO_MEMORY);
    for (uint32_t i = 0; i < e->count; i++)
        array[i] = size == 2 ? read_u16(d, offset + 2 * (uint64_t)i) : read_u32(d, offset + 4 * (uint64_t)i);
    *values = array;
    *count = e->count;
    return true;
}

bool read_bits_per_sample(TiffDecoder* d, const TiffEntry* e) {
    d->samplesPerPixel = e->count;
    if (e->count == 1) {
        d->bitsPerSample = read_u16(d, e->valueField);
    } else if (e->count == 3) {
        uint32_t offset = read_u32(d, e->valueField);
        if (!within_file(d, offset, 6)) return fail(d, IMG_STATUS_BAD_FORMAT);
        uint16_t red = read_u16(d, offset), green = read_u16(d, offset + 2), blue = read_u16(d, offset + 4);
        if (red != green || red != blue || (red != 8 && red != 16)) return fail(d, IMG_STATUS_BAD_PARAMETERS);
        d->bitsPerSample = red;
    }
    return true;
}

bool read_dimension(TiffDecoder* d, const TiffEntry* e, uint32_t* dimension) {
    uint32_t value = (e->type == TYPE_SHORT || e->type == TYPE_LONG) ? entry_value(d, e) : 0;
    if (value == 0) return fail(d, IMG_STATUS_BAD_FORMAT);
    if (value > 0x7FFFFFFF) return fail(d, IMG_STATUS_BAD_PARAMETERS);
    *dimension = value;
    return true;
}

bool read_entry(TiffDecoder* d, const TiffEntry* e) {
    switch (e->tag) {
        case TAG_IMAGE_WIDTH: return read_dimension(d, e, &d->imageWidth);
        case TAG_IMAGE_LENGTH: return read_dimension(d, e, &d->imageLength);
        case TAG_BITS_PER_SAMPLE: return read_bits_per_sample(d, e);
        case TAG_COMPRESSION: return entry_value(d, e) == 1 || fail(d, IMG_STATUS_BAD_PARAMETERS);
        case TAG_PLANAR_CONFIGURATION: d->planarConfiguration = entry_value(d, e); return true;
        case TAG_PHOTOMETRIC: d->photometric = entry_value(d, e); return true;
        case TAG_STRIP_OFFSETS:
            if (d->stripOffsets) return fail(d, IMG_STATUS_BAD_FORMAT);
            return read_array(d, e, &d->stripOffsets, &d->stripOffsetCount);
        case TAG_STRIP_BYTE_COUNTS:
            if (d->stripByteCounts) return fail(d, IMG_STATUS_BAD_FORMAT);
            return read_array(d, e, &d->stripByteCounts, &d->stripByteCountCount);
        case TAG_X_RESOLUTION: d->xResolutionOffset = read_u32(d, e->valueField); return true;
        case TAG_Y_RESOLUTION: d->yResolutionOffset = read_u32(d, e->valueField); return true;
        case TAG_RESOLUTION_UNIT: d->resolutionUnit = entry_value(d, e); return true;
        case TAG_COLOR_MAP: d->colorMapOffset = read_u32(d, e->valueField); return true;
        default: return true;
    }
}

bool read_header_and_directory(TiffDecoder* d) {
    const uint8_t* order = bytes_at(&d->file, 0, 8);
    if (!order) return fail(d, IMG_STATUS_BAD_FORMAT);
    if (order[0] == 'I' && order[1] == 'I')
        d->littleEndian = true;
    else if (!(order[0] == 'M' && order[1] == 'M'))
        return fail(d, IMG_STATUS_BAD_FORMAT);
    if (read_u16(d, 2) != 42) return fail(d, IMG_STATUS_BAD_FORMAT);

    uint64_t directory = read_u32(d, 4);
    if (!within_file(d, directory, 2)) return fail(d, IMG_STATUS_BAD_FORMAT);
    uint32_t entryCount = read_u16(d, directory);
    if (!within_file(d, directory + 2, 12 * (uint64_t)entryCount)) return fail(d, IMG_STATUS_BAD_FORMAT);
    for (uint32_t i = 0; i < entryCount; i++) {
        uint64_t at = directory + 2 + 12 * (uint64_t)i;
        TiffEntry e = {read_u16(d, at), read_u16(d, at + 2), read_u32(d, at + 4), at + 8};
        if (!read_entry(d, &e)) return false;
    }
    if (d->imageWidth == 0 || d->imageLength == 0) return fail(d, IMG_STATUS_BAD_PARAMETERS);
    if (!d->stripOffsets || !d->stripByteCounts || d->stripOffsetCount != d->stripByteCountCount)
        return fail(d, IMG_STATUS_BAD_FORMAT);
    return true;
}

bool read_color_map(TiffDecoder* d, RGBQUAD* palette) {
    uint32_t entries = 1u << d->bitsPerSample;
    if (!within_file(d, d->colorMapOffset, 6 * (uint64_t)entries)) return fail(d, IMG_STATUS_SHORT_DATA);
    for (uint32_t i = 0; i < entries; i++) {
        uint64_t red = d->colorMapOffset + 2 * (uint64_t)i;
        palette[i].rgbRed = (uint8_t)(read_u16(d, red) >> 8);
        palette[i].rgbGreen = (uint8_t)(read_u16(d, red + 2 * (uint64_t)entries) >> 8);
        palette[i].rgbBlue = (uint8_t)(read_u16(d, red + 4 * (uint64_t)entries) >> 8);
    }
    return true;
}

// Chooses the output and fills the palette of 8-bit outputs.
bool select_format(TiffDecoder* d, RGBQUAD* palette) {
    uint32_t bits = d->bitsPerSample;
    if (d->photometric == PHOTOMETRIC_RGB) {
        // Separate planes would pass every other test and decode as garbage.
        // With one sample per pixel there is one plane, so the other formats
        // read the same either way.
        if (d->samplesPerPixel != 3 || (bits != 8 && bits != 16) || d->planarConfiguration != 1)
            return fail(d, IMG_STATUS_BAD_PARAMETERS);
        d->outBitCount = 24;
        return true;
    }
    // One sample only: a second one (alpha) would be read as pixels.
    if (d->photometric > PHOTOMETRIC_PALETTE || d->samplesPerPixel > 1 || (bits != 1 && bits != 4 && bits != 8))
        return fail(d, IMG_STATUS_BAD_PARAMETERS);
    d->outBitCount = 8;
    if (d->photometric == PHOTOMETRIC_PALETTE) {
        if (d->colorMapOffset == 0) return fail(d, IMG_STATUS_BAD_PARAMETERS);
        return read_color_map(d, palette);
    }
    uint32_t step = bits == 1 ? 255 : bits == 4 ? 17 : 1;
    for (uint32_t k = 0; k < 1u << bits; k++) {
        uint8_t level = (uint8_t)(d->photometric == PHOTOMETRIC_WHITE_IS_ZERO ? 255 - k * step : k * step);
        palette[k].rgbRed = palette[k].rgbGreen = palette[k].rgbBlue = level;
    }
    return true;
}

bool join_strips(TiffDecoder* d) {
    uint64_t total = 0;
    bool outside = false;
    for (uint32_t i = 0; i < d->stripOffsetCount; i++) {
        total += d->stripByteCounts[i];
        outside = outside || !within_file(d, d->stripOffsets[i], d->stripByteCounts[i]);
    }
    if (total > 0xFFFFFFFFu) return fail(d, IMG_STATUS_BAD_PARAMETERS);
    if (outside) return fail(d, IMG_STATUS_SHORT_DATA);
    d->joined = (uint8_t*)pixels_alloc((size_t)total + 4);
    if (!d->joined) return fail(d, IMG_STATUS_NO_MEMORY);
    d->joinedSize = (uint32_t)total;
    uint8_t* out = d->joined;
    for (uint32_t i = 0; i < d->stripOffsetCount; i++) {
        memcpy(out, bytes_at(&d->file, d->stripOffsets[i], d->stripByteCounts[i]), d->stripByteCounts[i]);
        out += d->stripByteCounts[i];
    }
    return true;
}

uint64_t source_row_bytes(const TiffDecoder* d) {
    uint64_t width = d->imageWidth;
    if (d->photometric == PHOTOMETRIC_RGB) return width * 3 * (d->bitsPerSample / 8);
    if (d->bitsPerSample == 1) return (width + 7) >> 3;
    if (d->bitsPerSample == 4) return (width + 1) >> 1;
    return width;
}

void convert_row(const TiffDecoder* d, const uint8_t* in, uint8_t* out) {
    uint32_t width = d->imageWidth;
    if (d->photometric == PHOTOMETRIC_RGB) {
        // 16-bit samples keep their high byte, which comes second in "II" files.
        uint32_t sampleBytes = d->bitsPerSample / 8;
        uint32_t high = sampleBytes == 2 && d->littleEndian ? 1 : 0;
        for (uint32_t x = 0; x < width; x++, in += 3 * sampleBytes, out += 3) {
            out[0] = in[2 * sampleBytes + high];
            out[1] = in[sampleBytes + high];
            out[2] = in[high];
        }
    } else if (d->bitsPerSample == 1) {
        for (uint32_t x = 0; x < width; x++) out[x] = (in[x >> 3] >> (7 - (x & 7))) & 1;
    } else if (d->bitsPerSample == 4) {
        for (uint32_t x = 0; x < width; x++) out[x] = x & 1 ? in[x >> 1] & 15 : in[x >> 1] >> 4;
    } else {
        memcpy(out, in, width);
    }
}

// Rows the joined data does not reach stay zero.
void convert_rows(const TiffDecoder* d, uint8_t* pixels) {
    uint32_t stride = dib_stride(d->imageWidth, d->outBitCount);
    uint64_t rowBytes = source_row_bytes(d);
    uint64_t available = d->joinedSize / rowBytes;
    uint32_t rows = available < d->imageLength ? (uint32_t)available : d->imageLength;
    for (uint32_t y = 0; y < rows; y++)
        convert_row(d, d->joined + y * rowBytes, pixels + (size_t)(d->imageLength - 1 - y) * stride);
}

// Zero when the value does not fit in a signed 32-bit field.
int32_t pixels_per_metre(double value) { return value >= 0 && value < 2147483647.0 ? (int32_t)value : 0; }

void read_resolution(TiffDecoder* d, int32_t* x, int32_t* y) {
    *x = *y = 0;
    if (d->xResolutionOffset == 0 || d->yResolutionOffset == 0 || !within_file(d, d->xResolutionOffset, 8) ||
        !within_file(d, d->yResolutionOffset, 8))
        return;
    uint32_t xDenominator = read_u32(d, d->xResolutionOffset + 4), yDenominator = read_u32(d, d->yResolutionOffset + 4);
    if (xDenominator == 0 || yDenominator == 0) return;
    double xValue = (double)read_u32(d, d->xResolutionOffset) / xDenominator;
    double yValue = (double)read_u32(d, d->yResolutionOffset) / yDenominator;
    if (d->resolutionUnit == 2) {
        *x = pixels_per_metre(xValue / 0.0254 + 0.5);
        *y = pixels_per_metre(yValue / 0.0254 + 0.5);
    } else if (d->resolutionUnit == 3) {
        *x = pixels_per_metre(xValue * 100 + 0.5);
        *y = pixels_per_metre(yValue * 100 + 0.5);
    }
}

bool decode(TiffDecoder* d) {
    ImageRecord* record = d->ctx->image;
    if (!read_header_and_directory(d) || !select_format(d, record->palette) || !join_strips(d)) return false;
    int32_t xPelsPerMeter, yPelsPerMeter;
    read_resolution(d, &xPelsPerMeter, &yPelsPerMeter);
    init_record_header(record, (int32_t)d->imageWidth, (int32_t)d->imageLength, d->outBitCount, xPelsPerMeter,
                       yPelsPerMeter);
    if (!allocate_record_pixels(d->ctx)) return false;
    convert_rows(d, record->pixels);
    record->sourceBitCount = d->photometric == PHOTOMETRIC_RGB ? d->bitsPerSample * 3 : d->bitsPerSample;
    record->sourceFormat = FMT_TIFF;
    return true;
}

}  // namespace

ImageRecord* decode_tiff_body(DecoderContext* ctx) {
    ctx->status = IMG_STATUS_OK;
    TiffDecoder d = {};
    d.ctx = ctx;
    d.file = file_reader(ctx);
    d.bitsPerSample = 1;
    d.photometric = 4;  // refused: the tag is required
    d.resolutionUnit = 2;
    d.planarConfiguration = 1;
    bool decoded = decode(&d);
    pixels_free(d.joined);
    pixels_free(d.stripOffsets);
    pixels_free(d.stripByteCounts);
    if (decoded) return ctx->image;
    pixels_free(ctx->image->pixels);
    ctx->image->pixels = nullptr;
    return nullptr;
}
