// Loading an image file into the process-wide current image.
#pragma once
#include <windows.h>
#include "app/wide_string.h"
#include "image/image_record.h"

// A BITMAPINFO with room for the whole 256-entry palette; cast to BITMAPINFO*.
struct BitmapInfo256 {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[256];
};

extern BitmapInfo256 currentImageInfo;
extern uint8_t* currentImagePixels;  // released with pixels_free by whoever replaces it
extern BitmapInfo256 previewImageInfo;
extern uint8_t* previewImagePixels;
extern WideString previewImagePath;

bool load_image(const WideString* path);
ImageFormat detect_image_type(const wchar_t* path);
ImageFormat image_type_from_extension(const wchar_t* path);
uint32_t open_and_map_image_file(DecoderContext* ctx, const wchar_t* path);
void publish_image_record(const ImageRecord* record);
bool ensure_current_image_24bit();
uint8_t* expand_palette_to_24bit(const RGBQUAD* palette, const uint8_t* pixels, int32_t width, int32_t height);
