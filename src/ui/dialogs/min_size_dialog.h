// The editor of the five minimum-image-size presets (template 2500), opened
// from the last item of the folder browser's drop-down list.
#pragma once
#include <windows.h>

// Modal over the list's window, placed under the list; true when OK changed
// the presets (the caller shows them anew).
bool show_min_size_dialog(HWND list);
