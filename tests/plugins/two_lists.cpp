// An import filter with two pattern lists and their type names, patterns of a
// built-in format and a lone "*" among them, and a settings dialog that only
// notes how it was called. It reads no file.
#include "plugins/test_picture.h"

static const char* const info[] = {
    "00IN", "Two pattern lists", "*.pic;*.JPG;*.pct", "PIC picture", "*;*.PIC;raw", "Any picture", nullptr};

PLUGIN_EXPORT int WINAPI GetPluginInfo(int number, char* buffer, int size) {
    return plugin_info_from(info, number, buffer, size);
}

PLUGIN_EXPORT int WINAPI IsSupported(const char* path, void* header) { return 0; }

PLUGIN_EXPORT int WINAPI ConfigurationDlg(HWND parent, int function) {
    char text[40];
    snprintf(text, sizeof text, "%d %p", function, (void*)parent);
    SetEnvironmentVariableA("DORVEX_TEST_CONFIGURATION", text);
    return 0;
}
