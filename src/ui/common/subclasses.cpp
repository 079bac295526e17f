// Three small subclasses of the settings dialog's controls.
#include "ui/common/subclasses.h"
#include "base/language.h"

enum : COLORREF { SEPARATOR_COLOUR = 0xE0B0A0, CUE_COLOUR = 0x808080 };

LRESULT CALLBACK repaint_after_scroll(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                      DWORD_PTR data) {
    if (message == WM_NCDESTROY) RemoveWindowSubclass(window, repaint_after_scroll, id);
    LRESULT result = DefSubclassProc(window, message, wParam, lParam);
    // Some list views leave stale rows behind a scroll: the whole control is
    // drawn again once the scrolling ends.
    if (message == WM_VSCROLL && LOWORD(wParam) == SB_ENDSCROLL) {
        InvalidateRect(window, nullptr, TRUE);
        UpdateWindow(window);
    }
    return result;
}

static bool changes_edit_text(UINT message) {
    switch (message) {
        case WM_CHAR:
        case WM_KEYDOWN:
        case WM_SETTEXT:
        case WM_PASTE:
        case WM_CUT:
        case WM_CLEAR:
        case WM_UNDO:
        case EM_REPLACESEL:
        case EM_UNDO: return true;
    }
    return false;
}

static void draw_cue(HWND edit, UINT textId) {
    wchar_t cue[TEXT_BUFFER];
    uint32_t n = load_text_buffer(textId, cue);
    RECT format = {};
    SendMessageW(edit, EM_GETRECT, 0, (LPARAM)&format);
    HDC dc = GetDC(edit);
    HGDIOBJ oldFont = SelectObject(dc, (HFONT)SendMessageW(edit, WM_GETFONT, 0, 0));
    SetTextColor(dc, CUE_COLOUR);
    int oldMode = SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, cue, (int)n, &format, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
    ReleaseDC(edit, dc);
}

LRESULT CALLBACK cue_text(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR data) {
    if (message == WM_NCDESTROY) RemoveWindowSubclass(window, cue_text, id);
    LRESULT result = DefSubclassProc(window, message, wParam, lParam);
    if (message == WM_PAINT) {
        if (GetWindowTextLengthW(window) == 0) draw_cue(window, (UINT)data);
    } else if (changes_edit_text(message) && GetWindowTextLengthW(window) <= 1) {
        // The edit control draws a typed character straight away: the cue
        // must go with the first character and come back with the last.
        InvalidateRect(window, nullptr, TRUE);
    }
    return result;
}

// The line is drawn after the label has painted, so that the label's own
// background does not cover it.
static void draw_separator(HWND label) {
    wchar_t text[TEXT_BUFFER];
    int n = GetWindowTextW(label, text, TEXT_BUFFER);
    RECT client;
    GetClientRect(label, &client);
    HDC dc = GetDC(label);
    HGDIOBJ oldFont = SelectObject(dc, (HFONT)SendMessageW(label, WM_GETFONT, 0, 0));
    RECT extent = {};
    DrawTextW(dc, text, n, &extent, DT_CALCRECT | DT_SINGLELINE);
    SelectObject(dc, oldFont);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(DC_PEN));
    SetDCPenColor(dc, SEPARATOR_COLOUR);
    int y = client.bottom / 2;
    MoveToEx(dc, extent.right + 5, y, nullptr);
    LineTo(dc, client.right, y);
    SelectObject(dc, oldPen);
    ReleaseDC(label, dc);
}

LRESULT CALLBACK separator_after_label(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                       DWORD_PTR data) {
    if (message == WM_NCDESTROY) RemoveWindowSubclass(window, separator_after_label, id);
    LRESULT result = DefSubclassProc(window, message, wParam, lParam);
    if (message == WM_PAINT) draw_separator(window);
    return result;
}
