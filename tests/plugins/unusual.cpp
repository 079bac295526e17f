// An import filter that hands back whatever bitmap the file describes: 16 or
// 32 bits, top-down rows, compression, too few rows.
#include "plugins/test_picture.h"

static const char* const info[] = {"00IN", "Dorvex unusual test pictures", "*.dvu", "Unusual picture", nullptr};

PLUGIN_EXPORT int WINAPI GetPluginInfo(int number, char* buffer, int size) {
    return plugin_info_from(info, number, buffer, size);
}

PLUGIN_EXPORT int WINAPI IsSupported(const char* path, void* header) { return has_signature(header, "DVXP"); }

PLUGIN_EXPORT int WINAPI GetPictureInfo(const char* path, LONG_PTR offset, unsigned flag, TestPictureInfo* info) {
    return test_picture_info(path, offset, "DVXP", info);
}

PLUGIN_EXPORT int WINAPI GetPicture(const char* path, LONG_PTR offset, unsigned flag, HLOCAL* info, HLOCAL* bits,
                                    TestProgress progress, LONG_PTR user) {
    return test_get_picture(path, offset, "DVXP", 5, info, bits, progress, user);
}
