// The selection highlight, the menu check mark, and the owner-drawn items of
// combo boxes and menus.
#include "ui/common/drawing.h"
#include "base/app_state.h"
#include "base/dpi.h"
#include "base/language.h"
#include "ui/common/ui_measures.h"

// A COLORREF is laid out as 0x00BBGGRR, so HIGHLIGHT_FILL is red E8, green FF, blue FF, a pale
// cyan, and HIGHLIGHT_FRAME is red 48, green 90, blue 90.
enum : COLORREF {
    HIGHLIGHT_FILL = 0xFFFFE8,
    HIGHLIGHT_FRAME = 0x909048,
    CHECK_MARK_FILL = 0xFFE0FF,
    CHECK_MARK_FRAME = 0x904890,
};

// Fill and frame go on the device context's own brush and pen, so nothing
// is created per item.
struct DcColours {
    HDC dc;
    HGDIOBJ oldBrush, oldPen;
    DcColours(HDC dc, COLORREF fill, COLORREF frame) : dc(dc) {
        oldBrush = SelectObject(dc, GetStockObject(DC_BRUSH));
        oldPen = SelectObject(dc, GetStockObject(DC_PEN));
        SetDCBrushColor(dc, fill);
        SetDCPenColor(dc, frame);
    }
    // Stock objects need no deletion, but the previous brush and pen must go back into the device
    // context, which therefore has to outlive this object.
    ~DcColours() {
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
    }
};

void draw_highlight(HDC dc, const RECT* rect, int corner) {
    DcColours colours(dc, HIGHLIGHT_FILL, HIGHLIGHT_FRAME);
    RoundRect(dc, rect->left, rect->top, rect->right, rect->bottom, corner, corner);
}

// The DPI of the window the device context draws in (a menu's: its monitor's).
static UINT dpi_of_dc(HDC dc) { return ui_dpi_of(WindowFromDC(dc)); }

void draw_check_mark(HDC dc, const RECT* rect) {
    DcColours colours(dc, CHECK_MARK_FILL, CHECK_MARK_FRAME);
    const UINT dpi = dpi_of_dc(dc);
    auto at = [dpi](int pixels) { return scale_to_dpi(pixels, dpi); };
    // Centres a mark 9 units high. At 96 DPI, a rectangle from 10 to 30 gives a = 10 + (20 - 9) /
    // 2 = 15, so the diamond runs from y = 15 to 23, and from 3 to 11 pixels right of the left
    // edge.
    int a = rect->top + (rect->bottom - rect->top - at(9)) / 2;
    int x = rect->left;
    POINT diamond[4] = {{x + at(3), a + at(4)}, {x + at(7), a + at(8)}, {x + at(11), a + at(4)}, {x + at(7), a}};
    Polygon(dc, diamond, 4);
}

// The combo item's text: the string its data names, or its own text.
static uint32_t combo_item_text(const DRAWITEMSTRUCT* item, wchar_t* text) {
    text[0] = 0;
    // An itemID of -1 means there is no item to show, as in an empty list or one without a
    // selection.
    if (item->itemID == (UINT)-1) return 0;
    // Non-zero item data is taken as a string identifier even in a list that has strings; such a
    // list shows its own text only for items whose data is 0 or CB_ERR.
    if (item->itemData != 0 && item->itemData != (ULONG_PTR)CB_ERR) return load_text_buffer((UINT)item->itemData, text);
    if (!(GetWindowLongW(item->hwndItem, GWL_STYLE) & CBS_HASSTRINGS)) return 0;
    LRESULT n = SendMessageW(item->hwndItem, CB_GETLBTEXTLEN, item->itemID, 0);
    // CB_GETLBTEXT is given no buffer size, so a text too long for the buffer is drawn as empty
    // instead of being fetched.
    if (n <= 0 || n >= TEXT_BUFFER) return 0;
    n = SendMessageW(item->hwndItem, CB_GETLBTEXT, item->itemID, (LPARAM)text);
    return n > 0 ? (uint32_t)n : 0;
}

void draw_combo_item(const DRAWITEMSTRUCT* item) {
    HDC dc = item->hDC;
    const RECT* rect = &item->rcItem;
    COLORREF textColour;
    if (item->itemState & ODS_DISABLED) {
        textColour = GetSysColor(COLOR_GRAYTEXT);
    } else {
        if (item->itemState & ODS_SELECTED) {
            draw_highlight(dc, rect, 0);
        } else {
            FillRect(dc, rect, GetSysColorBrush(COLOR_WINDOW));
        }
        textColour = GetSysColor(COLOR_WINDOWTEXT);
    }
    wchar_t text[TEXT_BUFFER];
    uint32_t n = combo_item_text(item, text);
    HGDIOBJ oldFont = SelectObject(dc, (HFONT)SendMessageW(item->hwndItem, WM_GETFONT, 0, 0));
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    SetTextColor(dc, textColour);
    int oldMode = SetBkMode(dc, TRANSPARENT);
    // Half the sum of the edges less the font height centres the line: for a cell from 20 to 40
    // and a height of 16, (60 - 16) / 2 = 22. ETO_CLIPPED keeps long texts inside the cell.
    ExtTextOutW(dc, rect->left + 2, (rect->top + rect->bottom - metrics.tmHeight) / 2, ETO_CLIPPED, rect, text, n,
                nullptr);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
}

