// The tooltips of the main window (and later the folder browser's two tools).
#pragma once
#include <windows.h>

extern HWND tooltipControl;

// The tooltip control (a topmost popup owned by the main window: 300 ms
// before a tip shows, white background) with every tool of the main window,
// on as showTooltips says. Made once the window has been painted: the control
// hooks every tool, which would slow that paint.
void create_tooltips();
// Sends message (TTM_ADDTOOLW, or TTM_UPDATETIPTEXTW after a font or language
// change) for every tool of the main window.
void register_tooltips(UINT message);
// The same for the folder browser's two tools.
void register_folder_browser_tooltips(UINT message, HWND folderBrowser);
// Switches every tip on or off at once (showTooltips).
void activate_tooltips(bool on);
