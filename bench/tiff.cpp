// TIFF decoding speed: Dorvex's decoder beside libtiff on the same 3840 x 2160
// RGB picture, LZW and Deflate, in the strips libtiff writes by default.
// libtiff's time is its strip decoding alone (TIFFReadEncodedStrip into one
// buffer of RGB rows), and also its RGBA reader for comparison; Dorvex's is
// the whole decode into a bottom-up BGR bitmap.
#include <algorithm>
#include <chrono>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <vector>
#include <tiffio.h>
#include "support/decode_in_memory.h"
#include "support/jpeg_test_support.h"

namespace {

// Times the decoding of TIFF files held in memory and prints one row of medians per compression
// case. For each case main has libtiff write a picture to a temporary file and loads its bytes
// into a vector, so disk access stays out of the timings. The libtiff side reads that vector
// through client callbacks that share a MemoryTiff position, with read_strips or read_rgba plugged
// in as the reader. The Dorvex side hands the same vector to decode_in_memory. A failed decode
// ends the program, so a printed row has no failed runs in it.
double milliseconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Takes a copy, so sorting leaves the caller's order alone. With 21 times it returns index 10,
// with ten on either side; with an even count it returns the upper of the two middle values.
double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

std::vector<uint8_t> write_picture(const std::vector<uint8_t>& rgb, uint32_t width, uint32_t height,
                                   uint16_t compression, uint16_t predictor) {
    // mkstemp overwrites the X's in place, so this has to be a writable array and not a pointer to
    // a literal.
    char path[] = "/tmp/dorvex-tiff-bench-XXXXXX";
    close(mkstemp(path));
    TIFF* tif = TIFFOpen(path, "w");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // The compression has to be set before the predictor, because libtiff knows the predictor tag
    // only once a codec that has it is chosen.
    TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
    if (predictor != PREDICTOR_NONE) TIFFSetField(tif, TIFFTAG_PREDICTOR, predictor);
    // The default strip size is worked out from the size of a row, so width, depth, samples and
    // planar layout must already be set.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
    for (uint32_t y = 0; y < height; y++) TIFFWriteScanline(tif, (void*)&rgb[(size_t)y * width * 3], y, 0);
    // Closing writes out the pending strip and the directory; before this the file on disk is not
    // a complete TIFF.
    TIFFClose(tif);
    std::vector<uint8_t> file;
    FILE* f = fopen(path, "rb");
    fseek(f, 0, SEEK_END);
    file.resize((size_t)ftell(f));
    fseek(f, 0, SEEK_SET);
    if (fread(file.data(), 1, file.size(), f) != file.size()) exit(1);
    fclose(f);
    unlink(path);
    return file;
}

// libtiff over the bytes in memory, mapped as it maps a file.
struct MemoryTiff {
    const std::vector<uint8_t>* bytes;
    toff_t pos;
};
// A read near the end is cut short: with 10 bytes and the position at 8, a request for 4 copies 2,
// moves to 10 and returns 2. A position past the end gives 0 bytes.
tsize_t memory_read(thandle_t h, tdata_t out, tsize_t n) {
    MemoryTiff* m = (MemoryTiff*)h;
    size_t left = m->pos < m->bytes->size() ? m->bytes->size() - (size_t)m->pos : 0;
    size_t count = (size_t)n < left ? (size_t)n : left;
    memcpy(out, m->bytes->data() + m->pos, count);
    m->pos += count;
    return (tsize_t)count;
}
tsize_t memory_write(thandle_t, tdata_t, tsize_t) { return 0; }
// The new position is not clamped here; memory_read copes with one past the end.
toff_t memory_seek(thandle_t h, toff_t offset, int whence) {
    MemoryTiff* m = (MemoryTiff*)h;
    m->pos = whence == SEEK_SET ? offset : whence == SEEK_CUR ? m->pos + offset : m->bytes->size() + offset;
    return m->pos;
}
// Nothing to release: the bytes belong to the caller and the MemoryTiff lives on its stack.
int memory_close(thandle_t) { return 0; }
toff_t memory_size(thandle_t h) { return ((MemoryTiff*)h)->bytes->size(); }
int memory_map(thandle_t h, tdata_t* base, toff_t* size) {
    MemoryTiff* m = (MemoryTiff*)h;
    *base = (tdata_t)m->bytes->data();
    *size = m->bytes->size();
    return 1;
}
void memory_unmap(thandle_t, tdata_t, toff_t) {}

TIFF* open_in_memory(MemoryTiff* m) {
    return TIFFClientOpen("bench", "rm", (thandle_t)m, memory_read, memory_write, memory_seek, memory_close,
                          memory_size, memory_map, memory_unmap);
}

// libtiff opened over the bytes, read(tif) returning the pixel buffer it
// filled, closed: the time of all three.
template <typename Read>
double decode_with_libtiff(const std::vector<uint8_t>& file, Read read) {
    auto start = std::chrono::steady_clock::now();
    // Must outlive the TIFF handle, which keeps a pointer to it until TIFFClose.
    MemoryTiff m = {&file, 0};
    TIFF* tif = open_in_memory(&m);
    void* pixels = read(tif);
    TIFFClose(tif);
    double elapsed = milliseconds_since(start);
    // Freed after the clock is read, as in decode_with_dorvex, so both sides count allocating the
    // pixels but not freeing them.
    pixels_free(pixels);
    return elapsed;
}

// Every strip decoded into one buffer of RGB rows.
void* read_strips(TIFF* tif) {
    tmsize_t stripSize = TIFFStripSize(tif);
    uint32_t strips = TIFFNumberOfStrips(tif);
    // Counts the last strip as full size although it may hold fewer rows, so each strip can start
    // at s * stripSize and the rows still follow one another without gaps.
    uint8_t* rows = (uint8_t*)pixels_alloc((size_t)stripSize * strips + 4);
    for (uint32_t s = 0; s < strips; s++)
        if (TIFFReadEncodedStrip(tif, s, rows + (size_t)s * stripSize, stripSize) < 0) exit(1);
    return rows;
}

// Needs four bytes a pixel, 33,177,600 for 3840 x 2160, since libtiff converts to packed RGBA. The
// final 0 asks it to carry on after a decoding error.
void* read_rgba(TIFF* tif) {
    uint32_t width = 0, height = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    uint32_t* raster = (uint32_t*)pixels_alloc((size_t)width * height * 4 + 4);
    if (!TIFFReadRGBAImage(tif, width, height, raster, 0)) exit(1);
    return raster;
}

double decode_with_dorvex(const std::vector<uint8_t>& file) {
    auto start = std::chrono::steady_clock::now();
    DecoderContext ctx = {};
    ImageRecord* record = decode_in_memory(&ctx, decode_tiff_body, file);
    double elapsed = milliseconds_since(start);
    if (!record) {
        fprintf(stderr, "Dorvex failed to decode the benchmark image: %u\n", ctx.status);
        exit(1);
    }
    free_decoded(record);
    return elapsed;
}

}  // namespace

