// Decoding through Susie plug-ins: outside decoder libraries (*.spi, *.sph) in
// the plug-in folder, for formats the built-in decoders do not read.
#pragma once
#include "base/wide_string.h"
#include "image/image_record.h"

// A new image record (private heap, owned by the caller) decoded by the first
// plug-in in `folder` that accepts the file, skipping the plug-ins named in
// `disabled`; null when none can.
ImageRecord* load_picture_via_plugin(const wchar_t* path, const WideString* folder, const StringNode* disabled);
