// The calendar settings as one record: what the calendar settings dialog
// edits on a private copy, and what the full-screen preview swaps in for the
// length of a preview.
#pragma once
#include <windows.h>
#include "base/settings.h"

struct CalendarSettings {
    COLORREF calTitleColour, calWeekdayColour, calSaturdayColour, calSundayColour, calHolidayColour, calShadowColour,
        calTodayColour;
    bool calShadow, calTodayFrame, calTodayFrameInvert;
    int calPosition, calX, calY, calOffsetX, calOffsetY;
    WideString calFontFace;
    int calFontSize, calColumnGap, calRowGap, calFontWeight;
    bool calFontItalic, calShowYear, calYearAfterMonth, calMonthNames, calShortMonthNames;
    int calMonths;
    bool calStartPreviousMonth, calMondayFirst, builtinHolidays, holidayFile;
    int calDimming;
    COLORREF customColours[CUSTOM_COLOURS];
};

// Every field from the settings in force, the font face by value.
void read_calendar_settings(CalendarSettings* to);
// Every field into the settings in force, the font face by value.
void write_calendar_settings(const CalendarSettings* from);
// Frees the record's font-face buffer.
void free_calendar_settings(CalendarSettings* record);
