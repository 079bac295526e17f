// Windows bitmap decoding: uncompressed bottom-up files of 1, 4, 8, 16, 24 and
// 32 bits per pixel, with colour masks for 16 and 32 bits. Palette images stay
// 8-bit with their palette, all others become 24-bit.
#include <string.h>
#include "image/image_record.h"

namespace {

constexpr uint64_t FILE_HEADER_SIZE = 14;
constexpr uint64_t INFO_END = 54;  // file header and the 40-byte info header
constexpr uint64_t FITS_32 = 0xFFFFFFFFu;

struct BmpLayout {
    ByteReader file;
    BITMAPINFOHEADER info;
    uint64_t fileSize;
    uint64_t dataOffset;
    uint64_t tableOffset;  // where the colour table starts: right after the info header
    uint64_t tableBytes;   // colour table in the file, at most 256 entries
    uint64_t srcStride;
    uint64_t srcRows;  // srcStride x height
};

bool fail(DecoderContext* ctx, uint32_t status) {
    ctx->status = status;
    return false;
}

ImageRecord* refuse(DecoderContext* ctx, uint32_t status) {
    ctx->status = status;
    return nullptr;
}

// The colour table the file declares (palette depths only); more than 256
// entries are cut to 256, which is all a palette can hold.
uint64_t colour_table_bytes(const BITMAPINFOHEADER& info) {
    if (info.biBitCount > 8) return 0;
    uint64_t entries = info.biClrUsed;
    if (entries == 0) entries = info.biBitCount == 1 ? 2 : info.biBitCount == 4 ? 16 : 256;
    if (entries > 256) entries = 256;
    return entries * 4;
}

uint64_t source_stride(uint32_t width, uint16_t bitCount) {
    uint64_t w = width;
    switch (bitCount) {
        case 1: return (((w + 7) >> 3) + 3) & ~(uint64_t)3;
        case 4: return (((w + 1) >> 1) + 3) & ~(uint64_t)3;
        case 8: return (w + 3) & ~(uint64_t)3;
        case 16: return 2 * ((w + 1) & ~(uint64_t)1);
        case 24: return (3 * w + 3) & ~(uint64_t)3;
        default: return 4 * w;
    }
}

// The colour table follows the info header, whose size biSize gives: 54 for the
// 40-byte header, later for the longer V4 and V5 headers that many programs
// write. The fields read stay those of the 40-byte layout.
uint64_t colour_table_offset(const BITMAPINFOHEADER& info) {
    return info.biSize > 40 ? FILE_HEADER_SIZE + info.biSize : INFO_END;
}

// Colour table and rows must fit in the file counted from the start of the
// colour table, as the palette formats and 24 bits require. Without a table
// (24 bits) the count starts where the 40-byte info header ends, whatever
// biSize says: the longer header's offset only places a colour table.
bool table_and_rows_present(DecoderContext* ctx, const BmpLayout& bmp) {
    uint64_t start = bmp.tableBytes ? bmp.tableOffset : INFO_END;
    if (start + bmp.tableBytes + bmp.srcRows > bmp.fileSize) return fail(ctx, IMG_STATUS_SHORT_DATA);
    return true;
}

// Every row read one by one must lie in the file counted from the data offset.
bool rows_in_file(DecoderContext* ctx, const BmpLayout& bmp) {
    if (bmp.dataOffset + bmp.srcRows > bmp.fileSize) return fail(ctx, IMG_STATUS_SHORT_DATA);
    return true;
}

// The first entries of the colour table (blue, green, red, reserved each) into
// the palette; entries the table does not have stay 0.
void copy_palette(DecoderContext* ctx, uint64_t entries, BmpLayout* bmp) {
    RGBQUAD* palette = ctx->image->palette;
    if (entries > bmp->tableBytes / 4) entries = bmp->tableBytes / 4;
    seek_to(&bmp->file, (size_t)bmp->tableOffset);
    for (uint64_t i = 0; i < entries; ++i) {
        palette[i].rgbBlue = take_u8(&bmp->file);
        palette[i].rgbGreen = take_u8(&bmp->file);
        palette[i].rgbRed = take_u8(&bmp->file);
        palette[i].rgbReserved = 0;
        skip_bytes(&bmp->file, 1);
    }
}

void fill_header(DecoderContext* ctx, const BmpLayout& bmp, uint16_t bitCount) {
    init_record_header(ctx->image, bmp.info.biWidth, bmp.info.biHeight, bitCount, bmp.info.biXPelsPerMeter,
                       bmp.info.biYPelsPerMeter);
}

// 8 and 24 bits: the file's pixel array is already the record's layout.
bool copy_rows(DecoderContext* ctx, BmpLayout& bmp) {
    uint16_t bits = bmp.info.biBitCount;
    if (bmp.info.biCompression != BI_RGB || bmp.srcRows > FITS_32) return fail(ctx, IMG_STATUS_BAD_PARAMETERS);
    if (!table_and_rows_present(ctx, bmp)) return false;
    fill_header(ctx, bmp, bits);
    if (!allocate_record_pixels(ctx)) return false;
    if (bits == 8) copy_palette(ctx, 256, &bmp);
    uint64_t available = bmp.fileSize - bmp.dataOffset;
    uint64_t n = bmp.srcRows < available ? bmp.srcRows : available;
    memcpy(ctx->image->pixels, bytes_at(&bmp.file, (size_t)bmp.dataOffset, (size_t)n), (size_t)n);
    return true;
}

// 1 and 4 bits: one byte per pixel, most significant bits first.
bool widen_rows(DecoderContext* ctx, BmpLayout& bmp) {
    uint16_t bits = bmp.info.biBitCount;
    if (bmp.info.biCompression != BI_RGB) return fail(ctx, IMG_STATUS_BAD_PARAMETERS);
    if (!table_and_rows_present(ctx, bmp) || !rows_in_file(ctx, bmp)) return false;
    uint32_t width = (uint32_t)bmp.info.biWidth, height = (uint32_t)bmp.info.biHeight;
    uint64_t dstStride = ((uint64_t)width + 3) & ~(uint64_t)3;
    if (dstStride * height > FITS_32) return fail(ctx, IMG_STATUS_BAD_PARAMETERS);
    fill_header(ctx, bmp, 8);
    if (!allocate_record_pixels(ctx)) return false;
    copy_palette(ctx, bits == 1 ? 2 : 16, &bmp);
    const uint8_t* rows = bytes_at(&bmp.file, (size_t)bmp.dataOffset, (size_t)bmp.srcRows);
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* src = rows + y * bmp.srcStride;
        uint8_t* dst = ctx->image->pixels + y * dstStride;
        if (bits == 1) {
            for (uint32_t x = 0; x < width; ++x) dst[x] = (src[x >> 3] >> (7 - (x & 7))) & 1;
        } else {
            for (uint32_t x = 0; x < width; ++x) dst[x] = (x & 1) ? src[x >> 1] & 0x0F : src[x >> 1] >> 4;
        }
    }
    return true;
}

