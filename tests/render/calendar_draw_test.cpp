#include "render/render_fixture.h"
#include "render/calendar.h"
#include "render/calendar_layout.h"

namespace {

// Colours with distinct sets of non-zero channels, so that every pixel of
// anti-aliased text over black still tells which colour drew it.
enum : COLORREF {
    WEEKDAY = 0x00FF00,   // green
    SATURDAY = 0xFF0000,  // blue
    HOLIDAY = 0x0000FF,   // red
    SUNDAY = 0xFFFF00,    // blue and green
    TITLE = 0xFF00FF,     // blue and red
    FRAME = 0x00FFFF,     // green and red
};

int channels_of(COLORREF c) { return (GetRValue(c) ? 1 : 0) | (GetGValue(c) ? 2 : 0) | (GetBValue(c) ? 4 : 0); }

struct Scan {
    int matching = 0, other = 0, grey = 0;
};

// Pixels inside [left, right) x [top, bottom) by whether their channels are
// those of `colour`, of another colour, or grey.
Scan scan(const uint8_t* bits, RECT r, COLORREF colour) {
    Scan s;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            COLORREF c = desktop_pixel(bits, x, y);
            if (c == 0) continue;
            if (GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c))
                ++s.grey;
            else if (channels_of(c) == channels_of(colour))
                ++s.matching;
            else
                ++s.other;
        }
    return s;
}

class CalendarDrawing : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        set_monitors({{0, 0, 400, 480}});  // room for three months
        calendarEnabled = true;
        calPosition = 4;  // top left of the work area, moved in by the offsets
        calOffsetX = 10;
        calOffsetY = 12;
        calMonths = 1;
        calMondayFirst = calStartPreviousMonth = calFontItalic = false;
        calShadow = false;
        calTodayFrame = false;
        calTodayFrameInvert = false;
        calDimming = 0;
        calFontSize = 10;
        calColumnGap = calRowGap = 4;
        builtinHolidays = true;
        holidayFile = false;
        calWeekdayColour = WEEKDAY;
        calSaturdayColour = SATURDAY;
        calHolidayColour = HOLIDAY;
        calSundayColour = SUNDAY;
        calTitleColour = TITLE;
        calShadowColour = 0x808080;
        calTodayColour = FRAME;

        BITMAPINFO info = {};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), desktop_width, desktop_height, 1, 24, BI_RGB};
        void* pixels;
        bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
        ASSERT_TRUE(bitmap);
        bits = (uint8_t*)pixels;
        dc = CreateCompatibleDC(nullptr);
        oldBitmap = SelectObject(dc, bitmap);
    }
    void TearDown() override {
        SelectObject(dc, oldBitmap);
        DeleteDC(dc);
        DeleteObject(bitmap);
        RenderTest::TearDown();
    }

    void fill(uint8_t value) {
        GdiFlush();
        size_t stride = dib_stride((uint32_t)desktop_width, 24);
        memset(bits, value, stride * desktop_height);
    }

    // Draws the calendar where the composition would and keeps its layout.
    void draw() {
        CalendarInForce in;
        corner = compute_calendar_rect(in.s);
        HFONT font = create_calendar_font(calendar_dpi(in.s), in.s);
        HGDIOBJ old = SelectObject(dc, font);
        SIZE extent;
        GetTextExtentPoint32W(dc, L"30", 2, &extent);
        SelectObject(dc, old);
        DeleteObject(font);
        cellW = extent.cx + calColumnGap;
        cellH = extent.cy + calRowGap;
        GdiFlush();
        dim_calendar_background(bits, corner.x, corner.y, in.s);
        draw_calendar(dc, corner.x, corner.y, in.s);
        GdiFlush();
    }

    // Cell of a day in line `line` (0 = first week line) and `column` of the
    // first month.
    RECT cell(int line, int column) const {
        int top = corner.y + cellH + (cellH >> 3) + line * cellH;
        int left = corner.x + column * cellW;
        return RECT{left, top, left + cellW, top + cellH};
    }

    HBITMAP bitmap;
    HGDIOBJ oldBitmap;
    HDC dc;
    uint8_t* bits;
    POINT corner;
    int cellW, cellH;
};

}  // namespace

