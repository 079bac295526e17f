#include "ui/common/ui_measures.h"
#include "base/app_state.h"

UiMeasures uiMeasures;

void compute_ui_measures(HWND window) {
    HDC dc = GetDC(window);
    if (!dc) return;
    HGDIOBJ old = SelectObject(dc, uiFont);
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    SIZE digit = {};
    GetTextExtentPoint32W(dc, L"0", 1, &digit);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    uiMeasures.textHeight = metrics.tmHeight;
    uiMeasures.controlHeight = metrics.tmHeight + 6;
    uiMeasures.internalLeading = metrics.tmInternalLeading;
    uiMeasures.digitWidth = digit.cx;
    uiMeasures.scrollAllowance = GetSystemMetrics(SM_CXVSCROLL) + 10;
    uiMeasures.checkAllowance = LOWORD(GetMenuCheckMarkDimensions()) + 7;
}
