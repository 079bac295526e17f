// An archive extractor ("00AM") that claims every file and could even hand
// back a picture: the host must never use it to decode or for patterns.
#include "plugins/test_picture.h"

static const char* const info[] = {"00AM", "Dorvex test archives", "*.dvx;*.arc", "Test archive", nullptr};

PLUGIN_EXPORT int WINAPI GetPluginInfo(int number, char* buffer, int size) {
    return plugin_info_from(info, number, buffer, size);
}

PLUGIN_EXPORT int WINAPI IsSupported(const char* path, void* header) { return 1; }

PLUGIN_EXPORT int WINAPI GetPictureInfo(const char* path, LONG_PTR offset, unsigned flag, TestPictureInfo* info) {
    return test_picture_info(path, offset, "DVXP", info);
}

PLUGIN_EXPORT int WINAPI GetPicture(const char* path, LONG_PTR offset, unsigned flag, HLOCAL* info, HLOCAL* bits,
                                    TestProgress progress, LONG_PTR user) {
    return test_get_picture(path, offset, "DVXP", 4, info, bits, progress, user);
}
