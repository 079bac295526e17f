/*
 * Edits the calendar settings in a modal dialog that works on a copy.
 * show_calendar_settings_dialog reads the copy, passes its address to the dialog and writes it
 * back only after OK, so Cancel drops the changes. Buttons and combo boxes store into the copy as
 * they change, number edits when they lose the focus. Tables tie control identifiers to member
 * pointers of the settings; on_init and the handlers walk the same tables, so a further flag or
 * clamped number needs a row rather than code of its own.
 */
#include "ui/dialogs/calendar_dialog.h"
#include <windows.h>
#include <commctrl.h>
#include "base/app_state.h"
#include "base/language.h"
#include "base/monitors.h"
#include "base/settings.h"
#include "ui/common/choosers.h"
#include "ui/common/controls.h"
#include "ui/common/drawing.h"
#include "ui/common/modal_dialog.h"
#include "ui/dialogs/full_preview.h"
#include "ui/dialogs/holiday_file.h"

enum CalendarDialogId {
    CALENDAR_DIALOG = 2100,
    ID_CAL_PREVIEW = 2101,
    ID_CAL_SHADOW = 2116,
    ID_CAL_TODAY_FRAME = 2117,
    ID_CAL_TODAY_INVERT = 2118,
    ID_CAL_FIRST_SWATCH = 2120,  // 2120-2126: title, weekday, Saturday, Sunday, holiday, shadow, today
    ID_CAL_FIRST_COLOUR = 2130,  // 2130-2136: the buttons that choose them
    ID_CAL_TODAY_COLOUR = 2136,
    ID_CAL_DIMMING = 2141,
    ID_CAL_POSITION = 2151,
    ID_CAL_POSITION_LABEL = 2152,
    ID_CAL_X = 2154,
    ID_CAL_X_UPDOWN = 2155,
    ID_CAL_Y = 2157,
    ID_CAL_Y_UPDOWN = 2158,
    ID_CAL_FONT = 2161,
    ID_CAL_FONT_SIZE = 2163,
    ID_CAL_FONT_SIZE_UPDOWN = 2164,
    ID_CAL_COLUMN_GAP = 2172,
    ID_CAL_COLUMN_GAP_UPDOWN = 2173,
    ID_CAL_ROW_GAP = 2175,
    ID_CAL_ROW_GAP_UPDOWN = 2176,
    ID_CAL_BOLD = 2177,
    ID_CAL_ITALIC = 2178,
    ID_CAL_SHOW_YEAR = 2181,
    ID_CAL_YEAR_FIRST = 2182,
    ID_CAL_YEAR_AFTER = 2183,
    ID_CAL_NUMBERED_MONTHS = 2191,
    ID_CAL_MONTH_NAMES = 2192,
    ID_CAL_SHORT_NAMES = 2193,
    ID_CAL_ONE_MONTH = 2201,  // 2201-2203: the months shown
    ID_CAL_THIS_MONTH_FIRST = 2211,
    ID_CAL_PREVIOUS_MONTH_FIRST = 2212,
    ID_CAL_MONDAY_FIRST = 2221,
    ID_CAL_BUILTIN_HOLIDAYS = 2231,
    ID_CAL_HOLIDAY_FILE = 2232,
    ID_CAL_EDIT_HOLIDAYS = 2233,
};
enum : UINT {
    FIRST_POSITION_TEXT = 20200,  // 20200-20206: free, then the six anchors
    FREE_POSITION_LABEL = 20207,
    OFFSET_LABEL = 20208,
    FIRST_DIMMING_TEXT = 20210,  // 20210-20213
};
enum { COLOUR_COUNT = 7, POSITION_COUNT = 7, DIMMING_COUNT = 4 };

using Settings = CalendarSettings;

// Check boxes that hold a flag as it is.
struct FlagBox {
    int id;
    bool Settings::*field;
};
static const FlagBox flagBoxes[] = {
    {ID_CAL_SHADOW, &Settings::calShadow},
    {ID_CAL_TODAY_FRAME, &Settings::calTodayFrame},
    {ID_CAL_TODAY_INVERT, &Settings::calTodayFrameInvert},
    {ID_CAL_ITALIC, &Settings::calFontItalic},
    {ID_CAL_SHOW_YEAR, &Settings::calShowYear},
    {ID_CAL_SHORT_NAMES, &Settings::calShortMonthNames},
    {ID_CAL_MONDAY_FIRST, &Settings::calMondayFirst},
    {ID_CAL_BUILTIN_HOLIDAYS, &Settings::builtinHolidays},
    {ID_CAL_HOLIDAY_FILE, &Settings::holidayFile},
};

