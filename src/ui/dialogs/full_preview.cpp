#include "ui/dialogs/full_preview.h"
#include <windowsx.h>
#include "base/app_state.h"
#include "base/dpi.h"
#include "base/error_box.h"
#include "base/image_lists.h"
#include "base/monitors.h"
#include "base/settings.h"
#include "image/image_loader.h"
#include "render/compose.h"
#include "render/dates.h"
#include "ui/common/preview_rules.h"
#include "ui/lists/list_boxes.h"
#include "ui/lists/preview.h"
#include "wallpaper/selection.h"

// The one preview, and the mouse where it opened, in its client coordinates.
static HWND fullPreview;
static POINT startMouse;

// The window is made per-monitor aware whatever the process is, so that its
// rectangle is the monitor table's, in physical pixels, at every DPI.
static void create_full_preview_window() {
    DpiAwareness previous = enter_per_monitor_awareness();
    CreateWindowExW(WS_EX_TOPMOST, FULL_PREVIEW_CLASS, L"", WS_POPUP | WS_VISIBLE, desktop_origin_x, desktop_origin_y,
                    desktop_width, desktop_height, mainWindow, nullptr, moduleInstance, nullptr);
    leave_dpi_awareness(previous);
}

void show_full_preview(const CalendarSettings* calendar) {
    if (previewImagePath.length == 0) return;
    // The window owns the composed bitmap: one still open gives its bitmap up first.
    if (fullPreview) DestroyWindow(fullPreview);
    GetLocalTime(&today);
    assign_copy(&monitorImagePaths[0], &previewImagePath);
    if (!sameImageAllMonitors) fill_monitor_paths_from_list(shownList, listStates[shownList].caretIndex);
    // Not rotated to the desktop origin: the window starts at the virtual origin.
    if (load_image(&monitorImagePaths[0])) {
        if (compose_wallpaper(sameImageAllMonitors, nullptr, nullptr, nullptr, calendar))
            create_full_preview_window();
        else
            show_error_message(TEXT_CANNOT_COMPOSE);
    }
    for (WideString& path : monitorImagePaths) free_wide_string(&path);
    clear_day_types();
}

void paint_full_preview(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, composedBitmap);
    BitBlt(dc, 0, 0, client.right, client.bottom, source, 0, 0, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
    EndPaint(window, &paint);
}

static void on_create(HWND window) {
    fullPreview = window;
    GetCursorPos(&startMouse);
    ScreenToClient(window, &startMouse);
    ShowCursor(FALSE);
}

static void on_destroy() {
    fullPreview = nullptr;
    release_composed_bitmap();
    ShowCursor(TRUE);
}

LRESULT CALLBACK full_preview_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: on_create(window); return 0;
        case WM_PAINT: paint_full_preview(window); return 0;
        case WM_MOUSEMOVE:
            if (moved_out_of_preview(startMouse.x, startMouse.y, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)))
                DestroyWindow(window);
            return 0;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN: DestroyWindow(window); return 0;
        case WM_ACTIVATEAPP:
            if (!wParam) DestroyWindow(window);
            return 0;
        case WM_DESTROY: on_destroy(); return 0;
        // It spans monitors of any DPI 1:1: the rectangle a DPI change suggests is not taken.
        case WM_DPICHANGED: return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
