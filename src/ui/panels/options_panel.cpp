// The options panel: the preview with its buttons, the display, start-up and
// general options, and the close, help and About buttons.
#include "ui/panels/options_panel.h"
#include <shlobj.h>
#include "base/app_state.h"
#include "base/settings.h"
#include "base/shortcuts.h"
#include "ui/common/control_ids.h"
#include "ui/common/control_layout.h"
#include "ui/common/controls.h"
#include "ui/common/drawing.h"
#include "ui/common/help.h"
#include "ui/common/notices.h"
#include "ui/common/tooltips.h"
#include "ui/common/ui_measures.h"
#include "ui/common/window_rules.h"
#include "ui/dialogs/about_window.h"
#include "ui/dialogs/calendar_dialog.h"
#include "ui/dialogs/full_preview.h"
#include "ui/dialogs/scaling_dialogs.h"
#include "ui/dialogs/settings_dialog.h"
#include "ui/lists/list_boxes.h"
#include "ui/lists/preview.h"
#include "ui/panels/preview_window.h"
#include "wallpaper/selection.h"

// Creates, places and relabels the options panel and turns its clicks and list choices into
// settings. Controls are made without a size and placed from optionsLayout, so
// lay_out_options_panel has to follow create_options_panel. optionChecks ties each check box to
// the bool it shows, and creation, refresh and clicks all go through it; a new box needs a row
// there, one in optionsLayout and a place in the tab order. User input reaches options_panel_proc
// as WM_COMMAND, whose handlers store a changed setting first and then notify the parent window.
bool startupShortcutOn;

// The drop-down lists' items and the options buttons' caption.
enum : UINT {
    // The first item of both scaling lists; the second is TEXT_ENLARGE in one and TEXT_REDUCE in
    // the other.
    TEXT_AS_IS = 20060,
    TEXT_ENLARGE = 20061,
    TEXT_REDUCE = 20062,
    TEXT_OPTIONS_BUTTON = 20063,
};

// Null until create_options_panel has made the window; layout and refresh then do nothing.
static HWND options_panel() { return GetDlgItem(mainWindow, ID_OPTIONS_PANEL); }

// Binds a box to a global bool, so one loop and one click handler serve all the boxes. The pointer
// is followed without a check and must not be null.
struct CheckSetting {
    int id;
    bool* setting;  // the setting the box shows and stores
};

// on_button searches this table before its switch, so an id listed here never reaches the switch.
static const CheckSetting optionChecks[] = {
    {ID_CALENDAR, &calendarEnabled},
    {ID_TILE, &tile},
    {ID_SAME_IMAGE, &sameImageAllMonitors},
    {ID_WORK_AREA, &useWorkArea},
    {ID_STARTUP_SHORTCUT, &startupShortcutOn},
    {ID_ONCE_PER_DAY, &startupOncePerDay},
    {ID_CALENDAR_ONLY, &startupCalendarOnly},
    {ID_FIXED_LIST, &fixedList},
    {ID_TOOLTIPS, &showTooltips},
};

// The caption number is kept apart from the id because two buttons share one caption; the others
// use their id for both.
struct ButtonText {
    int id;
    UINT text;
};

static const ButtonText optionButtons[] = {
    {ID_APPLY, ID_APPLY},
    {ID_FULL_PREVIEW, ID_FULL_PREVIEW},
    {ID_CALENDAR_SETTINGS, ID_CALENDAR_SETTINGS},
    {ID_ENLARGE_OPTIONS, TEXT_OPTIONS_BUTTON},
    {ID_SHRINK_OPTIONS, TEXT_OPTIONS_BUTTON},
    {ID_SETTINGS, ID_SETTINGS},
    {ID_CLOSE, ID_CLOSE},
    {ID_HELP, ID_HELP},
    {ID_ABOUT, ID_ABOUT},
};

