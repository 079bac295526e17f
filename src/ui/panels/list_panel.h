// The list panel at the right edge of the main window: the buttons that edit
// the shown list and the random-order box.
#pragma once
#include <windows.h>

inline constexpr wchar_t LIST_PANEL_CLASS[] = L"Dorvex_lstbase_class";

void create_list_panel(int clientWidth);
// After a font or language change: every text and font again, the controls
// placed for the new control height.
void refresh_list_panel();

LRESULT CALLBACK list_panel_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
