#include "ui/panels/preview_window.h"
#include "image/image_loader.h"
#include "ui/common/preview_rules.h"
#include "ui/common/shell_open.h"
#include "ui/lists/preview.h"

static void fill_button_face(HDC dc, int left, int top, int right, int bottom) {
    RECT r = {left, top, right, bottom};
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
}

// The previewed picture is fitted by its own size, whatever size its decode
// had; the margins around it take the panel's colour.
void paint_preview_panel(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    const int cw = client.right, ch = client.bottom;
    if (!previewImagePixels) {
        fill_button_face(dc, 0, 0, cw, ch);
        EndPaint(window, &paint);
        return;
    }
    PreviewPlace p = fit_preview(previewImageWidth, previewImageHeight, cw, ch);
    fill_button_face(dc, 0, 0, p.x, ch);
    fill_button_face(dc, p.x + p.width, 0, cw, ch);
    fill_button_face(dc, p.x, 0, p.x + p.width, p.y);
    fill_button_face(dc, p.x, p.y + p.height, p.x + p.width, ch);
    SetStretchBltMode(dc, HALFTONE);
    SetBrushOrgEx(dc, 0, 0, nullptr);
    const BITMAPINFOHEADER& h = previewImageInfo.bmiHeader;
    StretchDIBits(dc, p.x, p.y, p.width, p.height, 0, 0, h.biWidth, h.biHeight, previewImagePixels,
                  (const BITMAPINFO*)&previewImageInfo, DIB_RGB_COLORS, SRCCOPY);
    EndPaint(window, &paint);
}

// A click opens the previewed image in the program its type is associated with.
static void on_left_button_down() {
    if (previewImagePath.length == 0) return;
    open_with_associated_program(&previewImagePath);
}

LRESULT CALLBACK preview_window_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: paint_preview_panel(window); return 0;
        case WM_LBUTTONDOWN: on_left_button_down(); return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
