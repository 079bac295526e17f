// Enumeration of the monitors and the virtual-desktop box.
#include "base/monitors.h"
#include "base/dpi.h"

RECT monitorRects[MAX_MONITORS];
RECT workAreaRects[MAX_MONITORS];
int monitor_count;
int desktop_origin_x, desktop_origin_y, desktop_width, desktop_height;
WideString monitorImagePaths[MAX_MONITORS];

void clear_monitor_table() { monitor_count = 0; }

bool add_monitor(const RECT* monitor, const RECT* workArea) {
    if (monitor_count >= MAX_MONITORS) return false;
    monitorRects[monitor_count] = *monitor;
    workAreaRects[monitor_count] = *workArea;
    monitor_count++;
    return monitor_count < MAX_MONITORS;
}

DesktopBox desktop_box_of(const RECT* monitors, int count) {
    RECT box = monitors[0];
    for (int i = 1; i < count; i++) {
        if (monitors[i].left < box.left) box.left = monitors[i].left;
        if (monitors[i].top < box.top) box.top = monitors[i].top;
        if (monitors[i].right > box.right) box.right = monitors[i].right;
        if (monitors[i].bottom > box.bottom) box.bottom = monitors[i].bottom;
    }
    return DesktopBox{box.left, box.top, box.right - box.left, box.bottom - box.top};
}

void update_desktop_box() {
    DesktopBox box = desktop_box_of(monitorRects, monitor_count);
    desktop_origin_x = box.originX;
    desktop_origin_y = box.originY;
    desktop_width = box.width;
    desktop_height = box.height;
}

static BOOL CALLBACK on_monitor(HMONITOR monitor, HDC, LPRECT rect, LPARAM) {
    MONITORINFO info = {};
    info.cbSize = sizeof(MONITORINFO);  // 40 bytes: rectangle and work area only
    if (!GetMonitorInfoW(monitor, &info)) info.rcWork = *rect;
    return add_monitor(rect, &info.rcWork);
}

// A process that is not DPI-aware is told scaled-down monitor rectangles on a
// display with scaling, and its wallpaper would come out too small and
// blurred: the table is always read per-monitor aware.
void enumerate_monitors() {
    DpiAwareness previous = enter_per_monitor_awareness();

    clear_monitor_table();
    // The result counts, not the return value: stopping the enumeration at the
    // eighth monitor may make EnumDisplayMonitors report failure.
    EnumDisplayMonitors(nullptr, nullptr, on_monitor, 0);
    if (monitor_count > 0) {
        update_desktop_box();
    } else {
        // One monitor of the primary screen's size, with the system's work area.
        RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        RECT work = screen;
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        clear_monitor_table();
        add_monitor(&screen, &work);
        update_desktop_box();
    }

    leave_dpi_awareness(previous);
}

RECT nearest_work_area(const RECT& area) {
    RECT work = {};
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    HMONITOR monitor = MonitorFromRect(&area, MONITOR_DEFAULTTONEAREST);
    if (monitor && GetMonitorInfoW(monitor, &info)) {
        work = info.rcWork;
    } else {
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    }
    return work;
}
