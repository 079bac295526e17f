// An import filter that accepts test pictures and answers GetPictureInfo, but
// faults inside GetPicture (the kind from the picture's fault byte) after
// counting the call.
#include "plugins/test_picture.h"

static const char* const info[] = {"00IN", "Faults in GetPicture", "*.dvx", "Faulting picture", nullptr};

PLUGIN_EXPORT int WINAPI GetPluginInfo(int number, char* buffer, int size) {
    return plugin_info_from(info, number, buffer, size);
}

PLUGIN_EXPORT int WINAPI IsSupported(const char* path, void* header) { return has_signature(header, "DVXP"); }

PLUGIN_EXPORT int WINAPI GetPictureInfo(const char* path, LONG_PTR offset, unsigned flag, TestPictureInfo* info) {
    return test_picture_info(path, offset, "DVXP", info);
}

PLUGIN_EXPORT int WINAPI GetPicture(const char* path, LONG_PTR offset, unsigned flag, HLOCAL* info, HLOCAL* bits,
                                    TestProgress progress, LONG_PTR user) {
    TestPicture picture;
    uint8_t* bytes;
    if (!read_test_picture(path, offset, "DVXP", &picture, &bytes)) return 2;
    count_call("DORVEX_TEST_PICTURE_FAULTS");
    *info = LocalAlloc(LMEM_MOVEABLE, 40);  // half made when the fault comes
    fault_now(picture.fault);
    return 0;
}
