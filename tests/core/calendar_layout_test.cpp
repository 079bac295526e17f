#include <gtest/gtest.h>
#include <string.h>
#include <vector>
#include "render/calendar_layout.h"
#include "render/dates.h"

namespace {

// Extent of "30" 14 x 16 with both gaps 4: cells of 18 x 20.
const int cellW = 18, cellH = 20;

struct DayPosition {
    int month, day, column, top;
};

// Walks the cells as the drawing does, months one after the other, from a
// calendar whose left edge is 0 and top is 0.
std::vector<DayPosition> walk(int year, int month, int months, bool mondayFirst, int* bottom) {
    std::vector<DayPosition> days;
    int x = first_day_offset(first_weekday(year, month), cellW, mondayFirst), y = 0;
    for (int shown = 0; shown < months; ++shown) {
        if (shown) {
            next_month(&year, &month);
        }
        DayCell cell = first_day_cell(0, x, y, cellW, cellH);
        for (int d = 1; d <= days_in_month(year, month); ++d) {
            days.push_back({month, d, cell.left / cellW, cell.top});
            *bottom = cell.bottom;
            advance_day_cell(&cell, 0, cellW, cellH);
        }
        next_month_origin(cell.left, cell.top, 0, cellH, &x, &y);
    }
    return days;
}

}  // namespace

TEST(CalendarLayout, HeightsForMarch2015) {
    EXPECT_EQ(calendar_width(14, 4), 127);
    struct Case {
        int months;
        bool mondayFirst;
        int height;
    } cases[] = {
        {1, false, 123},  // title 20, gap 2, five week lines, 1 spare pixel
        {1, true, 143},   // day 1 in the last column: six week lines
        {2, false, 265}, {3, false, 427}, {3, true, 427},
    };
    for (const Case& c : cases) {
        int x0 = first_day_offset(first_weekday(2015, 3), cellW, c.mondayFirst);
        int height = calendar_layout_height(cellW, cellH, x0, 2015, 3, c.months);
        EXPECT_EQ(height, c.height) << c.months << " months, Monday first " << c.mondayFirst;
        int bottom = 0;
        walk(2015, 3, c.months, c.mondayFirst, &bottom);
        EXPECT_EQ(height, bottom + 1) << "the drawn cells end where the height says";
    }
}

TEST(CalendarLayout, FirstDayOffsets) {
    EXPECT_EQ(first_day_offset(0, cellW, false), 0);
    EXPECT_EQ(first_day_offset(0, cellW, true), 108);
    EXPECT_EQ(first_day_offset(3, cellW, false), 54);
    EXPECT_EQ(first_day_offset(3, cellW, true), 36);
}

TEST(CalendarLayout, SecondMonthContinuesTheWeekAfterAnEmptyLine) {
    int bottom = 0;
    std::vector<DayPosition> days = walk(2015, 3, 2, false, &bottom);
    const DayPosition& lastOfMarch = days[30];
    const DayPosition& firstOfApril = days[31];
    ASSERT_EQ(lastOfMarch.day, 31);
    ASSERT_EQ(firstOfApril.month, 4);
    EXPECT_EQ(lastOfMarch.column, 2);
    EXPECT_EQ(lastOfMarch.top, 102);
    EXPECT_EQ(firstOfApril.column, 3);
    // March's last line ends at 122, an empty line to 142, April's title to 162, the gap of 2.
    EXPECT_EQ(firstOfApril.top, 164);
    EXPECT_EQ(days[35].day, 5);  // the Sunday after starts the next line
    EXPECT_EQ(days[35].column, 0);
    EXPECT_EQ(days[35].top, 184);
}

TEST(CalendarLayout, MonthAfterAFullWeekKeepsOneEmptyLine) {
    // February 2015 begins on a Sunday and ends on a Saturday.
    int bottom = 0;
    std::vector<DayPosition> days = walk(2015, 2, 2, false, &bottom);
    EXPECT_EQ(days[27].top, 22 + 3 * 20);
    EXPECT_EQ(days[28].column, 0);
    EXPECT_EQ(days[28].top, 22 + 4 * 20 + 20 + 22);
    int x0 = first_day_offset(0, cellW, false);
    EXPECT_EQ(calendar_layout_height(cellW, cellH, x0, 2015, 2, 2), bottom + 1);
}

TEST(CalendarLayout, StartMonthTodayAndWeekdayOfTheFirst) {
    // 14 March 2015 was a Saturday.
    CalendarStart s = calendar_start(CalendarDate{2015, 3, 14, 6}, false);
    EXPECT_EQ(s.year, 2015);
    EXPECT_EQ(s.month, 3);
    EXPECT_EQ(s.today, 14);
    EXPECT_EQ(s.w1, 0);
    s = calendar_start(CalendarDate{2015, 1, 10, 6}, true);
    EXPECT_EQ(s.year, 2014);
    EXPECT_EQ(s.month, 12);
    EXPECT_EQ(s.today, 0);
    EXPECT_EQ(s.w1, 1);  // 1 December 2014 was a Monday
    int year = 2015, month = 12;
    next_month(&year, &month);
    EXPECT_EQ(year, 2016);
    EXPECT_EQ(month, 1);
}

