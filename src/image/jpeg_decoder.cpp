// JPEG decoding through libjpeg-turbo's standard decompression interface. The
// library reads straight from the mapped file; its scanlines become bottom-up
// DIB rows: gray as 8-bit with a gray ramp, colour as 24-bit blue, green, red,
// and four-component (CMYK/YCCK) images multiplied by their key channel.
//
// Fatal library errors return here with longjmp, so nothing between the
// setjmp and the library calls may own a C++ object with a destructor: every
// piece of state is a plain structure or lives in the record.
#include "image/jpeg_decoder.h"
#include "image/exif.h"
#include "image/jpeg_block_means.h"
#include <setjmp.h>
#include <stdio.h>
#include <string.h>
#include <jpeglib.h>
#include "base/heap.h"

namespace {

struct JpegErrorManager {
    jpeg_error_mgr library;
    jmp_buf recovery;
};

struct JpegDecoder {
    jpeg_decompress_struct info;
    JpegErrorManager error;
    jpeg_source_mgr source;
};

// The library requires its error exit not to return.
void return_to_decoder(j_common_ptr info) { longjmp(((JpegErrorManager*)info->err)->recovery, 1); }

// A file that runs out ends as if it were complete: the library gets an
// end-of-image marker and fills the missing rows itself.
const JOCTET endOfImage[2] = {0xFF, JPEG_EOI};

void source_nothing_to_do(j_decompress_ptr) {}

boolean source_fill_input_buffer(j_decompress_ptr info) {
    info->src->next_input_byte = endOfImage;
    info->src->bytes_in_buffer = sizeof endOfImage;
    return TRUE;
}

void source_skip_input_data(j_decompress_ptr info, long count) {
    if (count <= 0) return;
    jpeg_source_mgr* source = info->src;
    size_t skip = (size_t)count < source->bytes_in_buffer ? (size_t)count : source->bytes_in_buffer;
    source->next_input_byte += skip;
    source->bytes_in_buffer -= skip;
}

void install_mapped_source(JpegDecoder* decoder, const DecoderContext* ctx) {
    jpeg_source_mgr* source = &decoder->source;
    source->next_input_byte = ctx->base;
    source->bytes_in_buffer = (size_t)(ctx->end - ctx->base);
    source->init_source = source_nothing_to_do;
    source->fill_input_buffer = source_fill_input_buffer;
    source->skip_input_data = source_skip_input_data;
    source->resync_to_restart = jpeg_resync_to_restart;
    source->term_source = source_nothing_to_do;
    decoder->info.src = source;
}

int32_t density_to_pixels_per_metre(uint8_t unit, uint16_t density) {
    if (unit == 1) return (int32_t)(density / 0.0254 + 0.5);
    if (unit == 2) return (int32_t)density * 100;
    return 0;
}

// Gray and colour scanlines already have the DIB's byte layout, so the library
// writes them straight into their rows.
bool read_rows_in_place(j_decompress_ptr info, uint8_t* pixels, uint32_t stride) {
    while (info->output_scanline < info->output_height) {
        JSAMPROW row = pixels + (size_t)(info->output_height - 1 - info->output_scanline) * stride;
        if (jpeg_read_scanlines(info, &row, 1) != 1) return false;
    }
    return true;
}

// Four components: red = C x K / 255, green = M x K / 255, blue = Y x K / 255,
// with the inverted values Adobe's encoders store (K 255 = no black ink).
bool read_rows_with_key(j_decompress_ptr info, uint8_t* pixels, uint32_t stride) {
    uint8_t key[256][256];  // 64 KiB
    for (int i = 0; i < 256; i++)
        for (int j = 0; j < 256; j++) key[i][j] = (uint8_t)(i * j / 255);

    JSAMPARRAY sample = (*info->mem->alloc_sarray)((j_common_ptr)info, JPOOL_IMAGE, info->output_width * 4, 1);
    while (info->output_scanline < info->output_height) {
        uint8_t* out = pixels + (size_t)(info->output_height - 1 - info->output_scanline) * stride;
        if (jpeg_read_scanlines(info, sample, 1) != 1) return false;
        const uint8_t* in = sample[0];
        for (JDIMENSION x = 0; x < info->output_width; x++, in += 4, out += 3) {
            const uint8_t* k = key[in[3]];
            out[0] = k[in[2]];
            out[1] = k[in[1]];
            out[2] = k[in[0]];
        }
    }
    return true;
}

void set_gray_ramp(RGBQUAD* palette) {
    for (int i = 0; i < 256; i++) {
        palette[i].rgbBlue = palette[i].rgbGreen = palette[i].rgbRed = (uint8_t)i;
        palette[i].rgbReserved = 0;
    }
}

// What every decoded record gets besides its pixels: the gray ramp of an
// 8-bit one, the density, the source's description.
void finish_record(j_decompress_ptr info, ImageRecord* record) {
    if (record->header.biBitCount == 8) set_gray_ramp(record->palette);
    record->header.biXPelsPerMeter = density_to_pixels_per_metre(info->density_unit, info->X_density);
    record->header.biYPelsPerMeter = density_to_pixels_per_metre(info->density_unit, info->Y_density);
    record->sourceBitCount = record->header.biBitCount;
    record->sourceFormat = FMT_JPEG;
}

// The orientation of the first Exif block among the APP1 segments the
// library kept.
uint32_t saved_exif_orientation(j_decompress_ptr info) {
    for (jpeg_saved_marker_ptr m = info->marker_list; m; m = m->next)
        if (m->marker == JPEG_APP0 + 1 && is_exif_segment(m->data, m->data_length))
            return exif_orientation(m->data, m->data_length);
    return ORIENTATION_AS_STORED;
}

// Runs with the recovery point set; a library error leaves it by longjmp.
// Returns false for the failures the decoder itself detects.
bool decode_image(JpegDecoderContext* ctx, JpegDecoder* decoder) {
    j_decompress_ptr info = &decoder->info;
    ImageRecord* record = ctx->image;
    install_mapped_source(decoder, ctx);
    jpeg_save_markers(info, JPEG_APP0 + 1, 0xFFFF);
    if (jpeg_read_header(info, TRUE) != JPEG_HEADER_OK) return false;
    ctx->imageWidth = info->image_width;
    ctx->imageHeight = info->image_height;
    ctx->orientation = saved_exif_orientation(info);
    bool turned = orientation_swaps_axes(ctx->orientation);
    // The rule, like the cover, speaks of the picture as it is shown.
    if (ctx->coverRule)
        ctx->coverRule->cover(ctx->coverRule->context, turned ? info->image_height : info->image_width,
                              turned ? info->image_width : info->image_height, &ctx->coverWidth, &ctx->coverHeight);
    // Every 8 x 8 block takes at least one bit of Huffman-coded data.
    if (!data_can_fill(ctx, (uint64_t)info->image_width * info->image_height, file_bytes(ctx) * 512)) return false;
    info->scale_num =
        jpeg_scale_eighths(info->image_width, info->image_height, turned ? ctx->coverHeight : ctx->coverWidth,
                           turned ? ctx->coverWidth : ctx->coverHeight);
    info->scale_denom = 8;
    // The bitmap limit is the decoded size's, checked before the library allocates for it.
    uint64_t m = info->scale_num;
    if (!bitmap_size_allowed((uint32_t)((info->image_width * m + 7) / 8), (uint32_t)((info->image_height * m + 7) / 8))) {
        ctx->status = IMG_STATUS_TOO_LARGE;
        return false;
    }
    if (info->scale_num == 1 && decode_block_means(ctx, info)) {
        finish_record(info, record);
        return true;
    }
    // Gray stays one component and CMYK/YCCK four; what would come as RGB comes as BGR.
    if (info->out_color_space == JCS_RGB) info->out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(info);

    uint32_t width = info->output_width, height = info->output_height;
    int components = info->output_components;
    if (width == 0 || height == 0 || (components != 1 && components != 3 && components != 4)) {
        ctx->status = IMG_STATUS_BAD_PARAMETERS;
        return false;
    }
    uint16_t bitCount = components == 1 ? 8 : 24;
    init_record_header(record, (int32_t)width, (int32_t)height, bitCount, 0, 0);
    if (!allocate_record_pixels(ctx)) return false;
    uint32_t stride = dib_stride(width, bitCount);

    bool read = components == 4 ? read_rows_with_key(info, record->pixels, stride)
                                : read_rows_in_place(info, record->pixels, stride);
    if (!read) return false;
    jpeg_finish_decompress(info);
    finish_record(info, record);
    return true;
}

}  // namespace