TEST_F(CalendarDrawing, BoxSizeFollowsTheFontExtent) {
    draw();
    EXPECT_EQ(corner.x, 10);
    EXPECT_EQ(corner.y, 12);
    EXPECT_EQ(calendarWidth, cellW * 7 + 1);
    // March 2015 from Sunday: title, gap, five week lines and the spare pixel.
    EXPECT_EQ(calendarHeight, cellH + (cellH >> 3) + 5 * cellH + 1);
}

TEST_F(CalendarDrawing, DimmingHalvesTheBoxOnly) {
    for (int mode : {3, 0}) {
        calDimming = mode;
        fill(255);
        CalendarInForce in;
        corner = compute_calendar_rect(in.s);
        dim_calendar_background(bits, corner.x, corner.y, in.s);
        int wrong = 0;
        for (int y = 0; y < desktop_height; ++y)
            for (int x = 0; x < desktop_width; ++x) {
                bool inside = mode == 3 && x >= corner.x && x < corner.x + calendarWidth && y >= corner.y &&
                              y < corner.y + calendarHeight;
                wrong += desktop_pixel(bits, x, y) != (inside ? RGB(127, 127, 127) : RGB(255, 255, 255));
            }
        EXPECT_EQ(wrong, 0) << "mode " << mode;
    }
}

TEST_F(CalendarDrawing, DayColoursByTypeInTheirCells) {
    fill(0);
    draw();
    // March 2015 begins on a Sunday; the 21st is the spring equinox, a Saturday.
    for (int day = 1; day <= 31; ++day) {
        int column = (day - 1) % 7, line = (day - 1) / 7;
        COLORREF expected = column == 0 ? SUNDAY : day == 21 ? HOLIDAY : column == 6 ? SATURDAY : WEEKDAY;
        Scan s = scan(bits, cell(line, column), expected);
        EXPECT_GT(s.matching, 5) << "day " << day;
        EXPECT_EQ(s.other, 0) << "day " << day;
    }
    // The cells after the 31st and the line below stay empty.
    Scan after = scan(bits, RECT{cell(4, 3).left, cell(4, 3).top, corner.x + 7 * cellW, cell(5, 0).bottom}, WEEKDAY);
    EXPECT_EQ(after.matching + after.other + after.grey, 0);
    Scan title = scan(bits, RECT{corner.x, corner.y, corner.x + 7 * cellW, corner.y + cellH}, TITLE);
    EXPECT_GT(title.matching, 20);
    EXPECT_EQ(title.other, 0);
}

TEST_F(CalendarDrawing, SecondMonthContinuesTheWeekAfterAnEmptyLine) {
    calMonths = 2;
    fill(0);
    draw();
    EXPECT_EQ(calendarHeight, 2 * (cellH + (cellH >> 3)) + 11 * cellH + 1);
    // March's lines 0..4, an empty line, April's title, then 1 April (a
    // Wednesday) in column 3.
    Scan empty = scan(bits, RECT{corner.x, cell(5, 0).top, corner.x + 7 * cellW, cell(5, 0).bottom}, WEEKDAY);
    EXPECT_EQ(empty.matching + empty.other + empty.grey, 0);
    int aprilTitleTop = cell(6, 0).top;
    Scan title = scan(bits, RECT{corner.x, aprilTitleTop, corner.x + 7 * cellW, aprilTitleTop + cellH}, TITLE);
    EXPECT_GT(title.matching, 20);
    int firstLine = aprilTitleTop + cellH + (cellH >> 3);
    RECT april1 = {corner.x + 3 * cellW, firstLine, corner.x + 4 * cellW, firstLine + cellH};
    Scan day = scan(bits, april1, WEEKDAY);
    EXPECT_GT(day.matching, 5);
    EXPECT_EQ(day.other, 0);
    RECT before = {corner.x, firstLine, corner.x + 3 * cellW, firstLine + cellH};
    EXPECT_EQ(scan(bits, before, WEEKDAY).matching, 0);
}

TEST_F(CalendarDrawing, ShadowPresentOrAbsent) {
    for (bool shadow : {true, false}) {
        calShadow = shadow;
        fill(0);
        draw();
        Scan s = scan(bits, RECT{corner.x, corner.y, corner.x + calendarWidth + 1, corner.y + calendarHeight + 1}, 0);
        if (shadow)
            EXPECT_GT(s.grey, 100);
        else
            EXPECT_EQ(s.grey, 0);
    }
}

