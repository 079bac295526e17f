// The holiday sources of the day table: the built-in rules and the user's
// Holiday.txt beside the settings store.
#pragma once
#include "base/settings.h"
#include "base/wide_string.h"
#include "render/dates.h"

// Fills row `month` of dayTypes, later steps winning: Saturdays, the built-in
// holidays (s.builtinHolidays), the holidays of Holiday.txt (s.holidayFile), Sundays.
void fill_day_types(int w1, int year, int month, const CalendarSettings& s);
// Marks every day d of the month whose key d in section [month] reads 1.
void mark_file_holidays(int year, int month);

// The settings folder, a backslash and "Holiday.txt".
void holiday_file_path(WideString* path);
// Every key of every month set to 0 (February with 29 days), then 1 January
// set to 1, written one key at a time.
void write_holiday_template(const wchar_t* path);
