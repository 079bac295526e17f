// decode: decodes an image file with Dorvex's built-in decoders, as the loader
// does (format by signature, transparency composited onto the file's
// background or white), prints what came out and optionally writes it as a
// BMP file. For checking Dorvex's decoders against other decoders.
//
//   decode FILE [OUT.bmp]
//
// Prints one line:
//   format=PNG width=W height=H bits=24 source_bits=32 hash=XXXXXXXXXXXXXXXX
// bits is the record's bit count (8 or 24), source_bits the file's own. hash is
// FNV-1a 64 over the pixels as red, green, blue bytes, top row first, left to
// right, no padding, 8-bit pixels through their palette: the same hash as of
// any other decoder's top-down RGB rows of the same picture (for example
// Pillow's Image.convert("RGB").tobytes()).
// Exit code 0: decoded (and written); 1: bad arguments; 2: the file cannot be
// read; 3: not decoded (format and status printed); 4: the BMP cannot be written.
#include <stdio.h>
#include <vector>
#include "image/bmp_writer.h"
#include "image/decode_file.h"

namespace {

const char* format_name(ImageFormat format) {
    switch (format) {
        case FMT_BMP: return "BMP";
        case FMT_PNG: return "PNG";
        case FMT_JPEG: return "JPEG";
        case FMT_TIFF: return "TIFF";
        case FMT_GIF: return "GIF";
        case FMT_UNREADABLE: return "UNREADABLE";
        default: return "OTHER";
    }
}

bool read_whole_file(const char* path, std::vector<uint8_t>* bytes) {
    FILE* file = fopen(path, "rb");
    if (!file) return false;
    uint8_t chunk[65536];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, file)) > 0) bytes->insert(bytes->end(), chunk, chunk + n);
    bool complete = !ferror(file);
    fclose(file);
    return complete;
}

bool write_to_file(void* sink, const void* data, uint32_t n) { return fwrite(data, 1, n, (FILE*)sink) == n; }

// The record as a BMP file (24 bits, or 8 bits with its palette); a file that
// cannot be written in full is removed.
bool write_record_as_bmp(const ImageRecord* record, const char* path) {
    const BITMAPINFOHEADER& h = record->header;
    BmpWriter writer;
    bmp_writer_setup(&writer, h.biWidth, h.biHeight, h.biBitCount, h.biXPelsPerMeter, h.biYPelsPerMeter);
    if (!writer.imageSize) return false;
    FILE* file = fopen(path, "wb");
    if (!file) return false;
    bool written = write_bmp_parts(&writer, record->palette, record->pixels, write_to_file, file);
    written = fclose(file) == 0 && written;
    if (!written) remove(path);
    return written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        fprintf(stderr, "usage: decode FILE [OUT.bmp]\n");
        return 1;
    }
    std::vector<uint8_t> bytes;
    if (!read_whole_file(argv[1], &bytes)) {
        fprintf(stderr, "decode: cannot read %s\n", argv[1]);
        return 2;
    }
    ImageFormat format;
    uint32_t status;
    ImageRecord* record = decode_image_bytes(bytes.data(), bytes.size(), &format, &status);
    if (!record) {
        printf("format=%s status=%u\n", format_name(format), status);
        return 3;
    }
    const BITMAPINFOHEADER& h = record->header;
    printf("format=%s width=%d height=%d bits=%u source_bits=%u hash=%016llx\n", format_name(format), (int)h.biWidth,
           (int)h.biHeight, (unsigned)h.biBitCount, record->sourceBitCount,
           (unsigned long long)image_pixel_hash(record));
    int result = 0;
    if (argc == 3 && !write_record_as_bmp(record, argv[2])) {
        fprintf(stderr, "decode: cannot write %s\n", argv[2]);
        result = 4;
    }
    release_decoded_image(record);
    return result;
}
