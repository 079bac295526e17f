// The monitor table: up to eight monitor and work-area rectangles in
// virtual-screen coordinates, the virtual-desktop box, and the image path
// chosen for each monitor.
#pragma once
#include <windows.h>
#include "app/wide_string.h"

enum { MAX_MONITORS = 8 };

extern RECT monitorRects[MAX_MONITORS];
extern RECT workAreaRects[MAX_MONITORS];
extern int monitor_count;
extern int desktop_origin_x, desktop_origin_y, desktop_width, desktop_height;
extern WideString monitorImagePaths[MAX_MONITORS];

void enumerate_monitors();
