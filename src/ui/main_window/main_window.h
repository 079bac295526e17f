// The main window: its creation and placement, and its window procedure.
#pragma once
#include <windows.h>
#include "ui/common/window_rules.h"

enum : DWORD {
    MAIN_WINDOW_STYLE = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
    MAIN_WINDOW_EX_STYLE = WS_EX_ACCEPTFILES,
};

// Creates the main window at the stored place and size (windowLeft ..
// windowClientHeight), kept inside the nearest monitor's work area.
HWND create_main_window();

LRESULT CALLBACK main_window_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// A message of the thread's loop that the main window takes before it is
// dispatched: F1 anywhere in the window presses Help, and its controls take
// Tab and their mnemonics as in a dialog. True when it was taken.
bool take_main_window_message(MSG* message);

// Where the window's parts go for a new client size.
void layout_main_window(int clientWidth, int clientHeight);

// What the panels need at the window's DPI and font, as last laid out.
extern PartSizes mainWindowParts;
// The panels' controls placed for the measures in force, the panels sized,
// the window laid out and grown to the size its parts need.
void lay_out_main_window_parts();