// Radio buttons that set a flag when they become checked.
struct FlagRadio {
    int id;
    bool Settings::*field;
    // What the flag becomes when this button is the checked one.
    bool value;
};
// Two rows with opposite values share a field, so on_init checks exactly one button of each pair.
static const FlagRadio flagRadios[] = {
    {ID_CAL_YEAR_FIRST, &Settings::calYearAfterMonth, false},
    {ID_CAL_YEAR_AFTER, &Settings::calYearAfterMonth, true},
    {ID_CAL_NUMBERED_MONTHS, &Settings::calMonthNames, false},
    {ID_CAL_MONTH_NAMES, &Settings::calMonthNames, true},
    {ID_CAL_THIS_MONTH_FIRST, &Settings::calStartPreviousMonth, false},
    {ID_CAL_PREVIOUS_MONTH_FIRST, &Settings::calStartPreviousMonth, true},
};

// Font size and gaps: the edit, its up-down, and the range the value is held to.
struct ClampedNumber {
    int edit, upDown, low, high;
    int Settings::*field;
};
static const ClampedNumber clampedNumbers[] = {
    {ID_CAL_FONT_SIZE, ID_CAL_FONT_SIZE_UPDOWN, 8, 36, &Settings::calFontSize},
    {ID_CAL_COLUMN_GAP, ID_CAL_COLUMN_GAP_UPDOWN, 2, 36, &Settings::calColumnGap},
    {ID_CAL_ROW_GAP, ID_CAL_ROW_GAP_UPDOWN, 2, 36, &Settings::calRowGap},
};

// The order must follow the swatch and button identifiers, since both are turned into an index
// here: button 2134 gives 4, calHolidayColour, and its swatch is 2124.
static COLORREF Settings::*const colourFields[COLOUR_COUNT] = {
    &Settings::calTitleColour,   &Settings::calWeekdayColour, &Settings::calSaturdayColour, &Settings::calSundayColour,
    &Settings::calHolidayColour, &Settings::calShadowColour,  &Settings::calTodayColour,
};

// The six anchors (1-6) edit their offsets; the free position (and any
// value the calendar treats as free) edits calX/calY.
static bool anchored(const Settings* s) { return s->calPosition >= 1 && s->calPosition <= 6; }
// Returns the field's address, so that showing and storing go through the same choice; the answer
// can change as soon as calPosition does.
static int* position_x(Settings* s) { return anchored(s) ? &s->calOffsetX : &s->calX; }
static int* position_y(Settings* s) { return anchored(s) ? &s->calOffsetY : &s->calY; }

static bool is_checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
static void check(HWND dialog, int id, bool on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }
static void enable(HWND dialog, int id, bool on) { EnableWindow(GetDlgItem(dialog, id), on ? TRUE : FALSE); }

// A negative value survives the cast to UINT because the last argument makes the function treat it
// as signed.
static void set_number(HWND dialog, int id, int value) { SetDlgItemInt(dialog, id, (UINT)value, TRUE); }
// The edit's text as a signed number; 0 when it holds none.
static int read_number(HWND dialog, int id) { return (int)GetDlgItemInt(dialog, id, nullptr, TRUE); }

static void set_range(HWND dialog, int upDown, int low, int high) {
    SendDlgItemMessageW(dialog, upDown, UDM_SETRANGE32, (WPARAM)low, (LPARAM)high);
}

// Greys what the current flags make irrelevant: the today colour while its frame is inverted, the
// year's place without a year, short names without month names. It has to run after a change to
// these flags.
static void show_enabled_rules(HWND dialog, const Settings* s) {
    enable(dialog, ID_CAL_TODAY_COLOUR, !s->calTodayFrameInvert);
    enable(dialog, ID_CAL_YEAR_FIRST, s->calShowYear);
    enable(dialog, ID_CAL_YEAR_AFTER, s->calShowYear);
    enable(dialog, ID_CAL_SHORT_NAMES, s->calMonthNames);
}

static void show_position(HWND dialog, Settings* s) {
    wchar_t label[TEXT_BUFFER];
    load_text_buffer(anchored(s) ? OFFSET_LABEL : FREE_POSITION_LABEL, label);
    SetDlgItemTextW(dialog, ID_CAL_POSITION_LABEL, label);
    set_number(dialog, ID_CAL_X, *position_x(s));
    set_number(dialog, ID_CAL_Y, *position_y(s));
}

