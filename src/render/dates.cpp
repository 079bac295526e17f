/*
 * Works out month lengths and weekdays by the Gregorian rules and marks Saturdays, Sundays and
 * holidays in one shared table. The marking functions derive their dates from the weekday of the
 * 1st, as first_weekday returns it. A later mark replaces an earlier one, so the caller's order
 * decides a day's final class.
 */
#include "render/dates.h"
#include <string.h>

int32_t dayTypes[13][32];

void clear_day_types() { memset(dayTypes, 0, sizeof dayTypes); }

static bool is_leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int days_in_month(int year, int month) {
    static const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 31;
    if (month == 2 && is_leap_year(year)) return 29;
    return lengths[month - 1];
}

int first_weekday(int year, int month) {
    // Month offsets for a year counted from March, which is why January and February use the year
    // before. For January 2024, 2023 + 505 - 20 + 5 + 0 + 1 = 2514, which leaves 1, a Monday.
    static const int t[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (month < 1 || month > 12) month = 1;
    int y = month < 3 ? year - 1 : year;
    int w = (y + y / 4 - y / 100 + y / 400 + t[month - 1] + 1) % 7;
    return w < 0 ? w + 7 : w;  // years before 1 stay in range
}

static void set_day(int month, int day, int32_t type) {
    if (month >= 1 && month <= 12 && day >= 1 && day <= 31) dayTypes[month][day] = type;
}

void mark_saturdays(int w1, int month) {
    for (int d = 7 - w1; d <= 31; d += 7) set_day(month, d, DAY_SATURDAY);
}

void mark_sundays(int w1, int month) {
    for (int d = w1 == 0 ? 1 : 8 - w1; d <= 31; d += 7) set_day(month, d, DAY_SUNDAY);
}

// Day of the spring (c = 20.8431) or autumn (c = 23.2488) equinox; the
// expression is evaluated in exactly this order so every build agrees.
static int equinox_day(int year, double c) {
    int n = year - 1980;
    // For spring 2024, n = 44 and q = 11: 0.242194 * 44 + 20.8431 - 11 = 20.4996, so the 20th.
    int q = n >> 2;
    return (int)((0.242194 * n + c) - q);
}

static bool is_sunday(int w1, int day) { return (w1 + day - 1) % 7 == 0; }

// An equinox moves to the next day when it falls on a Sunday.
static int mark_equinox(int w1, int year, int month, double c) {
    int e = equinox_day(year, c);
    set_day(month, is_sunday(w1, e) ? e + 1 : e, DAY_HOLIDAY);
    return e;
}

void mark_builtin_holidays(int w1, int year, int month) {
    // k is w1 moved into 2..8, which puts the second Monday in 8..14: w1 = 0 gives 16 - 7 = 9, w1
    // = 2 gives 14.
    int k = w1 < 2 ? w1 + 7 : w1;
    int secondMonday = 16 - k, thirdMonday = 23 - k;
    switch (month) {
        case 1:
            set_day(1, w1 == 0 ? 2 : 1, DAY_HOLIDAY);
            set_day(1, secondMonday, DAY_HOLIDAY);
            break;
        case 2: set_day(2, w1 == 4 ? 12 : 11, DAY_HOLIDAY); break;
        case 3: mark_equinox(w1, year, 3, 20.8431); break;
        case 4: set_day(4, w1 == 0 ? 30 : 29, DAY_HOLIDAY); break;
        case 5:
            set_day(5, 3, DAY_HOLIDAY);
            set_day(5, 4, DAY_HOLIDAY);
            set_day(5, 5, DAY_HOLIDAY);
            // With w1 of 3, 4 or 5, the 5th, 4th or 3rd is a Sunday, and the 6th stands in for it.
            if (w1 >= 3 && w1 <= 5) set_day(5, 6, DAY_HOLIDAY);
            break;
        case 7: set_day(7, thirdMonday, DAY_HOLIDAY); break;
        case 9: {
            set_day(9, thirdMonday, DAY_HOLIDAY);
            int e = mark_equinox(w1, year, 9, 23.2488);
            if (e - thirdMonday == 2) set_day(9, e - 1, DAY_HOLIDAY);  // the day between two holidays
            break;
        }
        case 10: set_day(10, secondMonday, DAY_HOLIDAY); break;
        case 11:
            set_day(11, w1 == 5 ? 4 : 3, DAY_HOLIDAY);
            set_day(11, w1 == 6 ? 24 : 23, DAY_HOLIDAY);
            break;
        case 12: set_day(12, w1 == 6 ? 24 : 23, DAY_HOLIDAY); break;
        default:  // June and August have none
            break;
    }
}
