// Sizes every window of the program derives from the UI font, and the UI
// font itself, made for each window's DPI.
#pragma once
#include <windows.h>

struct UiMeasures {
    int textHeight;       // tmHeight of the UI font
    int controlHeight;    // text height + 6; + 8 once the tab control exists
    int internalLeading;  // tmInternalLeading of the UI font
    int digitWidth;       // width of "0"
    int scrollAllowance;  // a vertical scroll bar and some room
    int checkAllowance;   // a menu check mark and some room
    int dpi;              // the window's DPI
    int fontPixels;       // the UI font's height in pixels there (12 in the design)
};

// The main window's.
extern UiMeasures uiMeasures;

// The DPI a window is laid out for: the one its top-level window last took
// from WM_DPICHANGED (take_dpi), else what the system says of it.
UINT ui_dpi_of(HWND window);
void take_dpi(HWND topLevel, UINT dpi);
void forget_dpi(HWND topLevel);

// The UI font at the window's DPI, measured in the window's device context.
UiMeasures measure_ui(HWND window);
// uiMeasures for the main window.
void compute_ui_measures(HWND window);

// The UI font made for the window's DPI (uiFontFace, the uiFontHeight setting
// at that DPI, uiFontWeight); one is kept for each DPI in use.
HFONT ui_font_for(HWND window);
HFONT ui_font_at(int dpi);
// After a change of the font settings: the fonts made so far stop being
// handed out; delete_retired_ui_fonts deletes them once no control uses them.
void retire_ui_fonts();
void delete_retired_ui_fonts();
