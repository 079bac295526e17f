// The class of the running Windows version, which decides whether Dorvex runs.
#pragma once
#include <windows.h>

// 0 unsupported (below 5.1, and 5.0), 1 for 5.1/5.2, 2 for 6.0, 3 for 6.1,
// 4 for 6.2, 5 for 6.3 and later.
int os_class_for_version(DWORD major, DWORD minor);
// The class of the system Dorvex runs on, from GetVersionExW.
int current_os_class();
