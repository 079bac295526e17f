// The full-screen preview: the wallpaper the previewed entry would make, all
// monitors and the calendar included, in a topmost borderless window over the
// whole virtual desktop until the mouse moves away, a button or key is
// pressed, or the program loses the activation.
#pragma once
#include <windows.h>
#include "base/settings.h"

// The options panel's full-preview button (1023), and the calendar dialog's
// preview of its working copy: composes and shows it, the calendar drawn with
// calendar (null: the settings in force), and returns as soon as the window
// exists (it is not modal): nothing without a previewed entry,
// TEXT_CANNOT_COMPOSE when the composition fails; the monitor image paths and
// the day table are reset in every case.
void show_full_preview(const CalendarSettings* calendar = nullptr);

inline constexpr wchar_t FULL_PREVIEW_CLASS[] = L"Dorvex_fullprv_wproc";

LRESULT CALLBACK full_preview_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// WM_PAINT: the composed bitmap 1:1 from the window's top-left corner.
void paint_full_preview(HWND window);
