// The preview image of the options panel: the shown list's caret entry,
// decoded and kept with its size text beside it.
#pragma once
#include "base/wide_string.h"
#include "image/image_loader.h"

// The previewed picture: previewImageInfo describes the pixels, which may be
// a reduced decode; previewImageWidth x previewImageHeight is the picture's
// own size; previewImagePath is the entry it shows (empty: none).
extern BitmapInfo256 previewImageInfo;
extern uint8_t* previewImagePixels;
extern WideString previewImagePath;
extern int32_t previewImageWidth, previewImageHeight;

// Previews the caret entry of the shown list box (selecting it when the caret
// lies outside the selection); an entry already previewed is not loaded again.
void show_preview_of_selected_item();
// Drops the preview image and empties the preview and its size text.
void release_preview_image();
// An entry that could not be read shows why in the size text; this says so
// in an error box that names the file. False when the caret entry is not such
// an entry.
bool report_unreadable_entry();
