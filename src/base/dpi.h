// Dots per inch of windows and monitors. The per-monitor functions (Windows
// 8.1 and 10) are looked up at run time; where a system lacks them the answer
// is the system's DPI, which is then the same for every window.
#pragma once
#include <windows.h>

enum { DESIGN_DPI = 96 };

UINT system_dpi();
UINT dpi_of_window(HWND window);
UINT dpi_of_monitor(HMONITOR monitor);
// The DPI of the monitor nearest to a point in physical desktop coordinates.
UINT dpi_at_point(POINT point);
// AdjustWindowRectEx for a window at dpi.
void adjust_window_rect_for_dpi(RECT* rect, DWORD style, DWORD exStyle, UINT dpi);
// GetSystemMetrics as it would be at dpi.
int system_metric_for_dpi(int index, UINT dpi);
// A size designed at 96 dpi, for dpi.
inline int scale_to_dpi(int value, UINT dpi) { return MulDiv(value, (int)dpi, DESIGN_DPI); }

// The thread made per-monitor aware (v2, else v1) for what must be in
// physical pixels whatever the process declared; SetThreadDpiAwarenessContext
// (Windows 10 1607 and later) is looked up at run time. Leaving restores the
// previous awareness (nothing where entering changed nothing).
typedef HANDLE DpiAwareness;
DpiAwareness enter_per_monitor_awareness();
void leave_dpi_awareness(DpiAwareness previous);

// The suggested window rectangle of WM_DPICHANGED taken as it is.
void take_suggested_rect(HWND window, LPARAM lParam);
