/*
 * Measures, places and paints the calendar overlay with GDI, while the functions of
 * calendar_layout.h do the geometry. A composition calls compute_calendar_rect first, because
 * dim_calendar_background reads the box size it leaves in calendarWidth and calendarHeight, and
 * draw_calendar then paints over the darkened pixels. Measuring and drawing each create the font
 * and measure "30" anew, so box and text agree only while settings, date and monitors stay the
 * same between them. draw_month takes its colours from dayTypes, so draw_calendar calls
 * fill_day_types before each month.
 */
#include "render/calendar.h"
#include "base/dpi.h"
#include "base/fonts.h"
#include "base/monitors.h"
#include "base/settings.h"
#include "render/calendar_layout.h"
#include "render/holidays.h"

int calendarWidth, calendarHeight;

static CalendarDate local_date() { return CalendarDate{today.wYear, today.wMonth, today.wDay, today.wDayOfWeek}; }

void set_today(int year, int month, int day) {
    today = SYSTEMTIME{};
    today.wYear = (WORD)year;
    today.wMonth = (WORD)month;
    today.wDay = (WORD)day;
    // With a 1st that falls on a Wednesday (3), day 20 gives (3 + 19) % 7 = 1, a Monday.
    today.wDayOfWeek = (WORD)((first_weekday(year, month) + day - 1) % 7);
}

// Points are drawn at the DPI of the monitor the calendar sits on, so that a
// 10-point calendar looks as large on a scaled monitor as on a plain one: the
// work area's monitor for the anchored places, the monitor at (calX, calY)
// for the free one (the size comes first, so the place's corner decides).
int calendar_dpi(const CalendarSettings& s) {
    const RECT& work = workAreaRects[0];
    // The middle of the first work area: 0..1920 by 0..1040 gives (960, 520).
    POINT anchor = {(work.left + work.right) / 2, (work.top + work.bottom) / 2};
    if (s.calPosition < 1 || s.calPosition > 6) anchor = POINT{s.calX, s.calY};
    return (int)dpi_at_point(anchor);
}

// The caller owns the font and deletes it once it is no longer selected into a DC.
HFONT create_calendar_font(int dpi, const CalendarSettings& s) {
    int height = calendar_font_height(dpi, s.calFontSize);
    return create_font(text_of(&s.calFontFace), height, s.calFontWeight, s.calFontItalic);
}

// The calendar font must already be selected into dc; this one extent sets the cell size for every
// day number.
static SIZE measure_thirty(HDC dc) {
    SIZE size = {};
    GetTextExtentPoint32W(dc, L"30", 2, &size);
    return size;
}

int calendar_height(int cx, int cy, const CalendarSettings& s) {
    int cellW = cx + s.calColumnGap, cellH = cy + s.calRowGap;
    CalendarStart start = calendar_start(local_date(), s.calStartPreviousMonth);
    // The starting column decides how many week lines a month takes: 31 days need five lines from
    // the first column but six from the last. The cell size must be computed as in draw_calendar,
    // or the box would not match the drawn lines.
    int x0 = first_day_offset(start.w1, cellW, s.calMondayFirst);
    return calendar_layout_height(cellW, cellH, x0, start.year, start.month, s.calMonths);
}

POINT compute_calendar_rect(const CalendarSettings& s) {
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = create_calendar_font(calendar_dpi(s), s);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SIZE extent = measure_thirty(dc);
    // GDI does not delete a font that is still selected into a DC, so the old one goes back first.
    SelectObject(dc, oldFont);
    DeleteObject(font);
    DeleteDC(dc);
    calendarWidth = calendar_width(extent.cx, s.calColumnGap);
    calendarHeight = calendar_height(extent.cx, extent.cy, s);

    const RECT& work = workAreaRects[0];
    // Filled by position, so the order must follow CalendarPlacement's members. The box size has
    // to be known by now, as the placement depends on it.
    CalendarPlacement p = {s.calPosition,  s.calOffsetX,     s.calOffsetY,     s.calX,        s.calY,
                           work.left,      work.top,         work.right,       work.bottom,   calendarWidth,
                           calendarHeight, desktop_origin_x, desktop_origin_y, desktop_width, desktop_height};
    int left, top;
    calendar_position(p, &left, &top);
    return POINT{left, top};
}

void dim_calendar_background(uint8_t* bits, int left, int top, const CalendarSettings& s) {
    dim_box(bits, desktop_width, desktop_height, left, top, calendarWidth, calendarHeight, s.calDimming);
}

// Text centred in the rectangle and clipped to it.
static void draw_centred(HDC dc, RECT r, const wchar_t* text, int length, int textHeight) {
    // With TA_CENTER | TA_TOP set by draw_month, x is the text's middle and y its top, so only the
    // height is subtracted: a cell from 100 to 130 with text 20 high starts at 105.
    ExtTextOutW(dc, (r.left + r.right) >> 1, (r.top + r.bottom - textHeight) >> 1, ETO_CLIPPED, &r, text, (UINT)length,
                nullptr);
}

static RECT shifted(RECT r, int d) { return RECT{r.left + d, r.top + d, r.right + d, r.bottom + d}; }