uint32_t bit_length(uint32_t v) {
    uint32_t n = 0;
    while (v) {
        ++n;
        v >>= 1;
    }
    return n ? n : 1;  // an empty mask still counts as one bit
}

uint32_t shift_right(uint32_t v, uint32_t n) { return n >= 32 ? 0 : v >> n; }

// 16 and 32 bits: each channel scaled from its mask width to 0..255.
bool convert_masked(DecoderContext* ctx, BmpLayout& bmp) {
    uint16_t bits = bmp.info.biBitCount;
    uint32_t red, green, blue;
    if (bmp.info.biCompression == BI_RGB) {
        red = bits == 16 ? 0x7C00 : 0xFF0000;
        green = bits == 16 ? 0x03E0 : 0x00FF00;
        blue = bits == 16 ? 0x001F : 0x0000FF;
    } else if (bmp.info.biCompression == BI_BITFIELDS) {
        red = u32_le_at(&bmp.file, INFO_END);
        green = u32_le_at(&bmp.file, INFO_END + 4);
        blue = u32_le_at(&bmp.file, INFO_END + 8);
        if (bmp.file.overrun) return fail(ctx, IMG_STATUS_SHORT_DATA);
    } else {
        return fail(ctx, IMG_STATUS_BAD_PARAMETERS);
    }
    uint32_t width = (uint32_t)bmp.info.biWidth, height = (uint32_t)bmp.info.biHeight;
    uint64_t dstStride = (3 * (uint64_t)width + 3) & ~(uint64_t)3;
    if (dstStride * height > FITS_32) return fail(ctx, IMG_STATUS_BAD_PARAMETERS);

    // Blue is taken to sit lowest, green above it and red above green.
    uint32_t b = bit_length(blue);
    uint32_t g = bit_length(shift_right(green, b));
    uint32_t r = bit_length(shift_right(red, b + g));
    if (b == 32 || g == 32 || r == 32) return fail(ctx, IMG_STATUS_SHORT_DATA);
    if (!rows_in_file(ctx, bmp)) return false;

    fill_header(ctx, bmp, 24);
    if (!allocate_record_pixels(ctx)) return false;
    uint32_t blueMax = (1u << b) - 1, greenMax = (1u << g) - 1, redMax = (1u << r) - 1;
    const uint8_t* rows = bytes_at(&bmp.file, (size_t)bmp.dataOffset, (size_t)bmp.srcRows);
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* src = rows + y * bmp.srcStride;
        uint8_t* dst = ctx->image->pixels + y * dstStride;
        for (uint32_t x = 0; x < width; ++x) {
            uint32_t v = bits == 16 ? load_u16_le(src + 2 * x) : load_u32_le(src + 4 * x);
            dst[3 * x] = (uint8_t)((v & blue) * 255u / blueMax);
            dst[3 * x + 1] = (uint8_t)(shift_right(v & green, b) * 255u / greenMax);
            dst[3 * x + 2] = (uint8_t)(shift_right(v & red, b + g) * 255u / redMax);
        }
    }
    return true;
}

