// heif.spi: a Susie import filter for HEIF pictures (HEIC, coded with HEVC,
// and AVIF, coded with AV1), built on libheif with libde265 and dav1d.
//
// The Susie interface (GetPluginInfo, IsSupported, GetPictureInfo and
// GetPicture in their 64-bit form) is declared in ../common/susie_plugin.h.
//
// The primary picture comes out as a 24-bit DIB as it is meant to be shown:
// rotated, mirrored and cropped as its file says, alpha composited onto
// white, and 10- and 12-bit pictures reduced to 8 bits by libheif.
#include "susie_plugin.h"
#include <windows.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <libheif/heif.h>

SUSIE_EXPORT int WINAPI GetPluginInfo(int number, char* buffer, int size) {
    char about[64];
    snprintf(about, sizeof about, "HEIF plug-in for Dorvex (libheif %s)", heif_get_version());
    const char* texts[] = {"00IN", about, "*.heic;*.heif", "HEIF picture", "*.avif", "AVIF picture"};
    return copy_plugin_info(texts, 6, number, buffer, size);
}

// A HEIF file begins with an ftyp box: its size, "ftyp", the major brand, a
// minor version and the compatible brands. A brand of HEVC- or AV1-coded
// pictures in either place makes a file this plug-in reads.
static bool is_heif(const uint8_t* bytes, size_t size) {
    if (size < 16 || memcmp(bytes + 4, "ftyp", 4) != 0) return false;
    size_t box = (size_t)bytes[0] << 24 | (size_t)bytes[1] << 16 | (size_t)bytes[2] << 8 | bytes[3];
    if (box > size) box = size;
    for (size_t at = 8; at + 4 <= box; at += at == 8 ? 8 : 4)
        if (memcmp(bytes + at, "heic", 4) == 0 || memcmp(bytes + at, "heix", 4) == 0 ||
            memcmp(bytes + at, "avif", 4) == 0)
            return true;
    return false;
}

// The host hands over the file's first 2 KiB.
SUSIE_EXPORT int WINAPI IsSupported(const char* path, void* header) {
    return header && is_heif((const uint8_t*)header, 2048);
}

// The picture's bytes as libheif reads them: from memory, or from the file
// from the picture's offset on. libheif reads only what it needs, so a size
// query reads the boxes that describe the picture and not its coded data.
struct Source {
    const uint8_t* data;  // the picture in memory, or null for a file
    HANDLE file;
    int64_t start, size;  // where the picture begins in the file, and its size
    int64_t position;     // relative to start
};

static int64_t source_position(void* user) {
    return ((Source*)user)->position;
}

static int source_read(void* out, size_t size, void* user) {
    Source* s = (Source*)user;
    if ((int64_t)size > s->size - s->position) return 1;
    if (s->data) {
        memcpy(out, s->data + s->position, size);
    } else {
        LARGE_INTEGER at;
        at.QuadPart = s->start + s->position;
        if (!SetFilePointerEx(s->file, at, nullptr, FILE_BEGIN)) return 1;
        for (size_t done = 0; done < size;) {
            DWORD part = size - done > 0x40000000 ? 0x40000000 : (DWORD)(size - done), got = 0;
            if (!ReadFile(s->file, (uint8_t*)out + done, part, &got, nullptr) || got != part) return 1;
            done += got;
        }
    }
    s->position += (int64_t)size;
    return 0;
}

static int source_seek(int64_t position, void* user) {
    Source* s = (Source*)user;
    if (position < 0 || position > s->size) return 1;
    s->position = position;
    return 0;
}

static heif_reader_grow_status source_wait(int64_t size, void* user) {
    return size <= ((Source*)user)->size ? heif_reader_grow_status_size_reached : heif_reader_grow_status_size_beyond_eof;
}

static const heif_reader SOURCE_READER = {1, source_position, source_read, source_seek, source_wait};

