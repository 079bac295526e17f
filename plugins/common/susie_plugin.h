// The Susie import-filter interface as a plug-in implements it.
//
// A Susie plug-in is a DLL with a few exported functions. The host (an image
// viewer such as Dorvex) asks GetPluginInfo what the plug-in is and which
// files it reads, IsSupported whether it reads a given file (from the file's
// first 2 KiB), GetPictureInfo for the picture's size, and GetPicture for the
// picture itself: a BITMAPINFOHEADER and bottom-up rows, each in local memory
// that the host frees. This is the 64-bit form of the interface: offsets,
// sizes and user values are pointer-sized, the picture-info block has natural
// alignment, and every text is ANSI.
#pragma once
#include <windows.h>
#include <stdint.h>
#include <string.h>

#define SUSIE_EXPORT extern "C" __declspec(dllexport)

// Results of the picture functions.
enum {
    SPI_OK = 0,
    SPI_NOT_IMPLEMENTED = -1,
    SPI_ABORTED = 1,  // the progress callback asked to stop
    SPI_UNKNOWN_FORMAT = 2,
    SPI_BROKEN_DATA = 3,
    SPI_NO_MEMORY = 4,
    SPI_READ_ERROR = 6,
};

// The low bits of a picture function's flag: the first argument names a file
// (the second is then the offset of the picture in it) or is the picture in
// memory (the second is then its size).
enum { SOURCE_KIND = 7, SOURCE_FILE = 0, SOURCE_MEMORY = 1 };

struct PictureInfo {
    int32_t left, top;
    int32_t width, height;
    uint16_t xDensity, yDensity;
    int16_t colourDepth;
    HLOCAL textInfo;
};

typedef int(WINAPI* ProgressCallback)(int done, int total, LONG_PTR user);

// GetPluginInfo's answer: text number of texts (0 the interface version,
// "00IN" for an import filter; 1 the plug-in's name; then pairs of a pattern
// list and its type name) copied into buffer, cut to size - 1 characters;
// its length, 0 when there is no such text.
inline int copy_plugin_info(const char* const* texts, int count, int number, char* buffer, int size) {
    if (number < 0 || number >= count || !buffer || size <= 0) return 0;
    int n = (int)strlen(texts[number]);
    if (n >= size) n = size - 1;
    memcpy(buffer, texts[number], n);
    buffer[n] = 0;
    return n;
}

// The end of GetPicture: on SPI_OK the header is filled for width x height
// 24-bit bottom-up rows of stride bytes and both handles go to the host;
// otherwise whatever was allocated is freed. The result is passed on.
inline int hand_over_picture(int result, HLOCAL header, HLOCAL pixels, int32_t width, int32_t height,
                             uint32_t stride, HLOCAL* info, HLOCAL* bits) {
    if (result != SPI_OK) {
        if (header) LocalFree(header);
        if (pixels) LocalFree(pixels);
        return result;
    }
    BITMAPINFOHEADER* h = (BITMAPINFOHEADER*)LocalLock(header);
    h->biSize = sizeof *h;
    h->biWidth = width;
    h->biHeight = height;
    h->biPlanes = 1;
    h->biBitCount = 24;
    h->biCompression = BI_RGB;
    h->biSizeImage = stride * (uint32_t)height;
    LocalUnlock(header);
    *info = header;
    *bits = pixels;
    return SPI_OK;
}
