// Subclasses shared by the program's windows and dialogs.
#pragma once
#include <windows.h>
#include <commctrl.h>

// Subclasses, installed with SetWindowSubclass; the reference data is the
// parameter (cue_text: the cue's string identifier).
LRESULT CALLBACK repaint_after_scroll(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                      DWORD_PTR data);
LRESULT CALLBACK cue_text(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR data);
LRESULT CALLBACK separator_after_label(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                       DWORD_PTR data);
