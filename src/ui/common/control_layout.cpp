/*
 * Measures the texts of controls in their own fonts, passes these needs with the design boxes to
 * lay_out, and moves the windows to the boxes that come back. place_controls starts from a table
 * in design pixels, while fit_dialog_to_texts starts from the rectangles a dialog has now and
 * works through nested pages first. In both, entry 0 of the item arrays is the frame and the
 * controls follow from 1, so control k of a table is item k + 1. The size of the placed frame
 * tells the caller how much room is needed.
 */
#include "ui/common/control_layout.h"
#include "base/dpi.h"
#include "base/language.h"

// DT_CALCRECT only computes the extent and draws nothing. Without DT_NOPREFIX a mnemonic's "&"
// adds no width.
static int measure_text(HDC dc, const wchar_t* text, int length) {
    RECT extent = {};
    DrawTextW(dc, text, length, &extent, DT_CALCRECT | DT_SINGLELINE);
    return extent.right - extent.left;
}

// The width of item i (-1: the widest): an owner-drawn list without strings
// keeps the string identifier it shows as item data.
static int item_width(HWND list, HDC dc, int item) {
    const bool strings = (GetWindowLongW(list, GWL_STYLE) & CBS_HASSTRINGS) != 0;
    const int count = (int)SendMessageW(list, CB_GETCOUNT, 0, 0);
    int widest = 0;
    // With item -1 the loop covers 0 to count - 1. With item 3 it starts at 3 and stops at 4, so
    // just that one is measured.
    for (int i = item < 0 ? 0 : item; i < count && (item < 0 || i == item); ++i) {
        wchar_t text[TEXT_BUFFER] = L"";
        int length;
        if (strings) {
            // CB_GETLBTEXT takes no buffer size, so a string that would not fit with its
            // terminator is passed over.
            if (SendMessageW(list, CB_GETLBTEXTLEN, i, 0) >= TEXT_BUFFER) continue;
            length = (int)SendMessageW(list, CB_GETLBTEXT, i, (LPARAM)text);
        } else {
            length = (int)load_text_buffer((UINT)SendMessageW(list, CB_GETITEMDATA, i, 0), text);
        }
        if (length > 0) {
            int width = measure_text(dc, text, length);
            if (width > widest) widest = width;
        }
    }
    return widest;
}

int text_need(HWND control, ControlKind kind, const UiMeasures& m) {
    if (!control || kind == CONTROL_PLAIN) return 0;
    HDC dc = GetDC(control);
    if (!dc) return 0;
    HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageW(control, WM_GETFONT, 0, 0));
    int need = 0;
    if (kind == CONTROL_LIST) {
        // The selection field holds the chosen item (the window is laid out
        // again when the choice changes), the open list every item. The text
        // starts 2 pixels in; the button and the borders.
        COMBOBOXINFO info = {};
        info.cbSize = sizeof info;
        RECT outside = {};
        GetWindowRect(control, &outside);
        int chrome = 2 + system_metric_for_dpi(SM_CXVSCROLL, (UINT)m.dpi) +
                     2 * system_metric_for_dpi(SM_CXEDGE, (UINT)m.dpi);
        // The real parts of the control give a closer value than the metrics: a control 120 wide
        // whose text field is 97 wide has 2 + 120 - 97 = 25 pixels besides the text. The metrics
        // stand when the call fails or the field is empty.
        if (GetComboBoxInfo(control, &info) && info.rcItem.right > info.rcItem.left)
            chrome = 2 + (outside.right - outside.left) - (info.rcItem.right - info.rcItem.left);
        // Without a selection CB_GETCURSEL gives CB_ERR, which is -1, so item_width then returns
        // the widest item.
        need = item_width(control, dc, (int)SendMessageW(control, CB_GETCURSEL, 0, 0)) + chrome;
        // Measuring a list also changes it: the open list is made wide enough for its widest item,
        // independently of the width the control gets.
        SendMessageW(control, CB_SETDROPPEDWIDTH, item_width(control, dc, -1) + chrome, 0);
    } else {
        wchar_t text[TEXT_BUFFER];
        int length = GetWindowTextW(control, text, TEXT_BUFFER);
        int width = length > 0 ? measure_text(dc, text, length) : 0;
        switch (kind) {
            case CONTROL_BUTTON: need = width + 2 * scale_to_dpi(5, (UINT)m.dpi); break;
            case CONTROL_CHECK: need = width + m.checkAllowance; break;
            case CONTROL_GROUP: need = width + scale_to_dpi(16, (UINT)m.dpi); break;
            default: need = width; break;
        }
        // A control without text asks for no width, not even for its margins or check box.
        if (length == 0) need = 0;
    }
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return need;
}

