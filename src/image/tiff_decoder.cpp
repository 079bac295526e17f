// TIFF decoding: the first image of a file in either byte order, in strips
// uncompressed or compressed with LZW, Deflate or PackBits, with or without
// the horizontal predictor. Bilevel, gray and palette images of 1, 4 or 8 bits
// (gray also 16) become 8-bit records with a palette, RGB images of 8 or 16
// bits per sample 24-bit records, an alpha sample composed over white;
// samples of a pixel together or in separate planes. Uncompressed strips are
// joined and read as one run of rows; compressed ones are decoded each into
// its own rows, one strip at a time where the samples of a pixel lie
// together. JPEG and CCITT compression, tiles, floating-point and signed
// samples and other colour models are refused.
#include "image/image_record.h"
#include <emmintrin.h>
#include <string.h>
#include "base/heap.h"
#include "image/tiff_compression.h"

namespace {

enum TiffTag : uint16_t {
    TAG_IMAGE_WIDTH = 256,
    TAG_IMAGE_LENGTH = 257,
    TAG_BITS_PER_SAMPLE = 258,
    TAG_COMPRESSION = 259,
    TAG_PHOTOMETRIC = 262,
    TAG_STRIP_OFFSETS = 273,
    TAG_SAMPLES_PER_PIXEL = 277,
    TAG_ROWS_PER_STRIP = 278,
    TAG_STRIP_BYTE_COUNTS = 279,
    TAG_X_RESOLUTION = 282,
    TAG_Y_RESOLUTION = 283,
    TAG_PLANAR_CONFIGURATION = 284,
    TAG_RESOLUTION_UNIT = 296,
    TAG_PREDICTOR = 317,
    TAG_COLOR_MAP = 320,
    TAG_EXTRA_SAMPLES = 338,
    TAG_SAMPLE_FORMAT = 339,
};

enum Compression : uint32_t {
    COMPRESSION_NONE = 1,
    COMPRESSION_LZW = 5,
    COMPRESSION_DEFLATE = 8,
    COMPRESSION_PACKBITS = 32773,
    COMPRESSION_OLD_DEFLATE = 32946,  // the same zlib data under the number used before TIFF took 8
};

const uint32_t PREDICTOR_HORIZONTAL = 2;

// What the sample after red, green and blue holds.
enum Alpha : uint32_t {
    ALPHA_NONE,        // three samples
    ALPHA_ASSOCIATED,  // colours already multiplied by it
    ALPHA_UNASSOCIATED,
};

enum TiffType : uint16_t { TYPE_SHORT = 3, TYPE_LONG = 4 };

enum Photometric : uint32_t {
    PHOTOMETRIC_WHITE_IS_ZERO = 0,
    PHOTOMETRIC_BLACK_IS_ZERO = 1,
    PHOTOMETRIC_RGB = 2,
    PHOTOMETRIC_PALETTE = 3,
    PHOTOMETRIC_MISSING = 0xFFFFFFFF,  // the tag is required: a file without it is damaged
};

struct TiffDecoder {
    DecoderContext* ctx;
    ByteReader file;
    bool littleEndian;
    uint32_t imageWidth, imageLength;
    uint32_t bitsPerSample, samplesPerPixel;
    bool samplesPerPixelTag;  // tag 277 given; otherwise the count of BitsPerSample tells
    uint32_t compression, predictor, sampleFormat;
    uint32_t rowsPerStrip;
    uint32_t extraSamples;     // count of tag 338, 0 without it
    uint32_t extraSampleKind;  // its first value
    Alpha alpha;
    uint32_t photometric;
    uint32_t* stripOffsets;
    uint32_t* stripByteCounts;
    uint32_t stripOffsetCount, stripByteCountCount;
    uint32_t xResolutionOffset, yResolutionOffset;
    uint32_t resolutionUnit;
    uint32_t planarConfiguration;  // 1: samples of a pixel together; 2: one plane per sample
    uint32_t colorMapOffset;
    uint8_t* joined;  // samples: the strips joined, one strip's rows, or all planes' rows
    StripInflater inflater;
    uint32_t planes;                // 1, or the samples per pixel in separate planes
    uint64_t rowBytes, planeBytes;  // of one row of one plane, of one whole plane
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

// Where an entry's values lie: in the value field when they fit its 4 bytes.
uint64_t values_offset(TiffDecoder* d, const TiffEntry* e) {
    uint64_t size = e->type == TYPE_LONG ? 4 : 2;
    return size * e->count <= 4 ? e->valueField : read_u32(d, e->valueField);
}

// The first of an entry's SHORT or LONG values; 0 outside the file.
uint32_t first_value(TiffDecoder* d, const TiffEntry* e) {
    uint64_t offset = values_offset(d, e);
    return e->type == TYPE_LONG ? read_u32(d, offset) : read_u16(d, offset);
}

// One size for every sample; a file that gives several must give them equal.
bool read_bits_per_sample(TiffDecoder* d, const TiffEntry* e) {
    if (!d->samplesPerPixelTag) d->samplesPerPixel = e->count;
    if (e->count == 0 || e->count > 8) return e->count == 0 || fail(d, IMG_STATUS_BAD_PARAMETERS);
    uint64_t offset = values_offset(d, e);
    if (!within_file(d, offset, 2 * (uint64_t)e->count)) return fail(d, IMG_STATUS_BAD_FORMAT);
    d->bitsPerSample = read_u16(d, offset);
    for (uint32_t i = 1; i < e->count; i++)
        if (read_u16(d, offset + 2 * i) != d->bitsPerSample) return fail(d, IMG_STATUS_BAD_PARAMETERS);
    return true;
}

// Only the first extra sample's meaning counts: a second one is refused later.
void read_extra_samples(TiffDecoder* d, const TiffEntry* e) {
    d->extraSamples = e->count;
    d->extraSampleKind = e->count ? first_value(d, e) : 0;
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
        case TAG_COMPRESSION: d->compression = entry_value(d, e); return true;
        case TAG_SAMPLES_PER_PIXEL:
            d->samplesPerPixel = entry_value(d, e);
            d->samplesPerPixelTag = true;
            return true;
        case TAG_ROWS_PER_STRIP: d->rowsPerStrip = entry_value(d, e); return true;
        case TAG_PREDICTOR: d->predictor = entry_value(d, e); return true;
        case TAG_EXTRA_SAMPLES: read_extra_samples(d, e); return true;
        case TAG_SAMPLE_FORMAT: d->sampleFormat = first_value(d, e); return true;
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

// What the samples are: the alpha of an RGB image with a fourth sample, the
// planes, the compression and predictor; every other variant is refused as one
// this decoder does not read.
bool check_layout(TiffDecoder* d) {
    uint32_t bits = d->bitsPerSample, samples = d->samplesPerPixel;
    if (d->photometric == PHOTOMETRIC_MISSING) return fail(d, IMG_STATUS_BAD_PARAMETERS);
    if (d->sampleFormat != 1) return fail(d, IMG_STATUS_UNSUPPORTED);  // signed or floating point
    if (d->photometric == PHOTOMETRIC_RGB) {
        if (samples < 3) return fail(d, IMG_STATUS_BAD_PARAMETERS);  // no RGB at all
        if (samples > 4 || (bits != 8 && bits != 16)) return fail(d, IMG_STATUS_UNSUPPORTED);
        // As libtiff's RGBA reader takes it, a fourth sample is associated
        // alpha unless ExtraSamples marks it unassociated: also without the
        // tag and when the tag leaves its meaning unspecified.
        d->alpha = samples == 3                                 ? ALPHA_NONE
                   : d->extraSamples && d->extraSampleKind == 2 ? ALPHA_UNASSOCIATED
                                                                : ALPHA_ASSOCIATED;
        if (samples == 4 && d->extraSamples > 1) return fail(d, IMG_STATUS_UNSUPPORTED);
    } else {
        // One sample only: a second one (alpha) would be read as pixels.
        if (d->photometric > PHOTOMETRIC_PALETTE || samples != 1) return fail(d, IMG_STATUS_UNSUPPORTED);
        bool gray = d->photometric != PHOTOMETRIC_PALETTE;
        if (bits != 1 && bits != 4 && bits != 8 && !(bits == 16 && gray)) return fail(d, IMG_STATUS_UNSUPPORTED);
    }
    if (d->planarConfiguration != 1 && d->planarConfiguration != 2) return fail(d, IMG_STATUS_BAD_PARAMETERS);
    // With one sample per pixel the single plane is the pixel array itself.
    d->planes = d->planarConfiguration == 2 ? samples : 1;
    uint32_t c = d->compression;
    if (c != COMPRESSION_NONE && c != COMPRESSION_LZW && c != COMPRESSION_DEFLATE && c != COMPRESSION_OLD_DEFLATE &&
        c != COMPRESSION_PACKBITS)
        return fail(d, IMG_STATUS_UNSUPPORTED);
    if (d->predictor != 1 && !(d->predictor == PREDICTOR_HORIZONTAL && bits >= 8))
        return fail(d, IMG_STATUS_UNSUPPORTED);
    uint64_t samplesPerRow = (uint64_t)d->imageWidth * (d->planes == 1 ? samples : 1);
    d->rowBytes = (samplesPerRow * bits + 7) / 8;
    d->planeBytes = d->rowBytes * d->imageLength;
    // Compressed strips are decoded into one buffer of the picture's samples.
    if (c != COMPRESSION_NONE && d->planeBytes * d->planes > 0xFFFFFFFFu - 4) return fail(d, IMG_STATUS_BAD_PARAMETERS);
    return true;
}

// Chooses the output and fills the palette of 8-bit outputs.
bool select_format(TiffDecoder* d, RGBQUAD* palette) {
    if (!check_layout(d)) return false;
    if (d->photometric == PHOTOMETRIC_RGB) {
        d->outBitCount = 24;
        return true;
    }
    d->outBitCount = 8;
    if (d->photometric == PHOTOMETRIC_PALETTE) {
        if (d->colorMapOffset == 0) return fail(d, IMG_STATUS_BAD_PARAMETERS);
        return read_color_map(d, palette);
    }
    // 16-bit gray keeps the high byte of each sample: a ramp of 256 levels.
    uint32_t bits = d->bitsPerSample == 16 ? 8 : d->bitsPerSample;
    uint32_t step = bits == 1 ? 255 : bits == 4 ? 17 : 1;
    for (uint32_t k = 0; k < 1u << bits; k++) {
        uint8_t level = (uint8_t)(d->photometric == PHOTOMETRIC_WHITE_IS_ZERO ? 255 - k * step : k * step);
        palette[k].rgbRed = palette[k].rgbGreen = palette[k].rgbBlue = level;
    }
    return true;
}

// The strips' total size (2^32 bytes or more is refused) and whether each
// lies within the file.
bool check_strips(TiffDecoder* d, uint64_t* total) {
    bool outside = false;
    *total = 0;
    for (uint32_t i = 0; i < d->stripOffsetCount; i++) {
        *total += d->stripByteCounts[i];
        outside = outside || !within_file(d, d->stripOffsets[i], d->stripByteCounts[i]);
    }
    if (*total > 0xFFFFFFFFu) return fail(d, IMG_STATUS_BAD_PARAMETERS);
    if (outside) return fail(d, IMG_STATUS_SHORT_DATA);
    return true;
}

// Undoes horizontal differencing in `count` rows of one plane: each sample
// was stored as its difference from the same sample of the pixel before, in
// its own size and byte order.
// The sums of 8-bit samples run in registers, one per sample of a pixel.
template <uint32_t Distance>
void undo_predictor_8(uint8_t* row, uint64_t length) {
    uint8_t sum[Distance];
    for (uint32_t s = 0; s < Distance; s++) sum[s] = row[s];
    for (uint64_t i = Distance; i + Distance <= length; i += Distance)
        for (uint32_t s = 0; s < Distance; s++) row[i + s] = sum[s] = (uint8_t)(sum[s] + row[i + s]);
}

void undo_predictor(const TiffDecoder* d, uint8_t* rows, uint64_t count) {
    uint32_t distance = d->planes == 1 ? d->samplesPerPixel : 1;
    for (uint64_t y = 0; y < count; y++) {
        uint8_t* row = rows + y * d->rowBytes;
        if (d->bitsPerSample == 8) {
            switch (distance) {
                case 1: undo_predictor_8<1>(row, d->rowBytes); break;
                case 3: undo_predictor_8<3>(row, d->rowBytes); break;
                default: undo_predictor_8<4>(row, d->rowBytes); break;
            }
            continue;
        }
        uint64_t samples = d->rowBytes / 2;
        for (uint64_t i = distance; i < samples; i++) {
            uint8_t* p = row + 2 * i;
            const uint8_t* q = p - 2 * distance;
            uint16_t sum = d->littleEndian ? (uint16_t)(load_u16_le(p) + load_u16_le(q))
                                           : (uint16_t)(load_u16_be(p) + load_u16_be(q));
            p[d->littleEndian ? 0 : 1] = (uint8_t)sum;
            p[d->littleEndian ? 1 : 0] = (uint8_t)(sum >> 8);
        }
    }
}

// 16-bit colour samples become 8 bits as libtiff's RGBA reader makes them,
// rounded: (v + 128) / 257.
inline uint8_t reduce_16(uint32_t v) { return (uint8_t)((v + 128) / 257); }

// The samples of one row of an RGB picture: sample s of pixel x lies at
// sample[s] + x * step.
struct RgbRow {
    const uint8_t* sample[4];
    uint32_t step;
};

// An alpha sample composed over white as libtiff's RGBA reader and white
// paper give it: unassociated colours multiplied by alpha first.
template <uint32_t Bytes, Alpha Kind>
void convert_rgb_row(const RgbRow& in, bool littleEndian, uint32_t width, uint8_t* out) {
    for (uint32_t x = 0; x < width; x++, out += 3) {
        uint32_t c[4];
        for (uint32_t s = 0; s < (Kind == ALPHA_NONE ? 3u : 4u); s++) {
            const uint8_t* p = in.sample[s] + (size_t)x * in.step;
            c[s] = Bytes == 1 ? p[0] : reduce_16(littleEndian ? load_u16_le(p) : load_u16_be(p));
        }
        if (Kind != ALPHA_NONE) {
            uint32_t a = c[3], white = 255 - a;
            for (uint32_t s = 0; s < 3; s++) {
                uint32_t v = (Kind == ALPHA_UNASSOCIATED ? (c[s] * a + 127) / 255 : c[s]) + white;
                c[s] = v > 255 ? 255 : v;
            }
        }
        out[0] = (uint8_t)c[2];
        out[1] = (uint8_t)c[1];
        out[2] = (uint8_t)c[0];
    }
}

template <uint32_t Bytes>
void convert_rgb_row(const TiffDecoder* d, const RgbRow& in, uint8_t* out) {
    switch (d->alpha) {
        case ALPHA_NONE: convert_rgb_row<Bytes, ALPHA_NONE>(in, d->littleEndian, d->imageWidth, out); break;
        case ALPHA_ASSOCIATED: convert_rgb_row<Bytes, ALPHA_ASSOCIATED>(in, d->littleEndian, d->imageWidth, out); break;
        case ALPHA_UNASSOCIATED:
            convert_rgb_row<Bytes, ALPHA_UNASSOCIATED>(in, d->littleEndian, d->imageWidth, out);
            break;
    }
}

// The common case, 8-bit RGB to BGR: five pixels at a time in an SSE2
// register, blue moved two bytes down, red two up. The 16th byte of each
// load and store is the next pixel's first, stored again by the next step.
void swap_red_and_blue(const uint8_t* in, uint8_t* out, uint32_t width) {
    uint32_t x = 0;
    const __m128i green = _mm_setr_epi8(0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, -1);
    const __m128i blue = _mm_setr_epi8(-1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, 0);
    const __m128i red = _mm_setr_epi8(0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0);
    for (; (uint64_t)3 * x + 16 <= (uint64_t)3 * width; x += 5) {
        __m128i v = _mm_loadu_si128((const __m128i*)(in + 3 * (size_t)x));
        __m128i swapped = _mm_or_si128(_mm_and_si128(v, green), _mm_or_si128(_mm_and_si128(_mm_srli_si128(v, 2), blue),
                                                                             _mm_and_si128(_mm_slli_si128(v, 2), red)));
        _mm_storeu_si128((__m128i*)(out + 3 * (size_t)x), swapped);
    }
    for (; x < width; x++) {
        out[3 * x] = in[3 * x + 2];
        out[3 * x + 1] = in[3 * x + 1];
        out[3 * x + 2] = in[3 * x];
    }
}

// One row: `in` holds its samples of plane 0, those of plane p lie p planes
// further.
void convert_row(const TiffDecoder* d, const uint8_t* in, uint8_t* out) {
    uint32_t width = d->imageWidth;
    if (d->photometric == PHOTOMETRIC_RGB) {
        uint32_t bytes = d->bitsPerSample / 8;
        if (bytes == 1 && d->planes == 1 && d->alpha == ALPHA_NONE) {
            swap_red_and_blue(in, out, width);
            return;
        }
        RgbRow row;
        for (uint32_t s = 0; s < d->samplesPerPixel; s++)
            row.sample[s] = d->planes == 1 ? in + s * bytes : in + s * d->planeBytes;
        row.step = bytes * (d->planes == 1 ? d->samplesPerPixel : 1);
        if (bytes == 1)
            convert_rgb_row<1>(d, row, out);
        else
            convert_rgb_row<2>(d, row, out);
    } else if (d->bitsPerSample == 1) {
        for (uint32_t x = 0; x < width; x++) out[x] = (in[x >> 3] >> (7 - (x & 7))) & 1;
    } else if (d->bitsPerSample == 4) {
        for (uint32_t x = 0; x < width; x++) out[x] = x & 1 ? in[x >> 1] & 15 : in[x >> 1] >> 4;
    } else if (d->bitsPerSample == 16) {  // the high byte, as libtiff reads 16-bit gray
        uint32_t high = d->littleEndian ? 1 : 0;
        for (uint32_t x = 0; x < width; x++) out[x] = in[2 * x + high];
    } else {
        memcpy(out, in, width);
    }
}

// `count` rows from picture row `first` on, their samples from `in` on, with
// the predictor undone in every plane first.
void convert_rows(const TiffDecoder* d, uint8_t* in, uint32_t first, uint32_t count, uint8_t* pixels) {
    if (d->predictor == PREDICTOR_HORIZONTAL)
        for (uint32_t p = 0; p < d->planes; p++) undo_predictor(d, in + p * d->planeBytes, count);
    uint32_t stride = dib_stride(d->imageWidth, d->outBitCount);
    for (uint32_t y = first; y < first + count; y++, in += d->rowBytes)
        convert_row(d, in, pixels + (size_t)(d->imageLength - 1 - y) * stride);
}

// Uncompressed strips one after the other, as long as they are but no further
// than the picture's samples: strips may share their bytes, so their total can
// pass the file's size many times. The whole rows of every plane they reach
// are converted, the rest stays zero.
bool read_joined_strips(TiffDecoder* d, uint64_t total, uint8_t* pixels) {
    uint64_t length = total < d->planeBytes * d->planes ? total : d->planeBytes * d->planes;
    d->joined = (uint8_t*)pixels_alloc((size_t)length + 4);
    if (!d->joined) return fail(d, IMG_STATUS_NO_MEMORY);
    uint64_t joined = 0;
    for (uint32_t i = 0; i < d->stripOffsetCount && joined < length; i++) {
        size_t count = (size_t)(d->stripByteCounts[i] < length - joined ? d->stripByteCounts[i] : length - joined);
        if (count) memcpy(d->joined + joined, bytes_at(&d->file, d->stripOffsets[i], count), count);
        joined += count;
    }
    uint64_t lastPlane = (d->planes - 1) * d->planeBytes;
    uint64_t rows = length < lastPlane ? 0 : (length - lastPlane) / d->rowBytes;
    convert_rows(d, d->joined, 0, rows < d->imageLength ? (uint32_t)rows : d->imageLength, pixels);
    return true;
}

// Where the compressed strips' rows lie: strip i holds rows firstRow to
// firstRow + rows of its plane (the strips of each plane in turn).
struct StripPlace {
    uint32_t plane, firstRow, rows;
};

bool strip_place(const TiffDecoder* d, uint32_t i, StripPlace* place) {
    uint32_t rowsPerStrip = d->rowsPerStrip == 0 || d->rowsPerStrip > d->imageLength ? d->imageLength : d->rowsPerStrip;
    uint32_t stripsPerPlane = (d->imageLength - 1) / rowsPerStrip + 1;
    place->plane = i / stripsPerPlane;
    place->firstRow = (i % stripsPerPlane) * rowsPerStrip;
    place->rows = d->imageLength - place->firstRow < rowsPerStrip ? d->imageLength - place->firstRow : rowsPerStrip;
    return place->plane < d->planes;  // strips beyond the picture are left alone
}

// Strip i decoded into out, which holds `expected` bytes and is never written
// past; the bytes decoded. False for old-style LZW.
bool decode_strip(TiffDecoder* d, uint32_t i, uint8_t* out, size_t expected, size_t* produced) {
    const uint8_t* in = bytes_at(&d->file, d->stripOffsets[i], d->stripByteCounts[i]);
    size_t length = d->stripByteCounts[i];
    switch (d->compression) {
        case COMPRESSION_LZW:
            if (is_old_style_lzw(in, length)) return fail(d, IMG_STATUS_BAD_PARAMETERS);
            *produced = decode_tiff_lzw(in, length, out, expected);
            return true;
        case COMPRESSION_PACKBITS: *produced = unpack_packbits(in, length, out, expected); return true;
        default: *produced = inflate_tiff_strip(&d->inflater, in, length, out, expected); return true;
    }
}

// Compressed strips of one plane, each decoded into one strip's buffer and
// converted from there while it is in the cache. A strip that decodes short
// leaves the rest of its rows zero; its rows without any data stay zero in
// the bitmap.
bool read_strips_in_turn(TiffDecoder* d, uint8_t* pixels) {
    StripPlace first;
    strip_place(d, 0, &first);
    size_t capacity = (size_t)(first.rows * d->rowBytes);
    d->joined = (uint8_t*)pixels_alloc(capacity + 4);
    if (!d->joined) return fail(d, IMG_STATUS_NO_MEMORY);
    for (uint32_t i = 0; i < d->stripOffsetCount; i++) {
        StripPlace place;
        if (!strip_place(d, i, &place)) break;
        size_t expected = (size_t)(place.rows * d->rowBytes), produced;
        if (!decode_strip(d, i, d->joined, expected, &produced)) return false;
        memset(d->joined + produced, 0, expected - produced);
        uint32_t rows = (uint32_t)((produced + d->rowBytes - 1) / d->rowBytes);
        convert_rows(d, d->joined, place.firstRow, rows, pixels);
    }
    return true;
}

// Compressed strips in separate planes: every strip decoded into its rows
// of the picture's samples, then the rows converted that data reached in
// every plane. The buffer is the picture's own size, however a strip would
// inflate.
bool read_strips_whole(TiffDecoder* d, uint8_t* pixels) {
    d->joined = (uint8_t*)pixels_alloc((size_t)(d->planeBytes * d->planes) + 4);
    if (!d->joined) return fail(d, IMG_STATUS_NO_MEMORY);
    uint64_t reached[4] = {};  // per plane, the end of the furthest data decoded
    for (uint32_t i = 0; i < d->stripOffsetCount; i++) {
        StripPlace place;
        if (!strip_place(d, i, &place)) break;
        uint64_t start = place.firstRow * d->rowBytes;
        size_t produced;
        if (!decode_strip(d, i, d->joined + place.plane * d->planeBytes + start, (size_t)(place.rows * d->rowBytes),
                          &produced))
            return false;
        if (produced && start + produced > reached[place.plane]) reached[place.plane] = start + produced;
    }
    uint64_t rows = d->imageLength;
    for (uint32_t p = 0; p < d->planes; p++) {
        uint64_t planeRows = (reached[p] + d->rowBytes - 1) / d->rowBytes;
        if (planeRows < rows) rows = planeRows;
    }
    convert_rows(d, d->joined, 0, (uint32_t)rows, pixels);
    return true;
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
    uint64_t total;
    if (!read_header_and_directory(d) || !select_format(d, record->palette) || !check_strips(d, &total)) return false;
    // The samples the strips' bytes can hold at their coding's densest: as they
    // are, PackBits 128 from 2, Deflate 1032 from 1, LZW a 12-bit code for up to 4096.
    // Only the strips hold samples, and no more bytes of them than the file
    // has (strips may share theirs).
    uint64_t data = total < file_bytes(d->ctx) ? total : file_bytes(d->ctx);
    uint64_t density = d->compression == COMPRESSION_NONE       ? 1
                       : d->compression == COMPRESSION_PACKBITS ? 64
                       : d->compression == COMPRESSION_LZW      ? 2731
                                                                : 1032;
    uint64_t fillable = data * density * 8 / ((uint64_t)d->bitsPerSample * d->samplesPerPixel);
    if (!claimed_size_allowed(d->ctx, d->imageWidth, d->imageLength, fillable)) return false;
    int32_t xPelsPerMeter, yPelsPerMeter;
    read_resolution(d, &xPelsPerMeter, &yPelsPerMeter);
    init_record_header(record, (int32_t)d->imageWidth, (int32_t)d->imageLength, d->outBitCount, xPelsPerMeter,
                       yPelsPerMeter);
    // The bitmap first: whatever limits its size also bounds the samples' buffer.
    if (!allocate_record_pixels(d->ctx)) return false;
    bool read = d->compression == COMPRESSION_NONE ? read_joined_strips(d, total, record->pixels)
                : d->planes == 1                   ? read_strips_in_turn(d, record->pixels)
                                                   : read_strips_whole(d, record->pixels);
    if (!read) return false;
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
    d.photometric = PHOTOMETRIC_MISSING;
    d.resolutionUnit = 2;
    d.samplesPerPixel = 1;
    d.planarConfiguration = 1;
    d.compression = COMPRESSION_NONE;
    d.predictor = 1;
    d.sampleFormat = 1;
    d.rowsPerStrip = 0xFFFFFFFFu;
    bool decoded = decode(&d);
    pixels_free(d.joined);
    release_strip_inflater(&d.inflater);
    pixels_free(d.stripOffsets);
    pixels_free(d.stripByteCounts);
    if (decoded) return ctx->image;
    pixels_free(ctx->image->pixels);
    ctx->image->pixels = nullptr;
    return nullptr;
}
