// The calendar overlay drawn onto the composed wallpaper.
#pragma once
#include <windows.h>
#include <stdint.h>
#include "base/settings.h"

// Size of the calendar box, set by compute_calendar_rect on every composition.
extern int calendarWidth, calendarHeight;

// State handed from month to month while drawing.
struct CalendarCursor {
    HDC dc;
    int year, month;
    int today;  // day to frame, 0 = none
    int x;      // offset of day 1's column from the calendar's left edge
    int y;      // top of the month's title line, bitmap coordinates
    int cellW, cellH;
};

// Sets the date every calendar of this run shows (today) to year-month-day,
// with the weekday that date falls on.
void set_today(int year, int month, int day);
// Every drawing below follows the calendar settings it is given (the
// settings in force, or a working copy for a preview).

// The DPI the calendar is drawn at: that of the monitor it sits on.
int calendar_dpi(const CalendarSettings& s);
// The calendar font at calFontSize points for dpi.
HFONT create_calendar_font(int dpi, const CalendarSettings& s);
// Height of the calendar for the text extent (cx, cy) of "30".
int calendar_height(int cx, int cy, const CalendarSettings& s);
// Top-left corner in composed-bitmap coordinates; sets calendarWidth and calendarHeight.
POINT compute_calendar_rect(const CalendarSettings& s);
// Darkens the calendar box in the composed bitmap's pixels (calDimming).
void dim_calendar_background(uint8_t* bits, int left, int top, const CalendarSettings& s);
void draw_calendar(HDC dc, int left, int top, const CalendarSettings& s);
void draw_month(CalendarCursor* cursor, int left, const CalendarSettings& s);