static int open_source(const char* where, LONG_PTR offsetOrSize, unsigned flag, Source* source) {
    *source = Source{nullptr, INVALID_HANDLE_VALUE, 0, 0, 0};
    if ((flag & SOURCE_KIND) == SOURCE_MEMORY) {
        if (!where || offsetOrSize <= 0) return SPI_READ_ERROR;
        source->data = (const uint8_t*)where;
        source->size = offsetOrSize;
        return SPI_OK;
    }
    if ((flag & SOURCE_KIND) != SOURCE_FILE || offsetOrSize < 0 || !where) return SPI_NOT_IMPLEMENTED;
    source->file = CreateFileA(where, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (source->file == INVALID_HANDLE_VALUE) return SPI_READ_ERROR;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(source->file, &size) || size.QuadPart <= offsetOrSize) {
        CloseHandle(source->file);
        source->file = INVALID_HANDLE_VALUE;
        return SPI_READ_ERROR;
    }
    source->start = offsetOrSize;
    source->size = size.QuadPart - offsetOrSize;
    return SPI_OK;
}

static void close_source(Source* source) {
    if (source->file != INVALID_HANDLE_VALUE) CloseHandle(source->file);
    source->file = INVALID_HANDLE_VALUE;
}

// The parsed file and its primary picture, freed with close_picture.
struct Picture {
    Source source;
    heif_context* context;
    heif_image_handle* handle;
    int width, height;  // as shown: after rotation and cropping
};

static void close_picture(Picture* picture) {
    if (picture->handle) heif_image_handle_release(picture->handle);
    if (picture->context) heif_context_free(picture->context);
    close_source(&picture->source);
    heif_deinit();
}

static int open_picture(const char* where, LONG_PTR offsetOrSize, unsigned flag, Picture* picture) {
    *picture = Picture{};
    heif_init(nullptr);
    int result = open_source(where, offsetOrSize, flag, &picture->source);
    uint8_t head[256];
    if (result == SPI_OK) {
        int64_t n = picture->source.size < (int64_t)sizeof head ? picture->source.size : (int64_t)sizeof head;
        if (source_read(head, (size_t)n, &picture->source) || source_seek(0, &picture->source))
            result = SPI_READ_ERROR;
        else if (!is_heif(head, (size_t)n))
            result = SPI_UNKNOWN_FORMAT;
    }
    if (result == SPI_OK) {
        picture->context = heif_context_alloc();
        if (!picture->context)
            result = SPI_NO_MEMORY;
        else if (heif_context_read_from_reader(picture->context, &SOURCE_READER, &picture->source, nullptr).code !=
                     heif_error_Ok ||
                 heif_context_get_primary_image_handle(picture->context, &picture->handle).code != heif_error_Ok)
            result = SPI_BROKEN_DATA;
    }
    if (result == SPI_OK) {
        picture->width = heif_image_handle_get_width(picture->handle);
        picture->height = heif_image_handle_get_height(picture->handle);
        if (picture->width <= 0 || picture->height <= 0) result = SPI_BROKEN_DATA;
    }
    if (result != SPI_OK) close_picture(picture);
    return result;
}

SUSIE_EXPORT int WINAPI GetPictureInfo(const char* where, LONG_PTR offsetOrSize, unsigned flag, PictureInfo* info) {
    if (!info) return SPI_NOT_IMPLEMENTED;
    Picture picture;
    int result = open_picture(where, offsetOrSize, flag, &picture);
    if (result != SPI_OK) return result;
    memset(info, 0, sizeof *info);
    info->width = picture.width;
    info->height = picture.height;
    info->colourDepth = heif_image_handle_has_alpha_channel(picture.handle) ? 32 : 24;
    close_picture(&picture);
    return SPI_OK;
}

static uint8_t over_white(uint8_t colour, uint8_t alpha) {
    return (uint8_t)((colour * alpha + 255 * (255 - alpha) + 127) / 255);
}

// An already multiplied colour takes the white that shows through.
static uint8_t premultiplied_over_white(uint8_t colour, uint8_t alpha) {
    int v = colour + 255 - alpha;
    return (uint8_t)(v > 255 ? 255 : v);
}