// Where everything goes in the design; the drop-down lists one pixel above
// their rows.
static const ControlPlace optionsLayout[] = {
    {ID_PREVIEW, CONTROL_PLAIN, 8, 0, 142, 107},
    {ID_PREVIEW_SIZE, CONTROL_PLAIN, 8, 107, 142, 19},
    {ID_APPLY, CONTROL_BUTTON, 8, 126, 71, 24},
    {ID_FULL_PREVIEW, CONTROL_BUTTON, 79, 126, 71, 24},
    {ID_CALENDAR_GROUP, CONTROL_GROUP, 159, 0, 196, 150},
    {ID_CALENDAR, CONTROL_CHECK, 169, 22, 80, ROW_HEIGHT},
    {ID_CALENDAR_SETTINGS, CONTROL_BUTTON, 264, 21, 80, ROW_HEIGHT_PLUS_2},
    {ID_ENLARGE_LABEL, CONTROL_LABEL, 169, 49, 65, ROW_HEIGHT},
    {ID_ENLARGE, CONTROL_LIST, 235, 47, 70, 0},
    {ID_ENLARGE_OPTIONS, CONTROL_BUTTON, 305, 47, 40, ROW_HEIGHT_PLUS_2},
    {ID_SHRINK_LABEL, CONTROL_LABEL, 169, 74, 65, ROW_HEIGHT},
    {ID_SHRINK, CONTROL_LIST, 235, 72, 70, 0},
    {ID_SHRINK_OPTIONS, CONTROL_BUTTON, 305, 72, 40, ROW_HEIGHT_PLUS_2},
    {ID_TILE, CONTROL_CHECK, 169, 101, 47, ROW_HEIGHT},
    {ID_SAME_IMAGE, CONTROL_CHECK, 226, 101, 119, ROW_HEIGHT},
    {ID_WORK_AREA, CONTROL_CHECK, 169, 123, 176, ROW_HEIGHT},
    {ID_STARTUP_GROUP, CONTROL_GROUP, 365, 0, 124, 114},
    {ID_STARTUP_SHORTCUT, CONTROL_CHECK, 375, 22, 104, ROW_HEIGHT},
    {ID_ONCE_PER_DAY, CONTROL_CHECK, 375, 49, 104, ROW_HEIGHT},
    {ID_CALENDAR_ONLY, CONTROL_CHECK, 375, 76, 104, ROW_HEIGHT},
    {ID_GENERAL_GROUP, CONTROL_GROUP, 499, 0, 138, 114},
    {ID_FIXED_LIST, CONTROL_CHECK, 509, 22, 118, ROW_HEIGHT},
    {ID_TOOLTIPS, CONTROL_CHECK, 509, 49, 118, ROW_HEIGHT},
    {ID_SETTINGS, CONTROL_BUTTON, 509, 78, 118, 24},
    {ID_CLOSE, CONTROL_BUTTON, 365, 124, 124, 26},
    {ID_HELP, CONTROL_BUTTON, 499, 124, 68, 26},
    {ID_ABOUT, CONTROL_BUTTON, 577, 124, 58, 26},
};

// Item 0 leaves images as they are and item 1 turns the scaling on, so second selects the index.
// CB_SETCURSEL sends no CBN_SELCHANGE, so filling the list does not run on_selection_change.
static void fill_scaling_list(HWND list, UINT secondItem, bool second) {
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    add_string_item(list, TEXT_AS_IS);
    add_string_item(list, secondItem);
    SendMessageW(list, CB_SETCURSEL, second ? 1 : 0, 0);
}

// Makes the label and its list as a pair; the label's id is also its text number, while the list's
// items come from fill_scaling_list.
static void create_scaling_list(HWND panel, int labelId, int listId, UINT secondItem, bool second) {
    const DWORD labelStyle = SS_LEFT | SS_CENTERIMAGE | SS_ENDELLIPSIS;
    create_control(panel, L"STATIC", labelId, labelStyle, 0, 0, 0, 0, 0, (UINT)labelId);
    fill_scaling_list(create_owner_drawn_list(panel, listId, 0, 1, 0, 0), secondItem, second);
}

// The label and the drop-down list again, the list's selection kept.
static void refresh_scaling_list(HWND panel, int labelId, int listId, UINT secondItem) {
    set_item_text(panel, labelId);
    HWND list = GetDlgItem(panel, listId);
    // Read before the refill, whose CB_RESETCONTENT drops the selection. With item 1 chosen,
    // second is true and item 1 is selected again; with no selection the result is -1, so item 0
    // is taken.
    bool second = SendMessageW(list, CB_GETCURSEL, 0, 0) == 1;
    fit_owner_drawn_list(list);
    fill_scaling_list(list, secondItem, second);
}