TEST(CalendarLayout, FontHeightFromPointsAndDpi) {
    EXPECT_EQ(calendar_font_height(96, 10), -13);
    EXPECT_EQ(calendar_font_height(120, 10), -16);
    EXPECT_EQ(calendar_font_height(96, 36), -48);
}

TEST(CalendarLayout, TitleForms) {
    struct Case {
        bool showYear, yearAfter, names, shortNames;
        const wchar_t* text;
    } cases[] = {
        {true, false, false, false, L"2015.3"},    {true, true, false, false, L"3.2015"},
        {true, false, true, false, L"2015 March"}, {true, true, true, false, L"March 2015"},
        {true, true, true, true, L"Mar 2015"},     {false, false, false, false, L"3"},
        {false, false, true, false, L"March"},     {false, true, true, true, L"Mar"},
    };
    for (const Case& c : cases) {
        wchar_t out[32];
        int n = format_month_title(out, 2015, 3, c.showYear, c.yearAfter, c.names, c.shortNames);
        EXPECT_EQ(n, (int)wcslen(c.text));
        EXPECT_STREQ(out, c.text);
    }
    wchar_t out[32];
    format_month_title(out, 2015, 9, true, true, true, false);
    EXPECT_STREQ(out, L"September 2015");
    format_month_title(out, 2016, 12, true, false, false, false);
    EXPECT_STREQ(out, L"2016.12");
}

TEST(CalendarLayout, PositionAnchorsAndClamp) {
    // One 1920 x 1080 monitor whose work area ends at 1040, a 127 x 123 calendar.
    CalendarPlacement base = {1, 0, 0, 1784, 10, 0, 0, 1920, 1040, 127, 123, 0, 0, 1920, 1080};
    struct Case {
        int position, offsetX, offsetY, freeX, freeY, left, top;
    } cases[] = {
        {1, 0, 0, 0, 0, 1793, 0},         {2, 0, 0, 0, 0, 1793, 458},  // (0 + 917) / 2
        {3, 0, 0, 0, 0, 1793, 917},       {4, 5, 6, 0, 0, 5, 6},         {5, 0, 0, 0, 0, 0, 458},
        {6, 0, -10, 0, 0, 0, 907},        {2, 0, 600, 0, 0, 1793, 917},  // the middle stays above the work area's bottom
        {0, 0, 0, 300, 200, 300, 200},    {7, 0, 0, 300, 200, 300, 200},  // any other value is the free position too
        {0, 0, 0, -50, -5, 0, 0},  // left of and above the desktop: moved to its edges
        {0, 0, 0, 1900, 1000, 1793, 957}, {1, 40, 0, 0, 0, 1793, 0},  // an offset past the right edge is taken back
    };
    for (const Case& c : cases) {
        CalendarPlacement p = base;
        p.position = c.position;
        p.offsetX = c.offsetX;
        p.offsetY = c.offsetY;
        p.freeX = c.freeX;
        p.freeY = c.freeY;
        int left = -1, top = -1;
        calendar_position(p, &left, &top);
        EXPECT_EQ(left, c.left) << "position " << c.position;
        EXPECT_EQ(top, c.top) << "position " << c.position;
    }
}

TEST(CalendarLayout, PositionOnADesktopWithANegativeOrigin) {
    // Monitor 0 at 0..1920, a second one at -1280..0: bitmap x = desktop x + 1280.
    CalendarPlacement p = {3, 0, 0, 0, 0, 0, 0, 1920, 1040, 127, 123, -1280, 0, 3200, 1080};
    int left, top;
    calendar_position(p, &left, &top);
    EXPECT_EQ(left, 1280 + 1793);
    EXPECT_EQ(top, 917);
    p.position = 0;
    p.freeX = -2000;  // left of the virtual desktop
    calendar_position(p, &left, &top);
    EXPECT_EQ(left, 0);
}

TEST(CalendarLayout, DimmingTables) {
    const int w = 5, h = 4, stride = 16;
    struct Case {
        int mode;
        uint8_t from, to;
    } cases[] = {
        {1, 255, 212}, {2, 255, 170}, {3, 255, 127}, {3, 1, 0}, {0, 255, 255}, {4, 255, 255},
    };
    for (const Case& c : cases) {
        uint8_t bits[stride * h];
        memset(bits, c.from, sizeof bits);
        dim_box(bits, w, h, 1, 1, 3, 10, c.mode);  // a box reaching past the bottom edge
        for (int y = 0; y < h; ++y) {
            const uint8_t* row = bits + (h - 1 - y) * stride;  // bottom-up rows
            for (int x = 0; x < w; ++x) {
                bool inside = x >= 1 && x < 4 && y >= 1;
                for (int ch = 0; ch < 3; ++ch)
                    ASSERT_EQ(row[x * 3 + ch], inside ? c.to : c.from) << "mode " << c.mode << " at " << x << "," << y;
            }
            for (int pad = w * 3; pad < stride; ++pad) ASSERT_EQ(row[pad], c.from);
        }
    }
}
