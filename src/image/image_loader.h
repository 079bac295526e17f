// Loading an image file into the process-wide current image: signature
// detection, the built-in decoders on the mapped file, the Susie plug-ins as
// the fallback.
#pragma once
#include <windows.h>
#include "base/wide_string.h"
#include "image/image_record.h"
#include "image/image_signature.h"
#include "image/jpeg_decoder.h"
#include "image/read_failure.h"
#include "image/palette_expand.h"

// A BITMAPINFO with room for the whole 256-entry palette; cast to BITMAPINFO*.
struct BitmapInfo256 {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[256];
};

extern BitmapInfo256 currentImageInfo;
extern uint8_t* currentImagePixels;  // released by whoever replaces it
// The current picture's own size, which every placement rule uses; the
// pixels (currentImageInfo) may be a reduced decode of it.
extern int32_t currentPictureWidth, currentPictureHeight;

// Decodes the file and publishes it as the current image; false leaves the
// current image as it was. With a cover rule a JPEG is decoded at the
// smallest scale that still covers what the rule asks for the picture's size.
bool load_image(const WideString* path, const JpegCoverRule* coverRule = nullptr);

// Decodes the file for a preview into *info and *pixels (the caller's to
// release), *width x *height getting the picture's own size, and leaves the
// current image alone. A JPEG is decoded at the smallest scale that still
// covers coverWidth x coverHeight, so that a large photo previews in a
// fraction of its full decode; every other format is decoded at full size. False leaves every output as it was.
bool load_preview_image(const WideString* path, uint32_t coverWidth, uint32_t coverHeight, BitmapInfo256* info,
                        uint8_t** pixels, int32_t* width, int32_t* height);

// The format by the file's first 8 bytes; FMT_UNREADABLE when the file cannot
// be opened or holds fewer than 8 bytes.
ImageFormat detect_image_type(const wchar_t* path);

// A file mapped for the length of one decode. The handles stay with the
// loader; the decoder sees only the bytes.
struct MappedImageFile {
    HANDLE file;  // INVALID_HANDLE_VALUE when closed
    HANDLE mapping;
    const void* view;
};

// Opens and maps the whole file into mapped and hands its bytes to ctx (base,
// cursor, end); the file's size, or 0 with status 50004 and nothing left open.
uint32_t open_and_map_image_file(MappedImageFile* mapped, DecoderContext* ctx, const wchar_t* path);
// Unmaps and closes whatever mapped still holds and takes the bytes from ctx.
void close_image_file(MappedImageFile* mapped, DecoderContext* ctx);

// Decodes the file with the format's built-in decoder: the file is mapped for
// the length of the decode and closed again. The filled record (private heap,
// with file size and last-write time), or null.
// *status, when asked for, gets the decoder's status.
ImageRecord* decode_image_file(ImageFormat format, const wchar_t* path, uint32_t* status = nullptr);

// Why the last load_image or load_preview_image of this thread that failed
// could not read its picture (READ_OK after one that succeeded).
ImageReadFailure last_read_failure();

// Copies a finished record into the current image (header, the palette of an
// 8-bit image, the pixel pointer); its size becomes the picture's.
void publish_image_record(const ImageRecord* record);

// Widens an 8-bit current image to 24 bits. The old pixel buffer is released
// either way; false means the current image has no pixels any more.
bool ensure_current_image_24bit();

// Frees the current image's pixels; its header keeps the last size.
void release_current_image();
