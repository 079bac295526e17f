#include <gtest/gtest.h>
#include <math.h>
#include <string.h>
#include <algorithm>
#include <vector>
#include "render/dates.h"

namespace {

// Days since 1970-01-01 (a Thursday), counted without any weekday formula.
long days_since_epoch(int year, int month, int day) {
    long days = 0;
    for (int y = 1970; y < year; ++y) days += 365 + ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0);
    for (int y = year; y < 1970; ++y) days -= 365 + ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0);
    static const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    for (int m = 1; m < month; ++m) days += lengths[m - 1] + (m == 2 && leap);
    return days + day - 1;
}

int weekday(int year, int month, int day) {
    long w = (days_since_epoch(year, month, day) + 4) % 7;
    return (int)(w < 0 ? w + 7 : w);
}

int nth_monday(int year, int month, int n) {
    for (int d = 1; d <= 31; ++d)
        if (weekday(year, month, d) == 1 && --n == 0) return d;
    return 0;
}

int equinox(int year, double c) {
    double n = year - 1980;
    return (int)floor(0.242194 * n + c - floor(n / 4));
}

// A day that falls on a Sunday moves to the Monday.
int off_sunday(int year, int month, int day) { return weekday(year, month, day) == 0 ? day + 1 : day; }

// The built-in holidays of a month, read straight from the rule table.
std::vector<int> expected_holidays(int year, int month) {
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

}  // namespace

TEST(Dates, MonthLengthsAndLeapYears) {
    struct Case { int year, month, days; } cases[] = {
        {2015, 1, 31}, {2015, 2, 28}, {2015, 4, 30}, {2015, 12, 31}, {2016, 2, 29},
        {2000, 2, 29}, {1900, 2, 28}, {2100, 2, 28}, {2400, 2, 29}, {2015, 9, 30},
    };
    for (const Case& c : cases) EXPECT_EQ(days_in_month(c.year, c.month), c.days) << c.year << "-" << c.month;
}

TEST(Dates, FirstWeekdayMatchesADayCount) {
    EXPECT_EQ(first_weekday(2015, 3), 0);  // 1 March 2015 was a Sunday
    EXPECT_EQ(first_weekday(2009, 5), 5);
    for (int year = 1890; year <= 2110; year += 7)
        for (int month = 1; month <= 12; ++month)
            ASSERT_EQ(first_weekday(year, month), weekday(year, month, 1)) << year << "-" << month;
}

TEST(Dates, BuiltinHolidaysFollowTheRuleTable) {
    for (int year = 1975; year <= 2105; year += 3) {
        for (int month = 1; month <= 12; ++month) {
            memset(dayTypes, 0, sizeof dayTypes);
            mark_builtin_holidays(first_weekday(year, month), year, month);
            std::vector<int> expected = expected_holidays(year, month);
            for (int d = 1; d <= 31; ++d) {
                bool holiday = std::find(expected.begin(), expected.end(), d) != expected.end();
                ASSERT_EQ(dayTypes[month][d], holiday ? DAY_HOLIDAY : DAY_WEEKDAY)
                    << year << "-" << month << "-" << d;
            }
        }
    }
    memset(dayTypes, 0, sizeof dayTypes);
}

TEST(Dates, EquinoxFormulaAtItsKnownDays) {
    struct Case { int year, month, day; } cases[] = {
        // spring and autumn equinox days as published for these years
        {2015, 3, 21}, {2015, 9, 23}, {2012, 3, 20}, {2012, 9, 22}, {2020, 3, 20}, {2020, 9, 22},
        {1990, 3, 21}, {1990, 9, 23},
    };
    for (const Case& c : cases) {
        memset(dayTypes, 0, sizeof dayTypes);
        mark_builtin_holidays(first_weekday(c.year, c.month), c.year, c.month);
        int holiday = c.day;
        if (weekday(c.year, c.month, c.day) == 0) ++holiday;
        EXPECT_EQ(dayTypes[c.month][holiday], DAY_HOLIDAY) << c.year << "-" << c.month;
    }
    memset(dayTypes, 0, sizeof dayTypes);
}
