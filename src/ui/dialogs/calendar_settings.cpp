#include "ui/dialogs/calendar_settings.h"
#include <string.h>

template <typename T>
static void copy_value(T* to, const T* from) {
    *to = *from;
}
static void copy_value(WideString* to, const WideString* from) { assign_copy(to, from); }
static void copy_value(COLORREF (*to)[CUSTOM_COLOURS], const COLORREF (*from)[CUSTOM_COLOURS]) {
    memcpy(*to, *from, sizeof *to);
}

// The one list of the record's fields: pair(field, the setting it holds).
template <typename Pair>
static void pair_fields(CalendarSettings* r, Pair pair) {
    pair(&r->calTitleColour, &calTitleColour);
    pair(&r->calWeekdayColour, &calWeekdayColour);
    pair(&r->calSaturdayColour, &calSaturdayColour);
    pair(&r->calSundayColour, &calSundayColour);
    pair(&r->calHolidayColour, &calHolidayColour);
    pair(&r->calShadowColour, &calShadowColour);
    pair(&r->calTodayColour, &calTodayColour);
    pair(&r->calShadow, &calShadow);
    pair(&r->calTodayFrame, &calTodayFrame);
    pair(&r->calTodayFrameInvert, &calTodayFrameInvert);
    pair(&r->calPosition, &calPosition);
    pair(&r->calX, &calX);
    pair(&r->calY, &calY);
    pair(&r->calOffsetX, &calOffsetX);
    pair(&r->calOffsetY, &calOffsetY);
    pair(&r->calFontFace, &calFontFace);
    pair(&r->calFontSize, &calFontSize);
    pair(&r->calColumnGap, &calColumnGap);
    pair(&r->calRowGap, &calRowGap);
    pair(&r->calFontWeight, &calFontWeight);
    pair(&r->calFontItalic, &calFontItalic);
    pair(&r->calShowYear, &calShowYear);
    pair(&r->calYearAfterMonth, &calYearAfterMonth);
    pair(&r->calMonthNames, &calMonthNames);
    pair(&r->calShortMonthNames, &calShortMonthNames);
    pair(&r->calMonths, &calMonths);
    pair(&r->calStartPreviousMonth, &calStartPreviousMonth);
    pair(&r->calMondayFirst, &calMondayFirst);
    pair(&r->builtinHolidays, &builtinHolidays);
    pair(&r->holidayFile, &holidayFile);
    pair(&r->calDimming, &calDimming);
    pair(&r->customColours, &customColours);
}

void read_calendar_settings(CalendarSettings* to) {
    pair_fields(to, [](auto* field, auto* setting) { copy_value(field, setting); });
}

void write_calendar_settings(const CalendarSettings* from) {
    pair_fields(const_cast<CalendarSettings*>(from), [](auto* field, auto* setting) { copy_value(setting, field); });
}

void free_calendar_settings(CalendarSettings* record) { free_wide_string(&record->calFontFace); }
