/*
 * Lays out an uncompressed bitmap and hands its bytes to a callback, so it needs no file itself.
 * bmp_writer_setup must run first: it derives the sizes that bmp_headers encodes and
 * write_bmp_parts uses as the pixel byte count. An imageSize of 0 is how setup reports a picture
 * that is empty, of another depth or too large.
 */
#include "image/bmp_writer.h"
#include <string.h>
#include "image/image_record.h"

void bmp_writer_setup(BmpWriter* writer, int32_t width, int32_t height, uint32_t bitCount, int32_t xPelsPerMeter,
                      int32_t yPelsPerMeter) {
    *writer = {};
    writer->status = IMG_STATUS_OK;
    writer->width = width < 0 ? 0 : width;
    writer->height = height < 0 ? 0 : height;
    writer->bitCount = bitCount;
    writer->xPelsPerMeter = xPelsPerMeter;
    writer->yPelsPerMeter = yPelsPerMeter;
    // Rows are padded to 4 bytes: 5 pixels at 24 bits take 15 bytes and a stride of 16. The
    // products are formed in 64 bits, where even the largest width and height cannot overflow
    // before the range check.
    uint64_t rowBytes = bitCount == 24 ? 3 * (uint64_t)writer->width : bitCount == 8 ? (uint64_t)writer->width : 0;
    uint64_t stride = (rowBytes + 3) & ~(uint64_t)3;
    uint64_t colourBytes = bitCount == 8 ? BMP_PALETTE_SIZE : 0;
    uint64_t imageSize = stride * (uint64_t)writer->height;
    writer->rowBytes = rowBytes > 0xFFFFFFFFu ? 0 : (uint32_t)rowBytes;
    writer->stride = stride > 0xFFFFFFFFu ? 0 : (uint32_t)stride;
    // The file size field must hold headers, colour table and pixels.
    bool fits = BMP_HEADERS_SIZE + colourBytes + imageSize <= 0xFFFFFFFFu;
    writer->imageSize = fits ? (uint32_t)imageSize : 0;
}

static void put_u16(uint8_t* p, uint32_t v) {
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}

static void put_u32(uint8_t* p, uint32_t v) {
    put_u16(p, v);
    put_u16(p + 2, v >> 16);
}

void bmp_headers(const BmpWriter* writer, uint8_t out[BMP_HEADERS_SIZE]) {
    uint32_t colours = writer->bitCount == 8 ? 256 : 0;
    uint32_t offBits = BMP_HEADERS_SIZE + 4 * colours;
    // Fields not set below stay 0, among them the compression, where 0 means BI_RGB.
    memset(out, 0, BMP_HEADERS_SIZE);
    out[0] = 'B';
    out[1] = 'M';
    put_u32(out + 2, offBits + writer->imageSize);
    put_u32(out + 10, offBits);
    put_u32(out + 14, 40);
    put_u32(out + 18, (uint32_t)writer->width);
    // A positive height marks the rows as bottom-up.
    put_u32(out + 22, (uint32_t)writer->height);
    put_u16(out + 26, 1);
    put_u16(out + 28, writer->bitCount);
    put_u32(out + 38, (uint32_t)writer->xPelsPerMeter);
    put_u32(out + 42, (uint32_t)writer->yPelsPerMeter);
    put_u32(out + 46, colours);
}

bool write_bmp_parts(const BmpWriter* writer, const RGBQUAD* palette, const uint8_t* pixels, BmpWriteFunction write,
                     void* sink) {
    uint8_t headers[BMP_HEADERS_SIZE];
    bmp_headers(writer, headers);
    if (!write(sink, headers, 14) || !write(sink, headers + 14, 40)) return false;
    if (writer->bitCount == 8) {
        uint8_t table[BMP_PALETTE_SIZE];
        for (int i = 0; i < 256; ++i) {
            table[4 * i] = palette[i].rgbBlue;
            table[4 * i + 1] = palette[i].rgbGreen;
            table[4 * i + 2] = palette[i].rgbRed;
            table[4 * i + 3] = 0;
        }
        if (!write(sink, table, BMP_PALETTE_SIZE)) return false;
    }
    // The caller's buffer must hold stride x height bytes, row padding included.
    return write(sink, pixels, writer->imageSize);
}