uint32_t jpeg_scale_eighths(uint32_t width, uint32_t height, uint32_t coverWidth, uint32_t coverHeight) {
    if (coverWidth == 0 && coverHeight == 0) return 8;
    uint64_t needWidth = width < coverWidth ? width : coverWidth;
    uint64_t needHeight = height < coverHeight ? height : coverHeight;
    for (uint32_t m = 1; m <= 4; ++m)
        if (((uint64_t)width * m + 7) / 8 >= needWidth && ((uint64_t)height * m + 7) / 8 >= needHeight) return m;
    return 8;
}

ImageRecord* decode_jpeg_body(JpegDecoderContext* ctx) {
    ctx->status = IMG_STATUS_OK;
    // Zeroed so that destroying works even when creation itself failed.
    JpegDecoder decoder;
    memset(&decoder, 0, sizeof decoder);
    decoder.info.err = jpeg_std_error(&decoder.error.library);
    decoder.error.library.error_exit = return_to_decoder;

    volatile bool decoded = false;
    if (setjmp(decoder.error.recovery) == 0) {
        jpeg_create_decompress(&decoder.info);
        decoded = decode_image(ctx, &decoder);
    }
    jpeg_destroy_decompress(&decoder.info);
    if (decoded) return ctx->image;
    pixels_free(ctx->image->pixels);
    ctx->image->pixels = nullptr;
    return nullptr;
}
