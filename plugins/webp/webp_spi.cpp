// webp.spi: a Susie import filter for WebP pictures, built on libwebp (the
// interface: ../common/susie_plugin.h).
//
// WebP pictures come out as 24-bit DIBs: lossy and lossless pictures as they
// are, pictures with alpha composited onto white, and an animation as its
// first frame on the canvas.
#include "susie_plugin.h"
#include <windows.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <webp/decode.h>
#include <webp/demux.h>

SUSIE_EXPORT int WINAPI GetPluginInfo(int number, char* buffer, int size) {
    char about[64];
    int version = WebPGetDecoderVersion();
    snprintf(about, sizeof about, "WebP plug-in for Dorvex (libwebp %d.%d.%d)", version >> 16, version >> 8 & 0xFF,
             version & 0xFF);
    const char* texts[] = {"00IN", about, "*.webp", "WebP picture"};
    return copy_plugin_info(texts, 4, number, buffer, size);
}

static bool is_webp(const uint8_t* bytes, size_t size) {
    return size >= 12 && memcmp(bytes, "RIFF", 4) == 0 && memcmp(bytes + 8, "WEBP", 4) == 0;
}

// The host hands over the file's first 2 KiB.
SUSIE_EXPORT int WINAPI IsSupported(const char* path, void* header) {
    return header && is_webp((const uint8_t*)header, 2048);
}

// The picture's bytes: in memory already, or read from the file (at most
// limit bytes from the offset on).
struct Source {
    const uint8_t* data;
    size_t size;
    uint8_t* owned;  // the bytes read from the file, freed with free_source
};

static void free_source(Source* source) {
    if (source->owned) HeapFree(GetProcessHeap(), 0, source->owned);
    *source = Source{};
}

static int open_source(const char* where, LONG_PTR offsetOrSize, unsigned flag, size_t limit, Source* source) {
    *source = Source{};
    if ((flag & SOURCE_KIND) == SOURCE_MEMORY) {
        if (!where || offsetOrSize <= 0) return SPI_READ_ERROR;
        source->data = (const uint8_t*)where;
        source->size = (size_t)offsetOrSize;
        return SPI_OK;
    }
    if ((flag & SOURCE_KIND) != SOURCE_FILE || offsetOrSize < 0) return SPI_NOT_IMPLEMENTED;
    HANDLE file = CreateFileA(where, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return SPI_READ_ERROR;
    LARGE_INTEGER size, offset;
    offset.QuadPart = offsetOrSize;
    int result = SPI_READ_ERROR;
    if (GetFileSizeEx(file, &size) && size.QuadPart > offset.QuadPart &&
        SetFilePointerEx(file, offset, nullptr, FILE_BEGIN)) {
        uint64_t left = (uint64_t)(size.QuadPart - offset.QuadPart);
        DWORD wanted = (DWORD)(left < limit ? left : limit), got = 0;
        source->owned = (uint8_t*)HeapAlloc(GetProcessHeap(), 0, wanted);
        if (!source->owned) {
            result = SPI_NO_MEMORY;
        } else if (ReadFile(file, source->owned, wanted, &got, nullptr) && got == wanted) {
            source->data = source->owned;
            source->size = wanted;
            result = SPI_OK;
        }
    }
    CloseHandle(file);
    if (result != SPI_OK) free_source(source);
    return result;
}

// WebP keeps its dimensions in the first chunk: a few KiB give them unless
// metadata comes first, and then the whole file is read.
enum { HEADER_READ = 4096, WHOLE_FILE = 0xFFFFFFFF };

static int read_features(const char* where, LONG_PTR offsetOrSize, unsigned flag, size_t limit, Source* source,
                         WebPBitstreamFeatures* features) {
    int result = open_source(where, offsetOrSize, flag, limit, source);
    if (result != SPI_OK) return result;
    if (!is_webp(source->data, source->size))
        result = SPI_UNKNOWN_FORMAT;
    else if (WebPGetFeatures(source->data, source->size, features) != VP8_STATUS_OK)
        result = SPI_BROKEN_DATA;
    if (result != SPI_OK) free_source(source);
    return result;
}

SUSIE_EXPORT int WINAPI GetPictureInfo(const char* where, LONG_PTR offsetOrSize, unsigned flag, PictureInfo* info) {
    if (!info) return SPI_NOT_IMPLEMENTED;
    Source source;
    WebPBitstreamFeatures features;
    int result = read_features(where, offsetOrSize, flag, HEADER_READ, &source, &features);
    if (result == SPI_BROKEN_DATA && (flag & SOURCE_KIND) == SOURCE_FILE)
        result = read_features(where, offsetOrSize, flag, WHOLE_FILE, &source, &features);
    if (result != SPI_OK) return result;
    free_source(&source);
    memset(info, 0, sizeof *info);
    info->width = features.width;
    info->height = features.height;
    info->colourDepth = features.has_alpha ? 32 : 24;
    return SPI_OK;
}

static uint8_t over_white(uint8_t colour, uint8_t alpha) {
    return (uint8_t)((colour * alpha + 255 * (255 - alpha) + 127) / 255);
}

// Blue, green, red and alpha rows, top row first, into bottom-up 24-bit rows.
static void composite_onto_white(const uint8_t* bgra, int width, int height, uint8_t* rows, uint32_t stride) {
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = bgra + (size_t)y * width * 4;
        uint8_t* out = rows + (size_t)(height - 1 - y) * stride;
        for (int x = 0; x < width; ++x, in += 4, out += 3) {
            out[0] = over_white(in[0], in[3]);
            out[1] = over_white(in[1], in[3]);
            out[2] = over_white(in[2], in[3]);
        }
    }
}

