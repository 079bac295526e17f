/*
 * Compresses raw sample rows into a JPEG in memory and decodes a JPEG with the same library, so a
 * test has both an input and pixels to compare with. The one-call read runs the two-step form:
 * start settles the output size, rows of that size are allocated, and finish fills them and
 * destroys the decompressor. Both directions use the library's standard error handler, which exits
 * the process on a fatal error.
 */
#include "support/jpeg_test_support.h"
#include <stdlib.h>

std::vector<uint8_t> write_jpeg(const std::vector<uint8_t>& samples, int width, int height, J_COLOR_SPACE inputSpace,
                                int components, const JpegWriteOptions& options) {
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = (JDIMENSION)width;
    info.image_height = (JDIMENSION)height;
    info.input_components = components;
    info.in_color_space = inputSpace;
    jpeg_set_defaults(&info);
    // Comes before the sampling factors and the progression script, because it resets the factors
    // and the script depends on the stored colour space.
    if (options.storedAs != JCS_UNKNOWN) jpeg_set_colorspace(&info, options.storedAs);
    jpeg_set_quality(&info, options.quality, TRUE);
    if (options.lumaAcross) info.comp_info[0].h_samp_factor = options.lumaAcross;
    if (options.lumaDown) info.comp_info[0].v_samp_factor = options.lumaDown;
    if (options.progressive) jpeg_simple_progression(&info);
    info.restart_interval = options.restartInterval;
    info.density_unit = options.densityUnit;
    info.X_density = options.xDensity;
    info.Y_density = options.yDensity;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = (JSAMPROW)&samples[(size_t)info.next_scanline * width * components];
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // The malloc'd buffer has its final address and size only after jpeg_finish_compress, and
    // destroying the compressor does not free it.
    std::vector<uint8_t> file(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    free(buffer);
    return file;
}

void start_jpeg_reference(JpegReferenceDecoder* decoder, const std::vector<uint8_t>& file, J_COLOR_SPACE outputSpace,
                          unsigned scaleEighths) {
    jpeg_decompress_struct* info = &decoder->info;
    info->err = jpeg_std_error(&decoder->error);
    jpeg_create_decompress(info);
    // The bytes are not copied, so file must outlive the matching finish_jpeg_reference call.
    jpeg_mem_src(info, file.data(), (unsigned long)file.size());
    jpeg_read_header(info, TRUE);
    // jpeg_read_header fills these fields with defaults, so they are set after it. With
    // scaleEighths 4, a width of 17 comes out as 9, rounded up.
    info->out_color_space = outputSpace;
    info->scale_num = scaleEighths;
    info->scale_denom = 8;
    jpeg_start_decompress(info);
}

void finish_jpeg_reference(JpegReferenceDecoder* decoder, uint8_t* rows, size_t stride) {
    jpeg_decompress_struct* info = &decoder->info;
    while (info->output_scanline < info->output_height) {
        JSAMPROW row = rows + info->output_scanline * stride;
        jpeg_read_scanlines(info, &row, 1);
    }
    jpeg_finish_decompress(info);
    jpeg_destroy_decompress(info);
}

JpegReference read_jpeg_reference(const std::vector<uint8_t>& file, J_COLOR_SPACE outputSpace,
                                  unsigned scaleEighths) {
    JpegReferenceDecoder decoder;
    start_jpeg_reference(&decoder, file, outputSpace, scaleEighths);
    JpegReference reference;
    reference.width = (int)decoder.info.output_width;
    reference.height = (int)decoder.info.output_height;
    reference.components = decoder.info.output_components;
    size_t rowBytes = (size_t)reference.width * reference.components;
    reference.rows.resize(rowBytes * reference.height);
    finish_jpeg_reference(&decoder, reference.rows.data(), rowBytes);
    return reference;
}

std::vector<uint8_t> photo_like_samples(int width, int height, int components, uint32_t seed) {
    std::vector<uint8_t> samples((size_t)width * height * components);
    uint32_t state = seed;
    size_t i = 0;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            for (int c = 0; c < components; c++) {
                state = state * 1664525u + 1013904223u;
                // The top four bits, 0 to 15, become noise from -8 to 7.
                int noise = (int)(state >> 28) - 8;
                // Averages a ramp across and a ramp down, with slopes that differ by component.
                // With width 99, x 50, y 0 and c 0 it is 50 * 255 / 100 = 127, halved to 63;
                // towards the far corner it passes 255, hence the clamp.
                int smooth = (x * (c + 1) * 255 / (width + 1) + y * (3 - c % 3) * 255 / (height + 1)) / 2;
                int value = smooth + noise;
                samples[i++] = (uint8_t)(value < 0 ? 0 : value > 255 ? 255 : value);
            }
    return samples;
}
