// The preview window of the options panel (class "Dorvex_prv_class").
#pragma once
#include <windows.h>

inline constexpr wchar_t PREVIEW_WINDOW_CLASS[] = L"Dorvex_prv_class";

LRESULT CALLBACK preview_window_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// WM_PAINT: the preview image fitted and centred, or the button face when
// there is none.
void paint_preview_panel(HWND window);
