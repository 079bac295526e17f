#include "render/render_fixture.h"
#include <string>
#include "support/holiday_rules.h"
#include "render/holidays.h"
#include "support/files.h"
#include "support/shell_recording.h"
#include "ui/dialogs/holiday_file.h"

namespace {

// The classes of the month's days as a string, day 1 first: 0 weekday,
// 1 Saturday, 2 holiday, 3 Sunday.
std::string classify(int year, int month) {
    clear_day_types();
    fill_day_types(first_weekday(year, month), year, month, CalendarInForce().s);
    std::string s;
    for (int d = 1; d <= days_in_month(year, month); ++d) s += (char)('0' + dayTypes[month][d]);
    return s;
}

// Weekends first, holidays over Saturdays, Sundays over everything.
std::string expected_classes(int year, int month, bool withHolidays) {
    std::vector<int> holidays;
    if (withHolidays) holidays = holiday_rules::expected_holidays(year, month);
    std::string s;
    for (int d = 1; d <= days_in_month(year, month); ++d) {
        int w = holiday_rules::weekday(year, month, d);
        bool holiday = std::find(holidays.begin(), holidays.end(), d) != holidays.end();
        s += w == 0 ? '3' : holiday ? '2' : w == 6 ? '1' : '0';
    }
    return s;
}

class Holidays : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        assign_copy(&savedSettingsPath, &settingsPath);
        assign(&settingsPath, folder.file(L"Dorvex.ini").c_str());
        holidayPath = folder.file(L"Holiday.txt");
    }
    void TearDown() override {
        assign_copy(&settingsPath, &savedSettingsPath);
        free_wide_string(&savedSettingsPath);
        RenderTest::TearDown();
    }
    void write_holiday_file(const char* text) { ASSERT_TRUE(write_file(holidayPath, text)); }
    TempFolder folder;
    std::wstring holidayPath;
    WideString savedSettingsPath = {};
};

}  // namespace

TEST_F(Holidays, BuiltinRulesByMonth) {
    builtinHolidays = true;
    holidayFile = false;
    struct Case {
        int year, month;
        const char* classes;
    } cases[] = {
        // The equinox on a Saturday shows as a holiday.
        {2015, 3,
         "3000001"
         "3000001"
         "3000002"
         "3000001"
         "300"},
        // Third Monday, the day between, the autumn equinox.
        {2015, 9,
         "0000130"
         "0000130"
         "0000132"
         "2200130"
         "00"},
        {2013, 1,
         "2000130"
         "0000132"
         "0000130"
         "0000130"
         "000"},
        // New Year on a Sunday: the 2nd is the holiday, the 1st shows as Sunday.
        {2012, 1,
         "3200001"
         "3200001"
         "3000001"
         "3000001"
         "300"},
        // 3 May on a Sunday: the 6th is added and the 3rd shows as Sunday.
        {2009, 5,
         "0132220"
         "0130000"
         "0130000"
         "0130000"
         "013"},
        // 29 days in 2000, 28 in 1900; the 11th on a Sunday moves to the 12th.
        {2000, 2,
         "0000130"
         "0002130"
         "0000130"
         "0000130"
         "0"},
        {1900, 2,
         "0013000"
         "0013200"
         "0013000"
         "0013000"},
    };
    for (const Case& c : cases) EXPECT_EQ(classify(c.year, c.month), c.classes) << c.year << "-" << c.month;
}

TEST_F(Holidays, EveryMonthOfASpreadOfYears) {
    holidayFile = false;
    for (bool withHolidays : {true, false}) {
        builtinHolidays = withHolidays;
        for (int year = 1981; year <= 2099; year += 5)
            for (int month = 1; month <= 12; ++month)
                ASSERT_EQ(classify(year, month), expected_classes(year, month, withHolidays))
                    << year << "-" << month << (withHolidays ? " with" : " without") << " holidays";
    }
}