// The two row heights are screen pixels taken from the measures, while lay_out receives design
// pixels together with the font size. They are converted back here: with a design font of 12
// pixels, a control height of 42 at a font of 24 becomes 42 * 12 / 24 = 21.
static int design_height(int height, const UiMeasures& m) {
    if (height == ROW_HEIGHT || height == ROW_HEIGHT_PLUS_2) {
        const int pixels = m.controlHeight + (height == ROW_HEIGHT_PLUS_2 ? 2 : 0);
        return MulDiv(pixels, DESIGN_FONT_PIXELS, m.fontPixels);
    }
    return height;
}

SIZE place_controls(HWND parent, const ControlPlace* places, int count, int frameWidth, int frameHeight,
                    const UiMeasures& m) {
    LayoutItem items[LAYOUT_MAX_ITEMS];
    Box placed[LAYOUT_MAX_ITEMS];
    // One slot belongs to the frame, so at most LAYOUT_MAX_ITEMS - 1 controls take part; entries
    // of the table beyond that are neither measured nor moved.
    if (count > LAYOUT_MAX_ITEMS - 1) count = LAYOUT_MAX_ITEMS - 1;
    items[0] = LayoutItem{Box{0, 0, frameWidth, frameHeight}, 0, 0};
    for (int k = 0; k < count; ++k) {
        const ControlPlace& p = places[k];
        const bool list = p.kind == CONTROL_LIST;
        // A drop-down list takes the room of its selection field.
        const int height = list ? ROW_HEIGHT : p.height;
        // A control that does not exist keeps its design box in the layout; text_need returns 0
        // for a null window, and the second loop skips it.
        HWND control = GetDlgItem(parent, p.id);
        int needHeight = 0;
        // Here the row height stays in screen pixels, as a need, unlike the design box below,
        // which takes the converted value.
        if (height == ROW_HEIGHT || height == ROW_HEIGHT_PLUS_2) {
            needHeight = m.controlHeight + (height == ROW_HEIGHT_PLUS_2 ? 2 : 0);
        } else if (p.kind == CONTROL_BUTTON) {
            needHeight = m.textHeight + 6;
        }
        items[k + 1] = LayoutItem{Box{p.x, p.y, p.x + p.width, p.y + design_height(height, m)},
                                  text_need(control, p.kind, m), needHeight};
    }
    lay_out(items, count + 1, m.fontPixels, placed);
    HDWP moves = BeginDeferWindowPos(count);
    for (int k = 0; k < count; ++k) {
        HWND control = GetDlgItem(parent, places[k].id);
        if (!control) continue;
        const Box& b = placed[k + 1];
        // The height set on a drop-down list includes its open part, so the box height alone would
        // leave no room for the items.
        const int height = places[k].kind == CONTROL_LIST ? scale_design(400, m.fontPixels) : box_height(b);
        const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
        if (moves) moves = DeferWindowPos(moves, control, nullptr, b.left, b.top, box_width(b), height, flags);
        // DeferWindowPos returns null when it fails, and the batch handle is then gone. This
        // control and those after it are moved one at a time.
        if (!moves) SetWindowPos(control, nullptr, b.left, b.top, box_width(b), height, flags);
    }
    if (moves) EndDeferWindowPos(moves);
    return SIZE{box_width(placed[0]), box_height(placed[0])};
}

static bool is_class(HWND window, const wchar_t* name) {
    wchar_t className[32];
    return GetClassNameW(window, className, 32) && lstrcmpiW(className, name) == 0;
}

