#include "image/image_loader.h"
#include <shlwapi.h>
#include <string.h>
#include "base/file_holder.h"
#include "base/heap.h"
#include "base/settings.h"
#include "image/builtin_decoders.h"
#include "image/exif.h"
#include "image/susie_host.h"

BitmapInfo256 currentImageInfo;
uint8_t* currentImagePixels;
int32_t currentPictureWidth, currentPictureHeight;

ImageFormat detect_image_type(const wchar_t* path) {
    FileHolder holder;
    init_file_holder(&holder);
    uint8_t bytes[SIGNATURE_BYTES];
    bool read = open_file_for_read(&holder, path) && read_exact(&holder, bytes, sizeof bytes);
    close_file_holder(&holder);
    return read ? classify_signature(bytes) : FMT_UNREADABLE;
}

uint32_t open_and_map_image_file(MappedImageFile* mapped, DecoderContext* ctx, const wchar_t* path) {
    FileHolder holder;
    init_file_holder(&holder);
    LARGE_INTEGER size = {};
    *mapped = MappedImageFile{INVALID_HANDLE_VALUE, nullptr, nullptr};
    // The decoders address the file with 32-bit sizes: empty files and files of
    // 4 GiB or more are refused.
    if (open_file_for_read(&holder, path) && GetFileSizeEx(holder.file, &size) && size.QuadPart > 0 &&
        size.QuadPart <= 0xFFFFFFFFll)
        mapped->view = map_file_readonly(&holder, &mapped->mapping);
    if (!mapped->view) {
        close_file_holder(&holder);
        ctx->status = IMG_STATUS_SHORT_DATA;
        return 0;
    }
    // The open handle moves from the holder to mapped, so the holder is not closed on this path;
    // close_image_file closes it later. Closing both would close one handle twice.
    mapped->file = holder.file;
    ctx->base = ctx->cursor = (const uint8_t*)mapped->view;
    ctx->end = ctx->base + size.QuadPart;
    return (uint32_t)size.QuadPart;
}

// Takes the mapping down from the inside out: view, mapping object, file. Resetting the fields
// lets a second call find nothing to close, and clearing ctx leaves it no pointer into unmapped
// memory.
void close_image_file(MappedImageFile* mapped, DecoderContext* ctx) {
    if (mapped->view) UnmapViewOfFile(mapped->view);
    if (mapped->mapping) CloseHandle(mapped->mapping);
    if (mapped->file != INVALID_HANDLE_VALUE) CloseHandle(mapped->file);
    *mapped = MappedImageFile{INVALID_HANDLE_VALUE, nullptr, nullptr};
    ctx->base = ctx->cursor = ctx->end = nullptr;
}

// The entry point of every format: one skeleton around its decoding routine:
// record, mapped file, file time, decoding, closing. A failing routine has
// already released any pixel buffer it made; the record goes here.
template <typename Context>
static ImageRecord* run_decoder(Context* ctx, const wchar_t* path, ImageRecord* (*body)(Context*)) {
    ctx->status = IMG_STATUS_OK;
    ImageRecord* record = (ImageRecord*)heap_alloc(sizeof(ImageRecord));
    if (!record) {
        ctx->status = IMG_STATUS_NO_MEMORY;
        return nullptr;
    }
    ctx->image = record;
    MappedImageFile mapped;
    // A size of 0 doubles as the failure signal, since empty files are refused; nothing is open
    // then, so the close below is skipped.
    record->fileSize = open_and_map_image_file(&mapped, ctx, path);
    ImageRecord* decoded = nullptr;
    if (record->fileSize) {
        GetFileTime(mapped.file, nullptr, nullptr, &record->lastWriteTime);
        decoded = body(ctx);
        close_image_file(&mapped, ctx);
    }
    ctx->image = nullptr;
    if (!decoded) heap_free(record);
    return decoded;
}

ImageRecord* decode_image_file(ImageFormat format, const wchar_t* path, uint32_t* status) {
    return dispatch_builtin_decoder(format, [path, status](auto* ctx, auto body) {
        ImageRecord* record = run_decoder(ctx, path, body);
        if (status) *status = ctx->status;
        return record;
    });
}

// Why this thread's last decode failed (a thread's, like GetLastError).
static thread_local ImageReadFailure lastReadFailure;

