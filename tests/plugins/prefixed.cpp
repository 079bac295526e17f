// An import filter for a format that is always stored behind a 128-byte
// prefix (as MacBinary files are): it recognises the picture only 128 bytes
// in, and reads it only at that offset.
#include "plugins/test_picture.h"

static const char* const info[] = {"00IN", "Dorvex test pictures behind a prefix", "*.dvm", "Prefixed picture",
                                   nullptr};

PLUGIN_EXPORT int WINAPI GetPluginInfo(int number, char* buffer, int size) {
    return plugin_info_from(info, number, buffer, size);
}

PLUGIN_EXPORT int WINAPI IsSupported(const char* path, void* header) { return has_signature(header, "DVXM"); }

PLUGIN_EXPORT int WINAPI GetPictureInfo(const char* path, LONG_PTR offset, unsigned flag, TestPictureInfo* info) {
    return offset != 128 ? 2 : test_picture_info(path, offset, "DVXM", info);
}

PLUGIN_EXPORT int WINAPI GetPicture(const char* path, LONG_PTR offset, unsigned flag, HLOCAL* info, HLOCAL* bits,
                                    TestProgress progress, LONG_PTR user) {
    return offset != 128 ? 2 : test_get_picture(path, offset, "DVXM", 3, info, bits, progress, user);
}