// libheif's top-down red, green, blue (and alpha) rows into bottom-up 24-bit
// rows of blue, green and red.
static void copy_rows(const uint8_t* in, int inStride, int channels, bool premultiplied, int width, int height,
                      uint8_t* rows, uint32_t stride) {
    for (int y = 0; y < height; ++y) {
        const uint8_t* p = in + (size_t)y * inStride;
        uint8_t* out = rows + (size_t)(height - 1 - y) * stride;
        if (channels == 3) {
            for (int x = 0; x < width; ++x, p += 3, out += 3) out[0] = p[2], out[1] = p[1], out[2] = p[0];
        } else if (premultiplied) {
            for (int x = 0; x < width; ++x, p += 4, out += 3) {
                out[0] = premultiplied_over_white(p[2], p[3]);
                out[1] = premultiplied_over_white(p[1], p[3]);
                out[2] = premultiplied_over_white(p[0], p[3]);
            }
        } else {
            for (int x = 0; x < width; ++x, p += 4, out += 3) {
                out[0] = over_white(p[2], p[3]);
                out[1] = over_white(p[1], p[3]);
                out[2] = over_white(p[0], p[3]);
            }
        }
    }
}

// The primary picture decoded with its transformations, 8 bits a sample.
static bool decode_picture(const Picture* picture, uint8_t* rows, uint32_t stride) {
    bool alpha = heif_image_handle_has_alpha_channel(picture->handle);
    heif_decoding_options* options = heif_decoding_options_alloc();
    if (!options) return false;
    options->convert_hdr_to_8bit = 1;
    heif_image* image = nullptr;
    heif_error error = heif_decode_image(picture->handle, &image, heif_colorspace_RGB,
                                         alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, options);
    heif_decoding_options_free(options);
    if (error.code != heif_error_Ok || !image) return false;
    int inStride = 0;
    const uint8_t* in = heif_image_get_plane_readonly(image, heif_channel_interleaved, &inStride);
    // The decoded picture must be the one the rows were made for.
    bool decoded = in && heif_image_get_width(image, heif_channel_interleaved) == picture->width &&
                   heif_image_get_height(image, heif_channel_interleaved) == picture->height &&
                   heif_image_get_bits_per_pixel_range(image, heif_channel_interleaved) == 8 &&
                   inStride >= picture->width * (alpha ? 4 : 3);
    if (decoded)
        copy_rows(in, inStride, alpha ? 4 : 3, alpha && heif_image_is_premultiplied_alpha(image), picture->width,
                  picture->height, rows, stride);
    heif_image_release(image);
    return decoded;
}

// The largest DIB the plug-in hands over: its size must fit biSizeImage.
static const uint64_t MAX_ROWS_SIZE = 0x7FFFFFFF;

SUSIE_EXPORT int WINAPI GetPicture(const char* where, LONG_PTR offsetOrSize, unsigned flag, HLOCAL* info, HLOCAL* bits,
                                   ProgressCallback progress, LONG_PTR user) {
    if (!info || !bits) return SPI_NOT_IMPLEMENTED;
    Picture picture;
    int result = open_picture(where, offsetOrSize, flag, &picture);
    if (result != SPI_OK) return result;
    int width = picture.width, height = picture.height;
    uint64_t stride = ((uint64_t)width * 3 + 3) & ~(uint64_t)3;
    HLOCAL header = nullptr, pixels = nullptr;
    if (stride * (uint64_t)height > MAX_ROWS_SIZE) {
        result = SPI_NO_MEMORY;
    } else {
        header = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, sizeof(BITMAPINFOHEADER));
        pixels = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, (SIZE_T)(stride * height));  // row padding zero
        result = header && pixels ? SPI_OK : SPI_NO_MEMORY;
    }
    if (result == SPI_OK && progress && progress(0, height, user)) result = SPI_ABORTED;
    if (result == SPI_OK) {
        uint8_t* rows = (uint8_t*)LocalLock(pixels);
        bool decoded = decode_picture(&picture, rows, (uint32_t)stride);
        LocalUnlock(pixels);
        result = decoded ? SPI_OK : SPI_BROKEN_DATA;
    }
    if (result == SPI_OK && progress && progress(height, height, user)) result = SPI_ABORTED;
    close_picture(&picture);
    return hand_over_picture(result, header, pixels, width, height, (uint32_t)stride, info, bits);
}