// Item index and stored value must be the same: the string firstText + 2 becomes item 2, and
// on_selection_change stores that index as it is.
static void fill_string_list(HWND dialog, int id, UINT firstText, int count, int selected) {
    HWND list = GetDlgItem(dialog, id);
    for (int i = 0; i < count; ++i) add_string_item(list, firstText + (UINT)i);
    SendMessageW(list, CB_SETCURSEL, (WPARAM)selected, 0);
    fit_combo_heights(dialog, id);
}

static void on_init(HWND dialog, Settings* s) {
    for (const FlagBox& b : flagBoxes) check(dialog, b.id, s->*b.field);
    for (const FlagRadio& r : flagRadios) check(dialog, r.id, s->*r.field == r.value);
    // A stored count outside 1 to 3 is shown as one month, but the copy keeps it until one of the
    // buttons is clicked.
    int months = s->calMonths >= 1 && s->calMonths <= 3 ? s->calMonths : 1;
    check(dialog, ID_CAL_ONE_MONTH + months - 1, true);
    // Only 700 counts as bold; another weight stays in the copy unless the box is clicked, which
    // makes it 700 or 400.
    check(dialog, ID_CAL_BOLD, s->calFontWeight == 700);

    fill_string_list(dialog, ID_CAL_DIMMING, FIRST_DIMMING_TEXT, DIMMING_COUNT, s->calDimming);
    fill_string_list(dialog, ID_CAL_POSITION, FIRST_POSITION_TEXT, POSITION_COUNT, s->calPosition);

    // Five characters, the minus sign included: from -9999 to 99999.
    SendDlgItemMessageW(dialog, ID_CAL_X, EM_LIMITTEXT, 5, 0);
    SendDlgItemMessageW(dialog, ID_CAL_Y, EM_LIMITTEXT, 5, 0);
    // On a first monitor whose right edge is 1920 the arrows run from -1920 to 1920. The range
    // binds the up-down; take_number stores a typed position as it is.
    set_range(dialog, ID_CAL_X_UPDOWN, -monitorRects[0].right, monitorRects[0].right);
    set_range(dialog, ID_CAL_Y_UPDOWN, -monitorRects[0].bottom, monitorRects[0].bottom);
    show_position(dialog, s);

    fill_font_families(GetDlgItem(dialog, ID_CAL_FONT), text_of(&s->calFontFace));
    for (const ClampedNumber& n : clampedNumbers) {
        SendDlgItemMessageW(dialog, n.edit, EM_LIMITTEXT, 2, 0);
        set_range(dialog, n.upDown, n.low, n.high);
        set_number(dialog, n.edit, s->*n.field);
    }
    show_enabled_rules(dialog, s);
}

// Numbers are taken when their edit loses the focus, and before OK and
// Preview, which Enter or a mnemonic can reach without moving the focus.
static void take_number(HWND dialog, Settings* s, int id) {
    if (id == ID_CAL_X || id == ID_CAL_Y) {
        // The field depends on the current anchor, so a typed number has to be taken before
        // calPosition changes.
        int* field = id == ID_CAL_X ? position_x(s) : position_y(s);
        *field = read_number(dialog, id);
        set_number(dialog, id, *field);
        return;
    }
    for (const ClampedNumber& n : clampedNumbers) {
        if (n.edit != id) continue;
        int value = read_number(dialog, id);
        // For the font size, 50 becomes 36, and an empty edit reads as 0 and becomes 8. The held
        // value is then written back, so that the edit shows what is stored.
        s->*n.field = value < n.low ? n.low : value > n.high ? n.high : value;
        set_number(dialog, id, s->*n.field);
    }
}

static void take_every_number(HWND dialog, Settings* s) {
    take_number(dialog, s, ID_CAL_X);
    take_number(dialog, s, ID_CAL_Y);
    for (const ClampedNumber& n : clampedNumbers) take_number(dialog, s, n.edit);
}

static void choose_swatch_colour(HWND dialog, Settings* s, int index) {
    HWND swatch = GetDlgItem(dialog, ID_CAL_FIRST_SWATCH + index);
    if (!choose_colour(swatch, &(s->*colourFields[index]), s->customColours)) return;
    // Repainting sends WM_CTLCOLORSTATIC to the dialog, and swatch_brush then picks up the new
    // colour.
    InvalidateRect(swatch, nullptr, TRUE);
}

