// Geometry of the calendar overlay as functions of the measured text extent,
// so the layout is the same whatever font the system matches.
#pragma once
#include <stddef.h>
#include <stdint.h>

struct CalendarDate {
    int year, month, day, weekday;  // weekday 0 = Sunday
};

// First month shown, the day to frame in it (0 = none) and the weekday of its 1st.
struct CalendarStart {
    int year, month, today, w1;
};

struct DayCell {
    int left, top, right, bottom;
};

struct CalendarPlacement {
    int position;          // 1..6 anchored to the first work area, else free
    int offsetX, offsetY;  // added to the anchored positions
    int freeX, freeY;      // the free position, desktop coordinates
    int workLeft, workTop, workRight, workBottom;
    int width, height;                                  // the calendar box
    int originX, originY, desktopWidth, desktopHeight;  // the virtual desktop
};

// Character height of a font of this many points: a negative LOGFONT height.
int calendar_font_height(int dpiY, int points);
// Calendar width for the extent cx of "30".
int calendar_width(int cx, int columnGap);

CalendarStart calendar_start(CalendarDate date, bool startPreviousMonth);
void next_month(int* year, int* month);
// Offset of day 1's column from the calendar's left edge.
int first_day_offset(int w1, int cellW, bool mondayFirst);
// Height of `months` months from (year, month) whose day 1 sits at x0.
int calendar_layout_height(int cellW, int cellH, int x0, int year, int month, int months);

// Cell of day 1 of a month whose title line starts at y, x from the left edge.
DayCell first_day_cell(int left, int x, int y, int cellW, int cellH);
// One day on: the next column, or the first column of the next line.
void advance_day_cell(DayCell* cell, int left, int cellW, int cellH);
// Where the next month starts, given the cell (afterLeft, afterTop) that
// followed the last day: its day-1 offset x from left and the top y of its
// title line, one empty line below the last week line.
void next_month_origin(int afterLeft, int afterTop, int left, int cellH, int* x, int* y);

// Title of a month: "3", "2015.3", "3.2015", "March 2015", "2015 Mar", ...
// out holds 32 characters; returns the length.
int format_month_title(wchar_t* out, int year, int month, bool showYear, bool yearAfterMonth, bool monthNames,
                       bool shortNames);

// Top-left corner of the calendar in bitmap coordinates (origin at the
// virtual desktop's top-left), kept inside the virtual desktop.
void calendar_position(const CalendarPlacement& p, int* left, int* top);

// Darkens the box in a bottom-up 24-bit bitmap: mode 1 to 5/6, 2 to 2/3,
// 3 to 1/2, anything else leaves it.
void dim_box(uint8_t* bits, int bitmapWidth, int bitmapHeight, int left, int top, int boxWidth, int boxHeight,
             int mode);