int main(int argc, char** argv) {
    const uint32_t width = 3840, height = 2160;
    int runs = argc > 1 ? atoi(argv[1]) : 21;
    std::vector<uint8_t> rgb = photo_like_samples(width, height, 3, 12345);
    struct Case {
        const char* name;
        uint16_t compression, predictor;
    } cases[] = {
        {"LZW", COMPRESSION_LZW, PREDICTOR_NONE},
        {"Deflate", COMPRESSION_ADOBE_DEFLATE, PREDICTOR_NONE},
        {"LZW, predictor 2", COMPRESSION_LZW, PREDICTOR_HORIZONTAL},
        {"Deflate, predictor 2", COMPRESSION_ADOBE_DEFLATE, PREDICTOR_HORIZONTAL},
    };
    const char* version = TIFFGetVersion();  // "LIBTIFF, Version 4.5.0" and the copyright lines
    printf("TIFF %u x %u RGB 8-bit, %.*s, median of %d runs\n", width, height, (int)strcspn(version, "\n"), version,
           runs);
    printf("%-22s %10s %10s %12s %12s %8s %8s\n", "case", "bytes", "dorvex ms", "strips ms", "rgba ms", "/strips",
           "/rgba");
    for (const Case& c : cases) {
        std::vector<uint8_t> file = write_picture(rgb, width, height, c.compression, c.predictor);
        std::vector<double> ours, strips, rgba;
        decode_with_dorvex(file);  // warm-up
        decode_with_libtiff(file, read_strips);
        // The three decoders take turns within each run, so a slow spell of the machine falls on
        // all of them and not on one.
        for (int i = 0; i < runs; i++) {
            ours.push_back(decode_with_dorvex(file));
            strips.push_back(decode_with_libtiff(file, read_strips));
            rgba.push_back(decode_with_libtiff(file, read_rgba));
        }
        double o = median(ours), s = median(strips), r = median(rgba);
        // The last two columns are Dorvex's time over libtiff's: 10 ms against 20 ms prints 0.500,
        // so below 1 means Dorvex was faster.
        printf("%-22s %10zu %10.2f %12.2f %12.2f %8.3f %8.3f\n", c.name, file.size(), o, s, r, o / s, o / r);
    }
    return 0;
}