static RECT rect_of(const DayCell& c) { return RECT{c.left, c.top, c.right, c.bottom}; }

static COLORREF day_colour(int month, int day, const CalendarSettings& s) {
    switch (dayTypes[month][day]) {
        case DAY_SATURDAY: return s.calSaturdayColour;
        case DAY_HOLIDAY: return s.calHolidayColour;
        case DAY_SUNDAY: return s.calSundayColour;
        default: return s.calWeekdayColour;
    }
}

static void draw_today_frame(HDC dc, const DayCell& c, const CalendarSettings& s) {
    // R2_NOT inverts the pixels under the pen, so calTodayColour has no effect in that mode.
    int oldMode = s.calTodayFrameInvert ? SetROP2(dc, R2_NOT) : 0;
    SetDCPenColor(dc, s.calTodayColour);
    // An italic number leans past the cell's right edge: the frame takes the full cell.
    RoundRect(dc, c.left, c.top, s.calFontItalic ? c.right : c.right - 1, c.bottom, 9, 9);
    if (s.calTodayFrameInvert) SetROP2(dc, oldMode);
}

void draw_month(CalendarCursor* cursor, int left, const CalendarSettings& s) {
    HDC dc = cursor->dc;
    int cellW = cursor->cellW, cellH = cursor->cellH;
    wchar_t title[32];
    int titleLength = format_month_title(title, cursor->year, cursor->month, s.calShowYear, s.calYearAfterMonth,
                                         s.calMonthNames, s.calShortMonthNames);

    SetBkMode(dc, TRANSPARENT);
    SetBkColor(dc, 0);
    SetTextAlign(dc, TA_CENTER | TA_TOP);
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    int textHeight = metrics.tmHeight;

    RECT titleRect = {left, cursor->y, left + 7 * cellW, cursor->y + cellH};
    if (s.calShadow) {
        SetTextColor(dc, s.calShadowColour);
        draw_centred(dc, shifted(titleRect, 1), title, titleLength, textHeight);
    }
    SetTextColor(dc, s.calTitleColour);
    draw_centred(dc, titleRect, title, titleLength, textHeight);

    int days = days_in_month(cursor->year, cursor->month);
    wchar_t number[12];
    DayCell firstCell = first_day_cell(left, cursor->x, cursor->y, cellW, cellH);
    // The shadows of all days go down before any number, so that no shadow covers a neighbouring
    // number.
    if (s.calShadow) {
        SetTextColor(dc, s.calShadowColour);
        DayCell cell = firstCell;
        for (int n = 1; n <= days; ++n) {
            draw_centred(dc, shifted(rect_of(cell), 1), number, (int)format_int(number, n), textHeight);
            advance_day_cell(&cell, left, cellW, cellH);
        }
    }
    DayCell cell = firstCell;
    for (int n = 1; n <= days; ++n) {
        // Framed before its number is drawn, so the number stays on top. A today of 0 matches no
        // day, as n starts at 1.
        if (s.calTodayFrame && n == cursor->today) draw_today_frame(dc, cell, s);
        SetTextColor(dc, day_colour(cursor->month, n, s));
        draw_centred(dc, rect_of(cell), number, (int)format_int(number, n), textHeight);
        advance_day_cell(&cell, left, cellW, cellH);
    }
    // This x is a bitmap coordinate, no longer an offset from left; next_month_origin turns it
    // back into one before the next month is drawn.
    cursor->x = cell.left;
    cursor->y = cell.top;
}

void draw_calendar(HDC dc, int left, int top, const CalendarSettings& s) {
    HFONT font = create_calendar_font(calendar_dpi(s), s);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SIZE extent = measure_thirty(dc);
    // RoundRect fills its inside with the selected brush; the hollow one keeps the wallpaper
    // visible within today's frame. DC_PEN makes the frame take the colour from SetDCPenColor.
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(DC_PEN));

    CalendarDate date = local_date();
    CalendarStart start = calendar_start(date, s.calStartPreviousMonth);
    int cellW = extent.cx + s.calColumnGap, cellH = extent.cy + s.calRowGap;
    fill_day_types(start.w1, start.year, start.month, s);
    int x0 = first_day_offset(start.w1, cellW, s.calMondayFirst);
    CalendarCursor cursor = {dc, start.year, start.month, start.today, x0, top, cellW, cellH};
    draw_month(&cursor, left, s);

    // The first month is already drawn, so a calMonths of 1 or less still shows one.
    for (int shown = 1; shown < s.calMonths; ++shown) {
        next_month(&cursor.year, &cursor.month);
        // With the previous month first, the second month is the current one.
        cursor.today = (shown == 1 && s.calStartPreviousMonth) ? date.day : 0;
        next_month_origin(cursor.x, cursor.y, left, cellH, &cursor.x, &cursor.y);
        // The weekday serves only the day types here; the column of day 1 follows from where the
        // previous month ended.
        fill_day_types(first_weekday(cursor.year, cursor.month), cursor.year, cursor.month, s);
        draw_month(&cursor, left, s);
    }

    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldFont);
    DeleteObject(font);
}
