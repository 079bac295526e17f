// The language modules as the settings dialog offers them.
#pragma once
#include <windows.h>

// Adds every usable language module to the combo box; returns the index of
// the one in use (languageModule), or -1.
int fill_language_combo(HWND combo);
