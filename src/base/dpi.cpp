#include "base/dpi.h"

typedef UINT(WINAPI* GetDpiForWindowFn)(HWND);
typedef HRESULT(WINAPI* GetDpiForMonitorFn)(HMONITOR, int, UINT*, UINT*);
typedef BOOL(WINAPI* AdjustWindowRectExForDpiFn)(RECT*, DWORD, BOOL, DWORD, UINT);
typedef int(WINAPI* GetSystemMetricsForDpiFn)(int, UINT);
typedef DpiAwareness(WINAPI* SetThreadDpiAwarenessContextFn)(DpiAwareness);
static const DpiAwareness PER_MONITOR_AWARE_V2 = (DpiAwareness)(LONG_PTR)-4;
static const DpiAwareness PER_MONITOR_AWARE = (DpiAwareness)(LONG_PTR)-3;

// Looked up once; user32 is always loaded, shcore (8.1 and later) only when
// asked for, from the system folder.
struct DpiFunctions {
    bool looked;
    GetDpiForWindowFn forWindow;
    GetDpiForMonitorFn forMonitor;
    AdjustWindowRectExForDpiFn adjust;
    GetSystemMetricsForDpiFn metrics;
    SetThreadDpiAwarenessContextFn setAwareness;
};
static DpiFunctions functions;

static const DpiFunctions& dpi_functions() {
    if (functions.looked) return functions;
    functions.looked = true;
    if (HMODULE user32 = GetModuleHandleW(L"user32.dll")) {
        functions.forWindow = (GetDpiForWindowFn)(void*)GetProcAddress(user32, "GetDpiForWindow");
        functions.adjust = (AdjustWindowRectExForDpiFn)(void*)GetProcAddress(user32, "AdjustWindowRectExForDpi");
        functions.metrics = (GetSystemMetricsForDpiFn)(void*)GetProcAddress(user32, "GetSystemMetricsForDpi");
        functions.setAwareness =
            (SetThreadDpiAwarenessContextFn)(void*)GetProcAddress(user32, "SetThreadDpiAwarenessContext");
    }
    if (HMODULE shcore = LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32))
        functions.forMonitor = (GetDpiForMonitorFn)(void*)GetProcAddress(shcore, "GetDpiForMonitor");
    return functions;
}

UINT system_dpi() {
    HDC screen = GetDC(nullptr);
    int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? (UINT)dpi : (UINT)DESIGN_DPI;
}

UINT dpi_of_window(HWND window) {
    const DpiFunctions& f = dpi_functions();
    UINT dpi = f.forWindow && window ? f.forWindow(window) : 0;
    return dpi ? dpi : system_dpi();
}

UINT dpi_of_monitor(HMONITOR monitor) {
    const DpiFunctions& f = dpi_functions();
    UINT x = 0, y = 0;
    const int effectiveDpi = 0;  // MDT_EFFECTIVE_DPI
    if (f.forMonitor && monitor && SUCCEEDED(f.forMonitor(monitor, effectiveDpi, &x, &y)) && y) return y;
    return system_dpi();
}

UINT dpi_at_point(POINT point) { return dpi_of_monitor(MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST)); }

void adjust_window_rect_for_dpi(RECT* rect, DWORD style, DWORD exStyle, UINT dpi) {
    const DpiFunctions& f = dpi_functions();
    if (!f.adjust || !f.adjust(rect, style, FALSE, exStyle, dpi)) AdjustWindowRectEx(rect, style, FALSE, exStyle);
}

int system_metric_for_dpi(int index, UINT dpi) {
    const DpiFunctions& f = dpi_functions();
    return f.metrics ? f.metrics(index, dpi) : GetSystemMetrics(index);
}

void take_suggested_rect(HWND window, LPARAM lParam) {
    const RECT* r = (const RECT*)lParam;
    SetWindowPos(window, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

DpiAwareness enter_per_monitor_awareness() {
    const DpiFunctions& f = dpi_functions();
    if (!f.setAwareness) return nullptr;
    DpiAwareness previous = f.setAwareness(PER_MONITOR_AWARE_V2);
    return previous ? previous : f.setAwareness(PER_MONITOR_AWARE);
}

void leave_dpi_awareness(DpiAwareness previous) {
    const DpiFunctions& f = dpi_functions();
    if (f.setAwareness && previous) f.setAwareness(previous);
}