// The string of the item's command followed by the string MENU_SECOND_TEXT above it.
static uint32_t menu_item_text(ULONG_PTR data, wchar_t* text) {
    // The item data is a pointer to a record, which has to stay valid as long as the menu can be
    // measured or drawn. A null pointer gives an empty text.
    const MenuItemData* record = (const MenuItemData*)data;
    if (!record) {
        text[0] = 0;
        return 0;
    }
    wchar_t second[TEXT_BUFFER];
    uint32_t n = load_text_buffer(record->command, text);
    uint32_t m = load_text_buffer(record->command + MENU_SECOND_TEXT, second);
    // The caller's buffer holds 2 * TEXT_BUFFER characters, so the second string is cut to leave
    // one for the terminator.
    if (n + m >= 2 * TEXT_BUFFER) m = 2 * TEXT_BUFFER - 1 - n;
    for (uint32_t i = 0; i <= m; ++i) text[n + i] = second[i];
    // The loop copies one character past m, which is the terminator unless the string was cut;
    // this line ends the text in both cases.
    text[n + m] = 0;
    return n + m;
}

// DT_HIDEPREFIX drops the "&" without underlining the next letter. Measuring uses it too, so both
// see the same text width.
enum : UINT { MENU_TEXT_FORMAT = DT_SINGLELINE | DT_VCENTER | DT_HIDEPREFIX };

void measure_menu_item(MEASUREITEMSTRUCT* item, HWND owner) {
    wchar_t text[2 * TEXT_BUFFER];
    uint32_t n = menu_item_text(item->itemData, text);
    const UINT dpi = ui_dpi_of(owner);
    // A MEASUREITEMSTRUCT brings no device context, so the screen's is borrowed, with the font
    // chosen for the owner's DPI.
    HDC dc = GetDC(nullptr);
    HGDIOBJ oldFont = SelectObject(dc, ui_font_at((int)dpi));
    RECT extent = {};
    DrawTextW(dc, text, (int)n, &extent, DT_SINGLELINE | DT_HIDEPREFIX | DT_CALCRECT);
    SelectObject(dc, oldFont);
    ReleaseDC(nullptr, dc);
    item->itemWidth = (UINT)(extent.right - extent.left + scale_to_dpi(14, dpi));
    item->itemHeight = (UINT)(extent.bottom - extent.top + scale_to_dpi(6, dpi));
}

void draw_menu_item(const DRAWITEMSTRUCT* item) {
    HDC dc = item->hDC;
    // A copy, because the rectangle is narrowed for the text further down.
    RECT rect = item->rcItem;
    COLORREF textColour;
    if (item->itemState & (ODS_DISABLED | ODS_GRAYED)) {
        textColour = GetSysColor(COLOR_GRAYTEXT);
    } else {
        if (item->itemState & ODS_SELECTED) {
            draw_highlight(dc, &rect, scale_to_dpi(5, dpi_of_dc(dc)));
        } else {
            FillRect(dc, &rect, GetSysColorBrush(COLOR_MENU));
        }
        // The mark has to follow the background, which would otherwise cover it.
        if (item->itemState & ODS_CHECKED) draw_check_mark(dc, &rect);
        textColour = GetSysColor(COLOR_MENUTEXT);
    }
    wchar_t text[2 * TEXT_BUFFER];
    uint32_t n = menu_item_text(item->itemData, text);
    const UINT dpi = dpi_of_dc(dc);
    HGDIOBJ oldFont = SelectObject(dc, ui_font_at((int)dpi));
    SetTextColor(dc, textColour);
    int oldMode = SetBkMode(dc, TRANSPARENT);
    // The check mark's right tip is 11 design pixels in, so a text starting at 15 stays clear of
    // it. Every item is indented alike, checked or not.
    rect.left += scale_to_dpi(15, dpi);
    rect.right -= scale_to_dpi(4, dpi);
    DrawTextW(dc, text, (int)n, &rect, MENU_TEXT_FORMAT);
    // The device context belongs to the sender of the message and goes back with its former mode
    // and font.
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
}
