// The monitor table: up to eight monitor and work-area rectangles in
// virtual-screen coordinates, the virtual-desktop box, and the image path
// chosen for each monitor.
#pragma once
#include <windows.h>
#include "base/wide_string.h"

enum { MAX_MONITORS = 8 };

extern RECT monitorRects[MAX_MONITORS];
extern RECT workAreaRects[MAX_MONITORS];
extern int monitor_count;
extern int desktop_origin_x, desktop_origin_y, desktop_width, desktop_height;
extern WideString monitorImagePaths[MAX_MONITORS];

// Rebuilds the table, the count and the desktop box from the system, in
// physical pixels (the enumeration runs per-monitor DPI-aware where the
// system offers it). The monitor image paths are not touched.
void enumerate_monitors();

// The work area of the monitor nearest to the rectangle (the system's work
// area of the primary monitor when no monitor can be read).
RECT nearest_work_area(const RECT& area);

// The pieces of the enumeration, for the system callback and for tests that
// feed any layout. add_monitor stores one monitor in the next slot and says
// whether there is room for another.
void clear_monitor_table();
bool add_monitor(const RECT* monitor, const RECT* workArea);

struct DesktopBox {
    int originX, originY, width, height;
};
// Bounding box of the monitor rectangles (never the work areas); count >= 1.
DesktopBox desktop_box_of(const RECT* monitors, int count);
// Sets the desktop_* values from the first monitor_count monitor rectangles.
void update_desktop_box();