ImageReadFailure last_read_failure() { return lastReadFailure; }

// The built-in decoder of the file's format, the plug-ins when it has none or
// fails. A JPEG with a cover box or rule is decoded reduced; a JPEG is turned
// upright as its Exif block asks; *width x *height gets the picture's own
// size as shown.
static ImageRecord* decode_picture(const wchar_t* file, uint32_t coverWidth, uint32_t coverHeight,
                                   const JpegCoverRule* coverRule, int32_t* width, int32_t* height) {
    ImageFormat format = detect_image_type(file);
    ImageRecord* record;
    uint32_t ownWidth = 0, ownHeight = 0, status = IMG_STATUS_OK;
    if (format == FMT_JPEG) {
        JpegDecoderContext ctx = {};
        ctx.coverWidth = coverWidth;
        ctx.coverHeight = coverHeight;
        ctx.coverRule = coverRule;
        record = oriented_jpeg(run_decoder(&ctx, file, decode_jpeg_body), &ctx);
        status = ctx.status;
        bool turned = orientation_swaps_axes(ctx.orientation);
        ownWidth = turned ? ctx.imageHeight : ctx.imageWidth;
        ownHeight = turned ? ctx.imageWidth : ctx.imageHeight;
    } else {
        record = decode_image_file(format, file, &status);
    }
    if (!record && pluginFolder.length && PathIsDirectoryW(text_of(&pluginFolder))) {
        PluginHost host = settings_plugin_host();
        record = load_picture_via_plugin(&host, file);
        ownWidth = 0;
    }
    if (record) {
        *width = ownWidth ? (int32_t)ownWidth : record->header.biWidth;
        *height = ownWidth ? (int32_t)ownHeight : record->header.biHeight;
    }
    lastReadFailure = record ? READ_OK
                             : read_failure_of(GetFileAttributesW(file) != INVALID_FILE_ATTRIBUTES, format, status,
                                               image_type_from_extension(file));
    return record;
}

// The record's header, palette and pixels into an image of the program.
// A 24-bit image has no palette: the palette keeps what it held.
static void take_record(const ImageRecord* record, BitmapInfo256* info, uint8_t** pixels) {
    info->bmiHeader = record->header;
    if (record->header.biBitCount != 24) memcpy(info->bmiColors, record->palette, sizeof record->palette);
    *pixels = record->pixels;
}

bool load_image(const WideString* path, const JpegCoverRule* coverRule) {
    int32_t width, height;
    ImageRecord* record = decode_picture(text_of(path), 0, 0, coverRule, &width, &height);
    if (!record) return false;
    publish_image_record(record);
    currentPictureWidth = width;
    currentPictureHeight = height;
    heap_free(record);
    return true;
}

bool load_preview_image(const WideString* path, uint32_t coverWidth, uint32_t coverHeight, BitmapInfo256* info,
                        uint8_t** pixels, int32_t* width, int32_t* height) {
    ImageRecord* record = decode_picture(text_of(path), coverWidth, coverHeight, nullptr, width, height);
    if (!record) return false;
    take_record(record, info, pixels);
    heap_free(record);
    return true;
}

void publish_image_record(const ImageRecord* record) {
    take_record(record, &currentImageInfo, &currentImagePixels);
    currentPictureWidth = record->header.biWidth;
    currentPictureHeight = record->header.biHeight;
}

void release_current_image() {
    pixels_free(currentImagePixels);
    currentImagePixels = nullptr;
}

bool ensure_current_image_24bit() {
    BITMAPINFOHEADER* header = &currentImageInfo.bmiHeader;
    if (header->biBitCount == 24) return true;
    // The wide copy is built from the old pixels, so it must be complete before they are freed.
    uint8_t* wide = currentImagePixels ? expand_palette_to_24bit(currentImageInfo.bmiColors, currentImagePixels,
                                                                 header->biWidth, header->biHeight)
                                       : nullptr;
    pixels_free(currentImagePixels);
    currentImagePixels = wide;
    // The bit count changes only once 24-bit pixels exist; after a failure the header keeps its
    // old count beside a null pointer.
    if (!wide) return false;
    header->biBitCount = 24;
    return true;
}
