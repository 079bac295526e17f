// Process-wide state that start-up establishes and every subsystem reads.
#pragma once
#include <windows.h>
#include "app/wide_string.h"

extern HINSTANCE moduleInstance;     // the executable's own instance
extern int osClass;                  // 0 unsupported .. 5 (see os_class_for_version)
extern WideString settingsPath;      // full path of Dorvex.ini
extern HMODULE languageModuleHandle; // the loaded language resource module
extern HFONT uiFont;                 // created with the main window, deleted at exit
