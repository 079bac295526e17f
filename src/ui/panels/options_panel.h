// The options panel along the bottom of the main window: the preview with its
// buttons, the display, start-up and general options, and the close, help and
// About buttons.
#pragma once
#include <windows.h>

inline constexpr wchar_t OPTIONS_PANEL_CLASS[] = L"Dorvex_optbase_class";

// Whether the start-up shortcut is wanted; read from the file system when the
// options panel is made, brought in line with it when the main window closes.
extern bool startupShortcutOn;

void create_options_panel(int clientWidth, int clientHeight);
// After a font or language change: every text and font again, the controls
// placed for the new control height, the drop-down lists refilled.
void refresh_options_panel();

LRESULT CALLBACK options_panel_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