TEST_F(CalendarDrawing, TodaysFrameInColourOrInverted) {
    calTodayFrame = true;
    // 14 March 2015: line 1, column 6.
    struct Case {
        bool invert, italic;
        uint8_t background;
        COLORREF frame;
    } cases[] = {
        {false, false, 0, FRAME},
        {true, false, 0x40, RGB(0xBF, 0xBF, 0xBF)},
        {false, true, 0, FRAME},
    };
    for (const Case& c : cases) {
        calTodayFrameInvert = c.invert;
        calFontItalic = c.italic;
        fill(c.background);
        draw();
        RECT d = cell(1, 6);
        int midX = (d.left + d.right) / 2, midY = (d.top + d.bottom) / 2;
        int right = c.italic ? d.right - 1 : d.right - 2;  // italic numbers get the whole cell
        EXPECT_EQ(desktop_pixel(bits, midX, d.top), c.frame) << "top, invert " << c.invert;
        EXPECT_EQ(desktop_pixel(bits, midX, d.bottom - 1), c.frame) << "bottom, invert " << c.invert;
        EXPECT_EQ(desktop_pixel(bits, d.left, midY), c.frame) << "left, invert " << c.invert;
        EXPECT_EQ(desktop_pixel(bits, right, midY), c.frame) << "right, italic " << c.italic;
        EXPECT_NE(desktop_pixel(bits, right + 1, midY), c.frame) << "past the right edge, italic " << c.italic;
        // The corners are rounded.
        EXPECT_NE(desktop_pixel(bits, d.left, d.top), c.frame);
        // No other day is framed.
        RECT other = cell(1, 5);
        EXPECT_NE(desktop_pixel(bits, (other.left + other.right) / 2, other.top), c.frame);
    }
}

TEST_F(CalendarDrawing, NoFrameForThePreviousMonth) {
    calTodayFrame = true;
    calStartPreviousMonth = true;
    fill(0);
    draw();
    // February 2015 is shown first, without today; its 1st is a Sunday.
    RECT box = {corner.x, corner.y, corner.x + calendarWidth, corner.y + calendarHeight};
    EXPECT_EQ(scan(bits, box, FRAME).matching, 0);
    EXPECT_GT(scan(bits, cell(0, 0), SUNDAY).matching, 5);
    EXPECT_EQ(calendarHeight, cellH + (cellH >> 3) + 4 * cellH + 1);  // 28 days from a Sunday: four full lines
}

TEST_F(CalendarDrawing, OnlyTheCurrentMonthIsFramed) {
    calTodayFrame = true;
    calMonths = 3;
    // 14 March 2015 is a Saturday. March first: the 14th is in its second
    // line. February first: February's four full lines, an empty line and
    // March's title come before March's lines.
    struct Case {
        bool startPreviousMonth;
        int lineOfMarch14;
    } cases[] = {{false, 1}, {true, 1 + 4 + 1 + 1}};
    for (const Case& c : cases) {
        calStartPreviousMonth = c.startPreviousMonth;
        fill(0);
        draw();
        RECT today = cell(c.lineOfMarch14, 6);
        if (c.startPreviousMonth) OffsetRect(&today, 0, cellH >> 3);  // March's own title gap
        int midX = (today.left + today.right) / 2;
        EXPECT_EQ(desktop_pixel(bits, midX, today.top), FRAME) << "previous month first " << c.startPreviousMonth;
        EXPECT_EQ(desktop_pixel(bits, midX, today.bottom - 1), FRAME)
            << "previous month first " << c.startPreviousMonth;
        // No frame pixel anywhere else in the three months.
        int elsewhere = 0;
        for (int y = corner.y; y < corner.y + calendarHeight; ++y)
            for (int x = corner.x; x < corner.x + calendarWidth; ++x) {
                POINT p = {x, y};
                if (!PtInRect(&today, p)) elsewhere += desktop_pixel(bits, x, y) == FRAME;
            }
        EXPECT_EQ(elsewhere, 0) << "previous month first " << c.startPreviousMonth;
    }
}
