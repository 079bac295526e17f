// The list panel at the right edge of the main window: the buttons that edit
// the shown list and the random-order box.
#pragma once
#include <windows.h>

inline constexpr wchar_t LIST_PANEL_CLASS[] = L"Dorvex_lstbase_class";

// Made with its controls in place by the main window's layout.
void create_list_panel(int clientWidth);
// Places the controls for the main window's DPI and font; returns the size
// they need.
SIZE lay_out_list_panel();
// After a font or language change: every text and font again; the main
// window's layout places them.
void refresh_list_panel();

LRESULT CALLBACK list_panel_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