// The first frame of an animation, as it shows on the canvas.
static bool decode_first_frame(const Source* source, int width, int height, uint8_t* rows, uint32_t stride) {
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options)) return false;
    options.color_mode = MODE_BGRA;
    WebPData data = {source->data, source->size};
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    if (!decoder) return false;
    WebPAnimInfo info;
    uint8_t* canvas = nullptr;
    int timestamp = 0;
    bool decoded = WebPAnimDecoderGetInfo(decoder, &info) && (int)info.canvas_width == width &&
                   (int)info.canvas_height == height && WebPAnimDecoderGetNext(decoder, &canvas, &timestamp);
    if (decoded) composite_onto_white(canvas, width, height, rows, stride);
    WebPAnimDecoderDelete(decoder);
    return decoded;
}

// A still picture: without alpha libwebp writes the bottom-up rows itself.
static bool decode_still(const Source* source, bool alpha, int width, int height, uint8_t* rows, uint32_t stride) {
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) return false;
    uint8_t* bgra = nullptr;
    config.output.is_external_memory = 1;
    if (alpha) {
        size_t size = (size_t)width * height * 4;
        bgra = (uint8_t*)HeapAlloc(GetProcessHeap(), 0, size);
        if (!bgra) return false;
        config.output.colorspace = MODE_BGRA;
        config.output.u.RGBA = {bgra, width * 4, size};
    } else {
        config.options.flip = 1;
        config.output.colorspace = MODE_BGR;
        config.output.u.RGBA = {rows, (int)stride, (size_t)stride * height};
    }
    bool decoded = WebPDecode(source->data, source->size, &config) == VP8_STATUS_OK;
    if (decoded && alpha) composite_onto_white(bgra, width, height, rows, stride);
    WebPFreeDecBuffer(&config.output);
    if (bgra) HeapFree(GetProcessHeap(), 0, bgra);
    return decoded;
}

SUSIE_EXPORT int WINAPI GetPicture(const char* where, LONG_PTR offsetOrSize, unsigned flag, HLOCAL* info, HLOCAL* bits,
                                   ProgressCallback progress, LONG_PTR user) {
    if (!info || !bits) return SPI_NOT_IMPLEMENTED;
    Source source;
    WebPBitstreamFeatures features;
    int result = read_features(where, offsetOrSize, flag, WHOLE_FILE, &source, &features);
    if (result != SPI_OK) return result;
    // WebP pictures are at most 16383 pixels a side: the rows fit in 32 bits.
    int width = features.width, height = features.height;
    uint32_t stride = ((uint32_t)width * 3 + 3) & ~3u;
    HLOCAL header = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, sizeof(BITMAPINFOHEADER));
    HLOCAL pixels = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, (SIZE_T)stride * height);  // row padding zero
    result = header && pixels ? SPI_OK : SPI_NO_MEMORY;
    if (result == SPI_OK && progress && progress(0, height, user)) result = SPI_ABORTED;
    if (result == SPI_OK) {
        uint8_t* rows = (uint8_t*)LocalLock(pixels);
        bool decoded = features.has_animation ? decode_first_frame(&source, width, height, rows, stride)
                                              : decode_still(&source, features.has_alpha, width, height, rows, stride);
        LocalUnlock(pixels);
        result = decoded ? SPI_OK : SPI_BROKEN_DATA;
    }
    if (result == SPI_OK && progress && progress(height, height, user)) result = SPI_ABORTED;
    free_source(&source);
    return hand_over_picture(result, header, pixels, width, height, stride, info, bits);
}
