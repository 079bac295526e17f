#include "app/os_version.h"

int os_class_for_version(DWORD major, DWORD minor) {
    if (major < 5) return 0;
    if (major == 5) return minor == 1 || minor == 2 ? 1 : 0;
    if (major == 6) {
        if (minor == 0) return 2;
        if (minor == 1) return 3;
        if (minor == 2) return 4;
        return 5;
    }
    return 5;
}

int current_os_class() {
    // Without a compatibility section in the manifest, Windows 8.1 and later
    // report 6.2 here.
    OSVERSIONINFOW version = {};
    version.dwOSVersionInfoSize = sizeof version;
    if (!GetVersionExW(&version)) return 0;
    return os_class_for_version(version.dwMajorVersion, version.dwMinorVersion);
}
