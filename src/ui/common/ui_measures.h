// Sizes every window of the program derives from the UI font.
#pragma once
#include <windows.h>

struct UiMeasures {
    int textHeight;       // tmHeight of the UI font
    int controlHeight;    // text height + 6; + 8 once the tab control exists
    int internalLeading;  // tmInternalLeading of the UI font
    int digitWidth;       // width of "0"
    int scrollAllowance;  // a vertical scroll bar and some room
    int checkAllowance;   // a menu check mark and some room
};

extern UiMeasures uiMeasures;

// Measures the UI font in the window's device context.
void compute_ui_measures(HWND window);
