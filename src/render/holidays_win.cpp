/*
 * Fills one month of dayTypes from the built-in rules and the user's holiday file, and writes a
 * starting version of that file. The file goes through the Windows profile functions, with the
 * month number as section and the day number as key, so reading and writing must format both the
 * same way.
 */
#include <windows.h>
#include "render/holidays.h"
#include "base/paths.h"
#include "base/app_state.h"
#include "base/settings.h"

void holiday_file_path(WideString* path) {
    assign_copy(path, &settingsPath);
    strip_file_name(path);
    path_append(path, L"Holiday.txt", 11);
}

static bool file_exists(const wchar_t* path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

void mark_file_holidays(int year, int month) {
    WideString path = {};
    holiday_file_path(&path);
    if (file_exists(text_of(&path))) {
        wchar_t section[12], key[12];
        format_int(section, month);
        int days = days_in_month(year, month);
        for (int d = 1; d <= days; ++d) {
            format_int(key, d);
            // A missing key reads as the default 0. Neither that nor a written 0 clears a day
            // marked by an earlier step.
            if (GetPrivateProfileIntW(section, key, 0, text_of(&path)) == 1) dayTypes[month][d] = DAY_HOLIDAY;
        }
    }
    free_wide_string(&path);
}

void fill_day_types(int w1, int year, int month, const CalendarSettings& s) {
    mark_saturdays(w1, month);
    if (s.builtinHolidays) mark_builtin_holidays(w1, year, month);
    if (s.holidayFile) mark_file_holidays(year, month);
    mark_sundays(w1, month);
}

void write_holiday_template(const wchar_t* path) {
    wchar_t section[12], key[12];
    for (int month = 1; month <= 12; ++month) {
        format_int(section, month);
        int days = days_in_month(2000, month);  // a leap year: February gets its 29th
        for (int d = 1; d <= days; ++d) {
            format_int(key, d);
            WritePrivateProfileStringW(section, key, L"0", path);
        }
    }
    // Has to follow the loops, which write 0 to this same key.
    WritePrivateProfileStringW(L"1", L"1", L"1", path);
}
