/*
 * Computes where the calendar, its months and its day cells go, with integer arithmetic on
 * measured cell sizes. One rule is coded twice and must stay in step: calendar_layout_height
 * counts the lines in advance, while first_day_cell, advance_day_cell and next_month_origin step
 * through the same lines during drawing. A month takes a title line, a gap of an eighth of a cell
 * and its week lines, and one empty line separates months. The rest builds the titles, places the
 * box on the desktop and darkens its pixels. No state is kept between calls.
 */
#include "render/calendar_layout.h"
#include "render/dates.h"
#include "image/image_record.h"

// At 96 dpi, 12 points give 96 * 12 / -72 = -16. The negative divisor supplies the sign that makes
// GDI match character height instead of cell height.
int calendar_font_height(int dpiY, int points) { return (dpiY * points) / -72; }

int calendar_width(int cx, int columnGap) { return (cx + columnGap) * 7 + 1; }

void next_month(int* year, int* month) {
    if (++*month > 12) {
        *month = 1;
        ++*year;
    }
}

CalendarStart calendar_start(CalendarDate date, bool startPreviousMonth) {
    CalendarStart s;
    if (startPreviousMonth) {
        s.year = date.month == 1 ? date.year - 1 : date.year;
        s.month = date.month == 1 ? 12 : date.month - 1;
        s.today = 0;
        s.w1 = first_weekday(s.year, s.month);
    } else {
        s.year = date.year;
        s.month = date.month;
        s.today = date.day;
        // Steps back day - 1 days from the date's weekday. 36 is 1 + 35, and that multiple of 7
        // keeps the sum positive even for Sunday the 31st: 0 - 31 + 36 = 5. Wednesday the 15th
        // gives 24 % 7 = 3, a Wednesday again.
        s.w1 = (date.weekday - date.day + 36) % 7;
    }
    return s;
}

int first_day_offset(int w1, int cellW, bool mondayFirst) {
    if (!mondayFirst) return w1 * cellW;
    // Sunday (0) moves to the last column and the other days move one column left.
    return w1 == 0 ? 6 * cellW : (w1 - 1) * cellW;
}

// Runs the days of one month along the week lines; returns the lines completed.
static int run_days(int days, int cellW, int* x) {
    // On return x is the column after the last day, which is day 1's column in the following
    // month. A last week that fills its line is counted and leaves x at 0; a partial one is not
    // counted, so the caller has to add it.
    int lines = 0;
    for (int d = 0; d < days; ++d) {
        *x += cellW;
        if (*x > 6 * cellW) {
            *x = 0;
            ++lines;
        }
    }
    return lines;
}

int calendar_layout_height(int cellW, int cellH, int x0, int year, int month, int months) {
    int titleAndGap = (cellH >> 3) + cellH;
    int x = x0;
    // With 20 by 16 cells, 28 days from x0 = 0 fill four lines: 18 + 1 + 64 = 83.
    int h = titleAndGap + 1 + run_days(days_in_month(year, month), cellW, &x) * cellH;
    for (int done = 1; done < months; ++done) {
        next_month(&year, &month);
        // The empty line, the unfinished week line if there is one, then the next title: the same
        // distance next_month_origin moves down.
        h += cellH + (x != 0 ? cellH : 0) + titleAndGap;
        h += run_days(days_in_month(year, month), cellW, &x) * cellH;
    }
    if (x != 0) h += cellH;
    return h;
}

DayCell first_day_cell(int left, int x, int y, int cellW, int cellH) {
    DayCell c;
    c.left = left + x;
    c.top = y + cellH + (cellH >> 3);
    c.right = c.left + cellW;
    c.bottom = c.top + cellH;
    return c;
}

void advance_day_cell(DayCell* cell, int left, int cellW, int cellH) {
    cell->left += cellW;
    cell->right += cellW;
    if (cell->left > left + 6 * cellW) {
        cell->top += cellH;
        cell->bottom += cellH;
        cell->left = left;
        cell->right = left + cellW;
    }
}

void next_month_origin(int afterLeft, int afterTop, int left, int cellH, int* x, int* y) {
    *x = afterLeft - left;
    *y = afterTop + cellH + (*x != 0 ? cellH : 0);
}

static const wchar_t* const fullMonthNames[12] = {
    L"January", L"February", L"March",     L"April",   L"May",      L"June",
    L"July",    L"August",   L"September", L"October", L"November", L"December",
};
static const wchar_t* const shortMonthNames[12] = {
    L"Jan", L"Feb", L"Mar", L"Apr", L"May", L"Jun", L"Jul", L"Aug", L"Sep", L"Oct", L"Nov", L"Dec",
};