static void create_preview(HWND panel) {
    CreateWindowExW(WS_EX_STATICEDGE, PREVIEW_WINDOW_CLASS, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, panel,
                    (HMENU)(INT_PTR)ID_PREVIEW, moduleInstance, nullptr);
    // Text number 0: unlike the labels, this control gets no caption from its id.
    create_control(panel, L"STATIC", ID_PREVIEW_SIZE, SS_CENTER | SS_CENTERIMAGE | SS_SUNKEN, 0, 0, 0, 0, 0, 0);
}

SIZE lay_out_options_panel() {
    HWND panel = options_panel();
    if (!panel) return SIZE{};
    // Taken from the table itself, so an added row is placed without a change here.
    const int count = sizeof optionsLayout / sizeof optionsLayout[0];
    return place_controls(panel, optionsLayout, count, MIN_CLIENT_WIDTH, OPTIONS_PANEL_HEIGHT, uiMeasures);
}

void create_options_panel(int clientWidth, int clientHeight) {
    // The top edge is the client height less the panel's height, which puts the panel against the
    // bottom edge.
    HWND panel = CreateWindowExW(WS_EX_CONTROLPARENT, OPTIONS_PANEL_CLASS, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                                 0, clientHeight - OPTIONS_PANEL_HEIGHT, clientWidth, OPTIONS_PANEL_HEIGHT, mainWindow,
                                 (HMENU)(INT_PTR)ID_OPTIONS_PANEL, moduleInstance, nullptr);
    if (!panel) return;
    // Has to come before the loop over optionChecks, which shows this value in the
    // ID_STARTUP_SHORTCUT box.
    startupShortcutOn = shortcut_exists(CSIDL_STARTUP, nullptr);
    create_preview(panel);
    create_group_box(panel, ID_CALENDAR_GROUP, 0, 0, 0, 0);
    create_group_box(panel, ID_STARTUP_GROUP, 0, 0, 0, 0);
    create_group_box(panel, ID_GENERAL_GROUP, 0, 0, 0, 0);
    // The setting picks the item: enlargeSmall true starts the list on its second item, false on
    // TEXT_AS_IS.
    create_scaling_list(panel, ID_ENLARGE_LABEL, ID_ENLARGE, TEXT_ENLARGE, enlargeSmall);
    create_scaling_list(panel, ID_SHRINK_LABEL, ID_SHRINK, TEXT_REDUCE, shrinkLarge);
    for (const CheckSetting& c : optionChecks) {
        create_check_box(panel, c.id, 0, 0, 0, 0);
        // A new check box starts cleared, so only settings that are on need a call.
        if (*c.setting) CheckDlgButton(panel, c.id, BST_CHECKED);
    }
    for (const ButtonText& b : optionButtons) create_push_button(panel, b.id, 0, 0, 0, 0, b.text);
    // The groups left to right, each top to bottom, then the bottom row.
    static const int tabOrder[] = {
        ID_PREVIEW,          ID_PREVIEW_SIZE,   ID_APPLY,           ID_FULL_PREVIEW,   ID_CALENDAR_GROUP,
        ID_CALENDAR,         ID_CALENDAR_SETTINGS, ID_ENLARGE_LABEL, ID_ENLARGE,       ID_ENLARGE_OPTIONS,
        ID_SHRINK_LABEL,     ID_SHRINK,         ID_SHRINK_OPTIONS,  ID_TILE,           ID_SAME_IMAGE,
        ID_WORK_AREA,        ID_STARTUP_GROUP,  ID_STARTUP_SHORTCUT, ID_ONCE_PER_DAY,  ID_CALENDAR_ONLY,
        ID_GENERAL_GROUP,    ID_FIXED_LIST,     ID_TOOLTIPS,        ID_SETTINGS,       ID_CLOSE,
        ID_HELP,             ID_ABOUT,
    };
    // Each label stands directly before its drop-down list, since Windows passes a label's access
    // key on to the next control.
    set_tab_order(panel, tabOrder);
}

