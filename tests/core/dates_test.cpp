/*
 * Compares the calendar helpers with known dates and with weekdays and holiday lists computed for
 * many years. Weekdays count from 0 for Sunday. Marking holidays writes into the shared dayTypes
 * table, indexed by month and day, so the table is cleared before each marking and again when a
 * test that marks is done.
 */
#include <gtest/gtest.h>
#include <string.h>
#include <algorithm>
#include <vector>
#include "render/dates.h"
#include "support/holiday_rules.h"

using namespace holiday_rules;

TEST(Dates, MonthLengthsAndLeapYears) {
    struct Case {
        int year, month, days;
    } cases[] = {
        {2015, 1, 31}, {2015, 2, 28}, {2015, 4, 30}, {2015, 12, 31}, {2016, 2, 29},
        {2000, 2, 29}, {1900, 2, 28}, {2100, 2, 28}, {2400, 2, 29},  {2015, 9, 30},
    };
    for (const Case& c : cases) EXPECT_EQ(days_in_month(c.year, c.month), c.days) << c.year << "-" << c.month;
}

TEST(Dates, FirstWeekdayMatchesADayCount) {
    EXPECT_EQ(first_weekday(2015, 3), 0);  // 1 March 2015 was a Sunday
    EXPECT_EQ(first_weekday(2009, 5), 5);
    // Steps of 7 years mix leap and common years and reach 2100 (1890 + 30 * 7), a century year
    // without a 29 February.
    for (int year = 1890; year <= 2110; year += 7)
        for (int month = 1; month <= 12; ++month)
            ASSERT_EQ(first_weekday(year, month), weekday(year, month, 1)) << year << "-" << month;
}

TEST(Dates, BuiltinHolidaysFollowTheRuleTable) {
    for (int year = 1975; year <= 2105; year += 3) {
        for (int month = 1; month <= 12; ++month) {
            clear_day_types();
            mark_builtin_holidays(first_weekday(year, month), year, month);
            std::vector<int> expected = expected_holidays(year, month);
            // Runs to 31 in short months too, so a mark past the month's end fails unless the
            // rules list it.
            for (int d = 1; d <= 31; ++d) {
                bool holiday = std::find(expected.begin(), expected.end(), d) != expected.end();
                ASSERT_EQ(dayTypes[month][d], holiday ? DAY_HOLIDAY : DAY_WEEKDAY) << year << "-" << month << "-" << d;
            }
        }
    }
    clear_day_types();
}

TEST(Dates, EquinoxFormulaAtItsKnownDays) {
    struct Case {
        int year, month, day;
    } cases[] = {
        // spring and autumn equinox days as published for these years
        {2015, 3, 21}, {2015, 9, 23}, {2012, 3, 20}, {2012, 9, 22},
        {2020, 3, 20}, {2020, 9, 22}, {1990, 3, 21}, {1990, 9, 23},
    };
    for (const Case& c : cases) {
        clear_day_types();
        mark_builtin_holidays(first_weekday(c.year, c.month), c.year, c.month);
        int holiday = c.day;
        // A holiday on a Sunday is looked for on the Monday: 23 September 1990 was a Sunday, so
        // the 24th must be marked.
        if (weekday(c.year, c.month, c.day) == 0) ++holiday;
        EXPECT_EQ(dayTypes[c.month][holiday], DAY_HOLIDAY) << c.year << "-" << c.month;
    }
    clear_day_types();
}
