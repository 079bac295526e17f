// An import filter that faults inside IsSupported (the fault kind comes from
// the test picture's fault byte), and inside GetPluginInfo after its first
// pattern list. Each IsSupported call is counted first.
#include "plugins/test_picture.h"

PLUGIN_EXPORT int WINAPI GetPluginInfo(int number, char* buffer, int size) {
    static const char* const info[] = {"00IN", "Faults in IsSupported", "*.flt", "Faulting picture", nullptr};
    if (number >= 4) fault_now('A');
    return plugin_info_from(info, number, buffer, size);
}

PLUGIN_EXPORT int WINAPI IsSupported(const char* path, void* header) {
    count_call("DORVEX_TEST_SUPPORTED_FAULTS");
    fault_now(test_picture_fields((const uint8_t*)header).fault);
    return 1;
}

PLUGIN_EXPORT int WINAPI GetPictureInfo(const char* path, LONG_PTR offset, unsigned flag, TestPictureInfo* info) {
    return test_picture_info(path, offset, "DVXP", info);
}

PLUGIN_EXPORT int WINAPI GetPicture(const char* path, LONG_PTR offset, unsigned flag, HLOCAL* info, HLOCAL* bits,
                                    TestProgress progress, LONG_PTR user) {
    return test_get_picture(path, offset, "DVXP", 6, info, bits, progress, user);
}
