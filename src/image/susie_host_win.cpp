#include "image/susie_host.h"

// The plug-in host (discovery, IsSupported, GetPicture) is a later piece of
// work; until it is there no plug-in is ever found, so files the built-in
// decoders cannot read fail to load.
ImageRecord* load_picture_via_plugin(const wchar_t* path, const WideString* folder, const StringNode* disabled) {
    return nullptr;
}