// What a dialog's control is, for its text's needs.
static ControlKind kind_of(HWND control) {
    const DWORD style = (DWORD)GetWindowLongW(control, GWL_STYLE);
    if (is_class(control, L"Button")) {
        // Types not named here, such as owner-drawn buttons, fall through to CONTROL_PLAIN and
        // make no demand for text.
        switch (style & BS_TYPEMASK) {
            case BS_PUSHBUTTON:
            case BS_DEFPUSHBUTTON: return CONTROL_BUTTON;
            case BS_CHECKBOX:
            case BS_AUTOCHECKBOX:
            case BS_RADIOBUTTON:
            case BS_AUTORADIOBUTTON:
            case BS_3STATE:
            case BS_AUTO3STATE: return CONTROL_CHECK;
            case BS_GROUPBOX: return CONTROL_GROUP;
        }
        return CONTROL_PLAIN;
    }
    if (is_class(control, L"Static")) {
        switch (style & SS_TYPEMASK) {
            case SS_LEFT:
            case SS_CENTER:
            case SS_RIGHT:
            case SS_SIMPLE:
            case SS_LEFTNOWORDWRAP: return CONTROL_LABEL;
        }
        return CONTROL_PLAIN;
    }
    // The low two bits hold the combo box type. One with an edit field is left as CONTROL_PLAIN.
    if (is_class(control, L"ComboBox") && (style & 3) == CBS_DROPDOWNLIST) return CONTROL_LIST;
    return CONTROL_PLAIN;
}

static int font_height(HWND control) {
    HDC dc = GetDC(control);
    if (!dc) return 0;
    HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageW(control, WM_GETFONT, 0, 0));
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return metrics.tmHeight;
}

// A label or a button of several lines (BS_MULTILINE) wraps its words.
static bool wraps(HWND control, ControlKind kind, int height, int line) {
    const DWORD style = (DWORD)GetWindowLongW(control, GWL_STYLE);
    // A control lower than two lines counts as single-line whatever its style: with lines of 15
    // pixels, a height of 26 does not wrap and 32 may.
    if (height < 2 * line) return false;
    if (kind == CONTROL_LABEL) return (style & SS_TYPEMASK) != SS_LEFTNOWORDWRAP && (style & SS_TYPEMASK) != SS_SIMPLE;
    return (kind == CONTROL_CHECK || kind == CONTROL_BUTTON) && (style & BS_MULTILINE);
}

// The text's own width, without the control's margins.
static int text_need_plain(HWND control) { return text_need(control, CONTROL_LABEL, UiMeasures{}); }

static int wrapped_height(HWND control, int width) {
    wchar_t text[TEXT_BUFFER];
    int length = GetWindowTextW(control, text, TEXT_BUFFER);
    if (length <= 0 || width <= 0) return 0;
    HDC dc = GetDC(control);
    if (!dc) return 0;
    HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageW(control, WM_GETFONT, 0, 0));
    // DT_CALCRECT with DT_WORDBREAK keeps the given width and extends the bottom. As the top is 0,
    // the bottom is the height.
    RECT r = {0, 0, width, 0};
    DrawTextW(dc, text, length, &r, DT_CALCRECT | DT_WORDBREAK);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return r.bottom;
}

