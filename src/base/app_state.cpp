// The process-wide state start-up establishes. Kept apart from the start-up
// code so that tests and tools can link the helpers that read it.
#include "base/app_state.h"

HINSTANCE moduleInstance;
int osClass;
WideString settingsPath;
HMODULE languageModuleHandle;
HFONT uiFont;
HWND mainWindow;
int activeMinWidth, activeMinHeight;
