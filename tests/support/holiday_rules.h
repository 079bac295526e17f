// An independent reading of the built-in holiday rules for the tests: weekdays
// from a plain day count, Mondays found by scanning, the equinox with floor().
#pragma once
#include <math.h>
#include <vector>

namespace holiday_rules {

// Days since 1970-01-01 (a Thursday), counted without any weekday formula.
inline long days_since_epoch(int year, int month, int day) {
    long days = 0;
    for (int y = 1970; y < year; ++y) days += 365 + ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0);
    for (int y = year; y < 1970; ++y) days -= 365 + ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0);
    static const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    for (int m = 1; m < month; ++m) days += lengths[m - 1] + (m == 2 && leap);
    return days + day - 1;
}

inline int weekday(int year, int month, int day) {
    long w = (days_since_epoch(year, month, day) + 4) % 7;
    return (int)(w < 0 ? w + 7 : w);
}

inline int nth_monday(int year, int month, int n) {
    for (int d = 1; d <= 31; ++d)
        if (weekday(year, month, d) == 1 && --n == 0) return d;
    return 0;
}

inline int equinox(int year, double c) {
    double n = year - 1980;
    return (int)floor(0.242194 * n + c - floor(n / 4));
}

// A day that falls on a Sunday moves to the Monday.
inline int off_sunday(int year, int month, int day) { return weekday(year, month, day) == 0 ? day + 1 : day; }

// The built-in holidays of a month, read straight from the rule table.
inline std::vector<int> expected_holidays(int year, int month) {
    switch (month) {
        case 1: return {off_sunday(year, 1, 1), nth_monday(year, 1, 2)};
        case 2: return {off_sunday(year, 2, 11)};
        case 3: return {off_sunday(year, 3, equinox(year, 20.8431))};
        case 4: return {off_sunday(year, 4, 29)};
        case 5: {
            std::vector<int> days = {3, 4, 5};
            for (int d = 3; d <= 5; ++d)
                if (weekday(year, 5, d) == 0) days.push_back(6);
            return days;
        }
        case 7: return {nth_monday(year, 7, 3)};
        case 9: {
            int m = nth_monday(year, 9, 3), e = equinox(year, 23.2488);
            std::vector<int> days = {m, off_sunday(year, 9, e)};
            if (e - m == 2) days.push_back(e - 1);
            return days;
        }
        case 10: return {nth_monday(year, 10, 2)};
        case 11: return {off_sunday(year, 11, 3), off_sunday(year, 11, 23)};
        case 12: return {off_sunday(year, 12, 23)};
        default: return {};
    }
}

}  // namespace holiday_rules