void refresh_options_panel() {
    HWND panel = options_panel();
    if (!panel) return;
    // Only the font is renewed, as this control was made without a caption number.
    SendDlgItemMessageW(panel, ID_PREVIEW_SIZE, WM_SETFONT, (WPARAM)uiFont, FALSE);
    static const int groups[] = {ID_CALENDAR_GROUP, ID_STARTUP_GROUP, ID_GENERAL_GROUP};
    for (int id : groups) reset_item_text(panel, id);
    refresh_scaling_list(panel, ID_ENLARGE_LABEL, ID_ENLARGE, TEXT_ENLARGE);
    refresh_scaling_list(panel, ID_SHRINK_LABEL, ID_SHRINK, TEXT_REDUCE);
    for (const CheckSetting& c : optionChecks) set_item_text(panel, c.id);
    // Uses the row's text number rather than the id, which would be wrong for the two buttons that
    // share TEXT_OPTIONS_BUTTON.
    for (const ButtonText& b : optionButtons) set_text_and_font(GetDlgItem(panel, b.id), b.text);
    InvalidateRect(panel, nullptr, TRUE);
}

// Apply, and a double-click in a list box: the wallpaper changes to the entry
// under the shown list box's caret.
static void apply_selected_entry() {
    HWND box = listBoxes[shownList];
    // Ends before the wait cursor is set when there is no list box or report_unreadable_entry
    // returns true.
    if (!box || report_unreadable_entry()) return;
    // SetCursor returns the cursor it replaces, which is put back once the wallpaper call has
    // returned.
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    apply_shown_list_entry(shownList, (int32_t)SendMessageW(box, LB_GETCARETINDEX, 0, 0), &previewImagePath);
    SetCursor(previous);
}

// Null means the id is not a check box; on_button then goes on to its switch.
static bool* setting_of_check(int id) {
    for (const CheckSetting& c : optionChecks)
        if (c.id == id) return c.setting;
    return nullptr;
}

static void on_button(HWND panel, int id) {
    if (bool* setting = setting_of_check(id)) {
        *setting = IsDlgButtonChecked(panel, id) == BST_CHECKED;
        // The setting was just written through the pointer, so showTooltips already holds the new
        // state.
        if (id == ID_TOOLTIPS) activate_tooltips(showTooltips);
        // The parent handles this before SendMessageW returns, so the setting must be stored by
        // now.
        SendMessageW(GetParent(panel), MSG_OPTION_CHANGED, 0, 0);
        return;
    }
    switch (id) {
        case ID_APPLY: apply_selected_entry(); break;
        case ID_FULL_PREVIEW:
            // The same test as for Apply: the full preview opens only when it returns false.
            if (!report_unreadable_entry()) show_full_preview();
            break;
        case ID_CALENDAR_SETTINGS: show_calendar_settings_dialog(); break;
        case ID_ENLARGE_OPTIONS: show_enlarge_options(); break;
        case ID_SHRINK_OPTIONS: show_reduce_options(); break;
        case ID_SETTINGS: show_settings_dialog(); break;
        // The same way out as the close box.
        case ID_CLOSE: PostMessageW(mainWindow, WM_CLOSE, 0, 0); break;
        case ID_HELP: show_help(); break;
        case ID_ABOUT: show_about(); break;
    }
}

static void on_selection_change(HWND panel, int id) {
    // Index 1 is the scaling item; index 0, or -1 for no selection, gives false.
    bool second = SendDlgItemMessageW(panel, id, CB_GETCURSEL, 0, 0) == 1;
    if (id == ID_ENLARGE) enlargeSmall = second;
    if (id == ID_SHRINK) shrinkLarge = second;
    // Scaling choices send MSG_CHOICE_SHOWN, where the check boxes send MSG_OPTION_CHANGED.
    SendMessageW(GetParent(panel), MSG_CHOICE_SHOWN, 0, 0);
}

LRESULT CALLBACK options_panel_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: paint_button_face(window); return 0;
        // Owner-drawn lists have their parent paint the items; TRUE tells Windows the message was
        // handled.
        case WM_DRAWITEM: draw_combo_item((const DRAWITEMSTRUCT*)lParam); return TRUE;
        case WM_COMMAND:
            // One message carries one notification code, so at most one of these two handlers
            // runs.
            if (HIWORD(wParam) == BN_CLICKED) on_button(window, LOWORD(wParam));
            if (HIWORD(wParam) == CBN_SELCHANGE) on_selection_change(window, LOWORD(wParam));
            return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
