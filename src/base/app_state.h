// Process-wide state that start-up establishes and every subsystem reads.
#pragma once
#include <windows.h>
#include "base/wide_string.h"

extern HINSTANCE moduleInstance;      // the executable's own instance
extern int osClass;                   // 0 unsupported .. 5 (see os_class_for_version)
extern WideString settingsPath;       // full path of Dorvex.ini
extern HMODULE languageModuleHandle;  // the loaded language resource module
extern HFONT uiFont;                  // created with the main window, deleted at exit
extern HWND mainWindow;               // the main window once it exists (owner of the error box)
// The minimum image size in force (the minImageSizes entry minImageSizeIndex),
// set at the interactive start.
extern int activeMinWidth, activeMinHeight;

// The main window's class; a window of it marks a running interactive instance.
inline constexpr wchar_t MAIN_WINDOW_CLASS[] = L"Dorvex_main_class";
