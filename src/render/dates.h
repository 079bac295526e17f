// Calendar arithmetic and the day classes the calendar colours its days by.
#pragma once
#include <stdint.h>

enum DayType : int32_t {
    DAY_WEEKDAY = 0,
    DAY_SATURDAY = 1,
    DAY_HOLIDAY = 2,
    DAY_SUNDAY = 3,
};

// [month][day], month 1..12 and day 1..31; row 0 and column 0 are unused.
// Filling a month only sets entries; whoever shows a new date zeroes the table.
extern int32_t dayTypes[13][32];
void clear_day_types();

int days_in_month(int year, int month);
// Weekday of the 1st, 0 = Sunday .. 6 = Saturday.
int first_weekday(int year, int month);

// The steps of the fill that need no outside source; w1 = weekday of the 1st.
void mark_saturdays(int w1, int month);
void mark_sundays(int w1, int month);
// The built-in rule set: Japan's national holidays with their substitute days,
// the equinoxes by formula.
void mark_builtin_holidays(int w1, int year, int month);