// Decimal digits of value (with a minus sign) at out; returns the count.
static int put_int(wchar_t* out, int value) {
    wchar_t digits[12];
    int n = 0;
    // Negating as unsigned stays defined for the smallest int, whose magnitude does not fit in an
    // int.
    unsigned magnitude = value < 0 ? 0u - (unsigned)value : (unsigned)value;
    do {
        digits[n++] = (wchar_t)(L'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    int len = 0;
    if (value < 0) out[len++] = L'-';
    while (n) out[len++] = digits[--n];
    return len;
}

static int put_text(wchar_t* out, const wchar_t* text) {
    int len = 0;
    while (text[len]) {
        out[len] = text[len];
        ++len;
    }
    return len;
}

int format_month_title(wchar_t* out, int year, int month, bool showYear, bool yearAfterMonth, bool monthNames,
                       bool shortNames) {
    // Room for the longest month name as well as an 11-character int, each with its terminator.
    wchar_t name[12];
    int nameLength;
    if (monthNames && month >= 1 && month <= 12)
        nameLength = put_text(name, (shortNames ? shortMonthNames : fullMonthNames)[month - 1]);
    else
        nameLength = put_int(name, month);
    name[nameLength] = 0;

    int len = 0;
    if (showYear && !yearAfterMonth) {
        len += put_int(out + len, year);
        out[len++] = monthNames ? L' ' : L'.';
    }
    len += put_text(out + len, name);
    if (showYear && yearAfterMonth) {
        out[len++] = monthNames ? L' ' : L'.';
        len += put_int(out + len, year);
    }
    out[len] = 0;
    return len;
}

// Works in desktop coordinates and subtracts the origin only at the end: with originX = -1920, x =
// 100 becomes left = 2020.
void calendar_position(const CalendarPlacement& p, int* left, int* top) {
    int x, y;
    int right = p.workRight - p.width + p.offsetX;
    int leftEdge = p.workLeft + p.offsetX;
    int topEdge = p.workTop + p.offsetY;
    int bottom = p.workBottom - p.height + p.offsetY;
    int middle = (p.workTop + (p.workBottom - p.height)) / 2 + p.offsetY;
    if (middle > p.workBottom - p.height) middle = p.workBottom - p.height;
    if (middle < 0) middle = 0;
    switch (p.position) {
        case 1:
            x = right;
            y = topEdge;
            break;
        case 2:
            x = right;
            y = middle;
            break;
        case 3:
            x = right;
            y = bottom;
            break;
        case 4:
            x = leftEdge;
            y = topEdge;
            break;
        case 5:
            x = leftEdge;
            y = middle;
            break;
        case 6:
            x = leftEdge;
            y = bottom;
            break;
        default:
            x = p.freeX;
            y = p.freeY;
            break;
    }
    if (x < p.originX)
        x = p.originX;
    else if (x > p.originX + p.desktopWidth - p.width)
        x = p.originX + p.desktopWidth - p.width;
    if (y < p.originY)
        y = p.originY;
    else if (y > p.originY + p.desktopHeight - p.height)
        y = p.originY + p.desktopHeight - p.height;
    *left = x - p.originX;
    *top = y - p.originY;
}

void dim_box(uint8_t* bits, int bitmapWidth, int bitmapHeight, int left, int top, int boxWidth, int boxHeight,
             int mode) {
    if (mode < 1 || mode > 3) return;
    uint8_t table[256];
    // One table serves all three colour bytes; mode 2 turns 255 into 170.
    for (int v = 0; v < 256; ++v) table[v] = (uint8_t)(mode == 1 ? 5 * v / 6 : mode == 2 ? 2 * v / 3 : v >> 1);
    // Clipping to the bitmap keeps the loops off memory outside it; a box wholly outside leaves
    // them nothing to do.
    int x0 = left < 0 ? 0 : left, y0 = top < 0 ? 0 : top;
    int x1 = left + boxWidth < bitmapWidth ? left + boxWidth : bitmapWidth;
    int y1 = top + boxHeight < bitmapHeight ? top + boxHeight : bitmapHeight;
    size_t stride = dib_stride((uint32_t)bitmapWidth, 24);
    for (int y = y0; y < y1; ++y) {
        // Rows are stored bottom line first, so y, counted from the top, is mirrored.
        uint8_t* row = bits + (size_t)(bitmapHeight - 1 - y) * stride;
        for (int i = x0 * 3; i < x1 * 3; ++i) row[i] = table[row[i]];
    }
}