// A click on a check box or radio button: its state into the copy.
static void take_button(HWND dialog, Settings* s, int id) {
    for (const FlagBox& b : flagBoxes)
        if (b.id == id) s->*b.field = is_checked(dialog, id);
    // Only a button that is now checked writes its row's value; the one that lost its mark changes
    // nothing.
    for (const FlagRadio& r : flagRadios)
        if (r.id == id && is_checked(dialog, id)) s->*r.field = r.value;
    // The identifier carries the count: 2203 - 2201 + 1 = 3 months.
    if (id >= ID_CAL_ONE_MONTH && id < ID_CAL_ONE_MONTH + 3 && is_checked(dialog, id))
        s->calMonths = id - ID_CAL_ONE_MONTH + 1;
    if (id == ID_CAL_BOLD) s->calFontWeight = is_checked(dialog, id) ? 700 : 400;
    show_enabled_rules(dialog, s);
}

static void on_selection_change(HWND dialog, Settings* s, int id) {
    HWND list = GetDlgItem(dialog, id);
    int index = (int)SendMessageW(list, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL answers -1 when nothing is selected.
    if (index < 0) return;
    if (id == ID_CAL_DIMMING) s->calDimming = index;
    if (id == ID_CAL_FONT) from_combo_item(&s->calFontFace, list, index);
    if (id == ID_CAL_POSITION) {
        // calPosition is set first because show_position picks the label and the fields by it.
        // Both pairs are kept: going from free to an anchor shows the offsets and leaves calX and
        // calY as they were.
        s->calPosition = index;
        show_position(dialog, s);
    }
}

static void on_command(HWND dialog, Settings* s, int id, int code) {
    // BN_CLICKED is also the code that comes with Enter's IDOK and Escape's IDCANCEL, so these
    // reach the second switch like a mouse click.
    switch (code) {
        case EN_KILLFOCUS: take_number(dialog, s, id); return;
        case CBN_SELCHANGE: on_selection_change(dialog, s, id); return;
        case BN_CLICKED: break;
        default: return;
    }
    switch (id) {
        case IDOK:
            take_every_number(dialog, s);
            EndDialog(dialog, IDOK);
            return;
        case IDCANCEL: EndDialog(dialog, IDCANCEL); return;
        case ID_CAL_PREVIEW:
            take_every_number(dialog, s);
            // The preview gets the copy, so it can show settings that have not been written back
            // yet.
            show_full_preview(s);
            return;
        case ID_CAL_EDIT_HOLIDAYS: open_holiday_file(); return;
    }
    if (id >= ID_CAL_FIRST_COLOUR && id < ID_CAL_FIRST_COLOUR + COLOUR_COUNT) {
        choose_swatch_colour(dialog, s, id - ID_CAL_FIRST_COLOUR);
        return;
    }
    take_button(dialog, s, id);
}

// The swatches are painted in the copy's colours with the device context's
// own brush, so no brush has to be made and kept.
static INT_PTR swatch_brush(HWND control, HDC dc, const Settings* s) {
    int index = GetDlgCtrlID(control) - ID_CAL_FIRST_SWATCH;
    // Other static controls get 0, which leaves their colours to the default handling.
    if (index < 0 || index >= COLOUR_COUNT) return 0;
    SetDCBrushColor(dc, s->*colourFields[index]);
    return (INT_PTR)GetStockObject(DC_BRUSH);
}

static INT_PTR CALLBACK calendar_dialog_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Fetched before WM_INITDIALOG has stored the pointer, which is why that case uses lParam and
    // the cases that need s test it: controls can send messages earlier than that.
    Settings* s = dialog_data<Settings>(dialog);
    switch (message) {
        case WM_INITDIALOG:
            keep_dialog_data(dialog, lParam);
            on_init(dialog, (Settings*)lParam);
            return TRUE;
        case WM_COMMAND:
            if (s) on_command(dialog, s, LOWORD(wParam), HIWORD(wParam));
            return TRUE;
        // For this message a dialog procedure returns the brush directly instead of through
        // DWLP_MSGRESULT.
        case WM_CTLCOLORSTATIC: return s ? swatch_brush((HWND)lParam, (HDC)wParam, s) : 0;
        case WM_DRAWITEM: draw_combo_item((const DRAWITEMSTRUCT*)lParam); return TRUE;
    }
    return FALSE;
}

// The copy is freed however the dialog ends, since its strings, such as the font face, belong to
// it and not to the stored settings.
void show_calendar_settings_dialog() {
    Settings copy = {};
    read_calendar_settings(&copy);
    if (run_modal_dialog(CALENDAR_DIALOG, mainWindow, calendar_dialog_proc, &copy) == IDOK)
        write_calendar_settings(&copy);
    free_calendar_settings(&copy);
}