// The data offset and the 40-byte info header; false when the file is too
// short to hold them.
bool read_info_header(BmpLayout* bmp) {
    ByteReader* r = &bmp->file;
    bmp->dataOffset = u32_le_at(r, 10);
    BITMAPINFOHEADER* info = &bmp->info;
    seek_to(r, FILE_HEADER_SIZE);
    info->biSize = take_u32_le(r);
    info->biWidth = (int32_t)take_u32_le(r);
    info->biHeight = (int32_t)take_u32_le(r);
    info->biPlanes = take_u16_le(r);
    info->biBitCount = take_u16_le(r);
    info->biCompression = take_u32_le(r);
    info->biSizeImage = take_u32_le(r);
    info->biXPelsPerMeter = (int32_t)take_u32_le(r);
    info->biYPelsPerMeter = (int32_t)take_u32_le(r);
    info->biClrUsed = take_u32_le(r);
    info->biClrImportant = take_u32_le(r);
    return !r->overrun;
}

}  // namespace

ImageRecord* decode_bmp_body(DecoderContext* ctx) {
    BmpLayout bmp = {};
    bmp.file = file_reader(ctx);
    bmp.fileSize = bmp.file.size;
    if (!read_info_header(&bmp) || bmp.dataOffset > bmp.fileSize) return refuse(ctx, IMG_STATUS_SHORT_DATA);
    bmp.tableOffset = colour_table_offset(bmp.info);
    // A negative height marks a top-down file, which is not supported.
    if (bmp.info.biWidth < 1 || bmp.info.biHeight < 1) return refuse(ctx, IMG_STATUS_BAD_PARAMETERS);
    // Its rows must be in the file: the data fill any size that passes.
    uint64_t area = (uint64_t)bmp.info.biWidth * (uint32_t)bmp.info.biHeight;
    if (!claimed_size_allowed(ctx, (uint32_t)bmp.info.biWidth, (uint32_t)bmp.info.biHeight, area)) return nullptr;
    ctx->image->sourceBitCount = bmp.info.biBitCount;
    bmp.tableBytes = colour_table_bytes(bmp.info);
    bmp.srcStride = source_stride((uint32_t)bmp.info.biWidth, bmp.info.biBitCount);
    bmp.srcRows = bmp.srcStride * (uint32_t)bmp.info.biHeight;

    bool decoded;
    switch (bmp.info.biBitCount) {
        case 1:
        case 4: decoded = widen_rows(ctx, bmp); break;
        case 8:
        case 24: decoded = copy_rows(ctx, bmp); break;
        case 16:
        case 32: decoded = convert_masked(ctx, bmp); break;
        default: decoded = fail(ctx, IMG_STATUS_BAD_PARAMETERS); break;
    }
    if (!decoded) return nullptr;
    ctx->image->sourceFormat = FMT_BMP;
    return ctx->image;
}
