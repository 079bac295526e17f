// The options panel along the bottom of the main window: the preview with its
// buttons, the display, start-up and general options, and the close, help and
// About buttons.
#pragma once
#include <windows.h>

inline constexpr wchar_t OPTIONS_PANEL_CLASS[] = L"Dorvex_optbase_class";

// Whether the start-up shortcut is wanted; read from the file system when the
// options panel is made, brought in line with it when the main window closes.
extern bool startupShortcutOn;

// Made with its controls in place by the main window's layout.
void create_options_panel(int clientWidth, int clientHeight);
// Places the controls for the main window's DPI and font; returns the size
// they need.
SIZE lay_out_options_panel();
// After a font or language change: every text and font again, the drop-down
// lists refilled; the main window's layout places them.
void refresh_options_panel();

LRESULT CALLBACK options_panel_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