// The direct children of window placed for their needs (a page, itself a
// dialog, for the size its own children need); the client size they need.
static SIZE fit_children(HWND window) {
    RECT client = {};
    GetClientRect(window, &client);
    HWND children[LAYOUT_MAX_ITEMS];
    LayoutItem items[LAYOUT_MAX_ITEMS];
    Box placed[LAYOUT_MAX_ITEMS];
    items[0] = LayoutItem{Box{0, 0, client.right, client.bottom}, 0, 0};
    int count = 1;
    const UiMeasures m = measure_ui(window);
    // Children are taken in z-order until the arrays are full; any further ones stay where they
    // are.
    for (HWND child = GetWindow(window, GW_CHILD); child && count < LAYOUT_MAX_ITEMS;
         child = GetWindow(child, GW_HWNDNEXT)) {
        RECT r = {};
        GetWindowRect(child, &r);
        // GetWindowRect gives screen coordinates; the layout works in the client coordinates of
        // the parent. The rectangle is converted as two points.
        MapWindowPoints(nullptr, window, (POINT*)&r, 2);
        LayoutItem item = {Box{r.left, r.top, r.right, r.bottom}, 0, 0};
        // "#32770" is the system's class for dialogs. The page lays out its own children first,
        // because its size need must be known before its parent can be laid out.
        if (is_class(child, L"#32770")) {
            const SIZE page = fit_children(child);
            item.needWidth = page.cx;
            item.needHeight = page.cy;
        } else {
            const ControlKind kind = kind_of(child);
            item.needWidth = text_need(child, kind, m);
            const int line = font_height(child);
            if (wraps(child, kind, r.bottom - r.top, line)) {
                // A text of several lines keeps its width and needs the height its lines take.
                const int room = r.right - r.left - (item.needWidth - text_need_plain(child));
                // What the need exceeds the bare text by is the control's margin. A check box 150
                // wide with a need of 218 for a text of 200 has a margin of 18, which leaves 132
                // pixels for the lines.
                item.needHeight = wrapped_height(child, room);
                // The one-line width must not count here, or the control would grow sideways
                // instead of downwards.
                item.needWidth = 0;
            } else if (item.needWidth > 0 && kind != CONTROL_LIST && kind != CONTROL_GROUP) {
                // Lists and group boxes are left out: a group's height comes from what it
                // encloses, not from its caption.
                item.needHeight = line + (kind == CONTROL_BUTTON ? 4 : 0);
            }
        }
        children[count] = child;
        items[count++] = item;
    }
    // The rectangles are already in the dialog's real pixels, so the design font size is passed to
    // keep them from being scaled again.
    lay_out(items, count, DESIGN_FONT_PIXELS, placed);
    for (int k = 1; k < count; ++k) {
        const Box& d = items[k].design;
        const Box& b = placed[k];
        // Controls whose box came back unchanged are not touched, which spares them the messages
        // of a move.
        if (d.left == b.left && d.top == b.top && d.right == b.right && d.bottom == b.bottom) continue;
        int height = box_height(b);
        if (kind_of(children[k]) == CONTROL_LIST) {
            // A drop-down list keeps its open height.
            RECT dropped = {};
            SendMessageW(children[k], CB_GETDROPPEDCONTROLRECT, 0, (LPARAM)&dropped);
            if (dropped.bottom - dropped.top > height) height = dropped.bottom - dropped.top;
        }
        SetWindowPos(children[k], nullptr, b.left, b.top, box_width(b), height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return SIZE{box_width(placed[0]), box_height(placed[0])};
}

void fit_dialog_to_texts(HWND dialog) {
    const SIZE need = fit_children(dialog);
    RECT client = {}, rect = {};
    GetClientRect(dialog, &client);
    GetWindowRect(dialog, &rect);
    // The dialog only ever grows; spare room is kept.
    if (need.cx <= client.right && need.cy <= client.bottom) return;
    // The missing client room is added to the outer size, so that borders and caption stay
    // included: an outer width of 316 with a client width of 300 and a need of 340 becomes 356.
    int width = rect.right - rect.left + (need.cx > client.right ? need.cx - client.right : 0);
    int height = rect.bottom - rect.top + (need.cy > client.bottom ? need.cy - client.bottom : 0);
    // Kept inside its monitor's work area.
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    int left = rect.left, top = rect.top;
    if (GetMonitorInfoW(MonitorFromWindow(dialog, MONITOR_DEFAULTTONEAREST), &info)) {
        const RECT& w = info.rcWork;
        // The left and top edges are checked last, so they win when the dialog is larger than the
        // work area: with a width of 900 in a work area from 0 to 800, left becomes -100 and then
        // 0.
        if (left + width > w.right) left = w.right - width;
        if (left < w.left) left = w.left;
        if (top + height > w.bottom) top = w.bottom - height;
        if (top < w.top) top = w.top;
    }
    SetWindowPos(dialog, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}