TEST_F(Holidays, FileAddsDaysWhoseValueIsOne) {
    builtinHolidays = false;
    holidayFile = true;
    write_holiday_file("[2]\r\n2=1\r\n29=1\r\n[12]\r\n25=2\r\n24=1\r\n");
    struct Case {
        int year, month, day, type;
    } cases[] = {
        {2015, 2, 2, DAY_HOLIDAY},                                 // Monday 2 February, every year
        {2016, 2, 2, DAY_HOLIDAY},   {2015, 12, 25, DAY_WEEKDAY},  // 2 is not a holiday
        {2015, 12, 24, DAY_HOLIDAY}, {2000, 2, 29, DAY_HOLIDAY},   // leap year: the 29th is read
        {1900, 2, 29, DAY_WEEKDAY},                                // no 29 February: the key is not read
        {2015, 2, 1, DAY_SUNDAY},
    };
    for (const Case& c : cases) {
        clear_day_types();
        fill_day_types(first_weekday(c.year, c.month), c.year, c.month, CalendarInForce().s);
        EXPECT_EQ(dayTypes[c.month][c.day], c.type) << c.year << "-" << c.month << "-" << c.day;
    }

    holidayFile = false;  // the file is read only when the setting is on
    EXPECT_EQ(classify(2015, 2)[1], '0');
}

TEST_F(Holidays, FileHolidayOnASundayShowsAsSunday) {
    builtinHolidays = true;
    holidayFile = true;
    write_holiday_file("[3]\r\n1=1\r\n2=1\r\n7=1\r\n");
    // 1 March 2015 is a Sunday, the 7th a Saturday.
    EXPECT_EQ(classify(2015, 3).substr(0, 7), "3200002");
}

TEST_F(Holidays, MissingFileAddsNothing) {
    builtinHolidays = false;
    holidayFile = true;
    EXPECT_EQ(classify(2015, 2), expected_classes(2015, 2, false));
}

TEST_F(Holidays, PathBesideTheSettingsStore) {
    WideString path = {};
    holiday_file_path(&path);
    EXPECT_EQ(text_of(&path), holidayPath);
    free_wide_string(&path);
}

TEST_F(Holidays, TemplateListsEveryDayOfALeapYear) {
    write_holiday_template(holidayPath.c_str());
    wchar_t names[256];
    DWORD n = GetPrivateProfileSectionNamesW(names, 256, holidayPath.c_str());
    std::wstring expectedSections;
    for (int month = 1; month <= 12; ++month) expectedSections += std::to_wstring(month) + L'\0';
    EXPECT_EQ(std::wstring(names, n), expectedSections);
    for (int month = 1; month <= 12; ++month) {
        wchar_t section[12], buffer[2048];
        wsprintfW(section, L"%d", month);
        DWORD length = GetPrivateProfileSectionW(section, buffer, 2048, holidayPath.c_str());
        std::wstring expected;
        for (int d = 1; d <= days_in_month(2000, month); ++d) {
            wchar_t line[16];
            wsprintfW(line, L"%d=%d", d, month == 1 && d == 1 ? 1 : 0);
            expected += line;
            expected += L'\0';
        }
        EXPECT_EQ(std::wstring(buffer, length), expected) << "section " << month;
    }
    // The template makes New Year a holiday and nothing else.
    builtinHolidays = false;
    holidayFile = true;
    std::string january = expected_classes(2015, 1, false);
    january[0] = '2';  // a Thursday
    EXPECT_EQ(classify(2015, 1), january);
    EXPECT_EQ(classify(2016, 2), expected_classes(2016, 2, false));
}

TEST_F(Holidays, OpeningCreatesTheTemplateAndHandsItToTheShell) {
    RecordingShellOpen association(folder, L".txt");
    {
        DialogWatch watch;  // a box here says the shell could not open the file
        open_holiday_file();
    }
    std::string opened = association.opened();
    EXPECT_NE(opened.find("Holiday.txt"), std::string::npos) << opened;
    wchar_t value[8];
    EXPECT_EQ(GetPrivateProfileStringW(L"1", L"1", L"", value, 8, holidayPath.c_str()), 1u);
    EXPECT_STREQ(value, L"1");
    EXPECT_EQ(GetPrivateProfileIntW(L"2", L"29", -1, holidayPath.c_str()), 0u);
    EXPECT_EQ(GetPrivateProfileIntW(L"2", L"30", -1, holidayPath.c_str()), (UINT)-1);

    // An existing file is opened as it is.
    write_holiday_file("[5]\r\n1=1\r\n");
    open_holiday_file();
    EXPECT_EQ(GetPrivateProfileIntW(L"1", L"1", -1, holidayPath.c_str()), (UINT)-1);
    EXPECT_EQ(GetPrivateProfileIntW(L"5", L"1", -1, holidayPath.c_str()), 1u);
}
