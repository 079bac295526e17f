// An import filter for test pictures of 1, 4, 8 or 24 bits: what a
// well-behaved plug-in does. Built twice, as picture.spi and picture.sph;
// PICTURE_MARK tells the two apart in the decoded header.
#include "plugins/test_picture.h"

#ifndef PICTURE_MARK
#define PICTURE_MARK 1
#endif

// Each load is counted, so a test can see how often the host loaded it.
BOOL WINAPI DllMain(HINSTANCE, DWORD reason, void*) {
    if (reason == DLL_PROCESS_ATTACH) count_call("DORVEX_TEST_PICTURE_LOADS");
    return TRUE;
}

static const char* const info[] = {"00IN", "Dorvex test pictures", "*.dvx;*.pic", "Dorvex test picture", nullptr};

PLUGIN_EXPORT int WINAPI GetPluginInfo(int number, char* buffer, int size) {
    return plugin_info_from(info, number, buffer, size);
}

PLUGIN_EXPORT int WINAPI IsSupported(const char* path, void* header) { return has_signature(header, "DVXP"); }

PLUGIN_EXPORT int WINAPI GetPictureInfo(const char* path, LONG_PTR offset, unsigned flag, TestPictureInfo* info) {
    return flag ? -1 : test_picture_info(path, offset, "DVXP", info);
}

PLUGIN_EXPORT int WINAPI GetPicture(const char* path, LONG_PTR offset, unsigned flag, HLOCAL* info, HLOCAL* bits,
                                    TestProgress progress, LONG_PTR user) {
    TestPicture picture;
    uint8_t* bytes;
    if (flag || !read_test_picture(path, offset, "DVXP", &picture, &bytes)) return 2;
    HeapFree(GetProcessHeap(), 0, bytes);
    bool plain = picture.compression == 0 && picture.width > 0 && picture.height > 0;
    uint16_t b = picture.bitCount;
    if (!plain || (b != 1 && b != 4 && b != 8 && b != 24)) return 2;
    return test_get_picture(path, offset, "DVXP", PICTURE_MARK, info, bits, progress, user);
}
