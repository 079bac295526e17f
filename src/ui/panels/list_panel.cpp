// The list panel: the buttons that edit the shown list and the random-order box.
#include "ui/panels/list_panel.h"
#include "base/app_state.h"
#include "base/settings.h"
#include "ui/common/control_ids.h"
#include "ui/common/control_layout.h"
#include "ui/common/controls.h"
#include "ui/common/notices.h"
#include "ui/common/ui_measures.h"
#include "ui/common/window_rules.h"
#include "ui/folder_tree/folder_browser.h"
#include "ui/panels/list_commands.h"

// Creates, places, relabels and serves the list panel. create_list_panel makes the controls
// without a size, and lay_out_list_panel gives them their places from this table, so it has to run
// afterwards. Creation and refresh walk the table's leading rows as push buttons and treat the
// group and the check box by name. A click arrives in list_panel_proc as WM_COMMAND and goes to
// the command for its id; the random-order box instead stores randomOrder and tells the parent
// window.
static const ControlPlace listPanelLayout[] = {
    {ID_RENAME_LIST, CONTROL_BUTTON, 0, 2, 100, 22},
    {ID_LOAD_LIST, CONTROL_BUTTON, 0, 26, 100, 22},
    {ID_SAVE_LIST, CONTROL_BUTTON, 0, 50, 100, 22},
    {ID_ADD_FILES, CONTROL_BUTTON, 0, 86, 100, 24},
    {ID_FOLDER_BROWSER, CONTROL_BUTTON, 0, 114, 100, 24},
    {ID_REMOVE, CONTROL_BUTTON, 0, 142, 100, 24},
    {ID_CLEAR, CONTROL_BUTTON, 0, 170, 100, 24},
    {ID_MOVE_UP, CONTROL_BUTTON, 8, 248, 84, 24},
    {ID_MOVE_DOWN, CONTROL_BUTTON, 8, 276, 84, 24},
    {ID_SORT, CONTROL_BUTTON, 8, 304, 84, 24},
    {ID_SHUFFLE, CONTROL_BUTTON, 8, 332, 84, 24},
    {ID_SHOW_CURRENT, CONTROL_BUTTON, 0, 369, 100, 24},
    {ID_ORDER_GROUP, CONTROL_GROUP, 0, 204, 100, 158},
    {ID_RANDOM_ORDER, CONTROL_CHECK, 9, 224, 82, ROW_HEIGHT},
};
// Rows 0 to 11 are made and relabelled as push buttons, so a new button goes before ID_ORDER_GROUP
// and raises this count.
enum { LIST_PANEL_BUTTONS = 12 };  // the first rows of the table

// No handle is kept; the lookup gives null while the panel does not exist, which the callers
// check.
static HWND list_panel() { return GetDlgItem(mainWindow, ID_LIST_PANEL); }

void create_list_panel(int clientWidth) {
    // WS_EX_CONTROLPARENT lets Tab navigation enter the panel and reach its buttons.
    HWND panel = CreateWindowExW(WS_EX_CONTROLPARENT, LIST_PANEL_CLASS, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                                 clientWidth - LIST_PANEL_WIDTH, 0, LIST_PANEL_WIDTH, LIST_PANEL_HEIGHT, mainWindow,
                                 (HMENU)(INT_PTR)ID_LIST_PANEL, moduleInstance, nullptr);
    if (!panel) return;
    for (int k = 0; k < LIST_PANEL_BUTTONS; ++k) {
        const int id = listPanelLayout[k].id;
        // The control id doubles as the number of the button's text.
        create_push_button(panel, id, 0, 0, 0, 0, (UINT)id);
    }
    create_group_box(panel, ID_ORDER_GROUP, 0, 0, 0, 0);
    create_check_box(panel, ID_RANDOM_ORDER, 0, 0, 0, 0);
    if (randomOrder) CheckDlgButton(panel, ID_RANDOM_ORDER, BST_CHECKED);
    static const int tabOrder[] = {ID_RENAME_LIST,  ID_LOAD_LIST, ID_SAVE_LIST,   ID_ADD_FILES,  ID_FOLDER_BROWSER,
                                   ID_REMOVE,       ID_CLEAR,     ID_ORDER_GROUP, ID_RANDOM_ORDER, ID_MOVE_UP,
                                   ID_MOVE_DOWN,    ID_SORT,      ID_SHUFFLE,     ID_SHOW_CURRENT};
    // Follows the screen from top to bottom, unlike the table: the group and its box come before
    // ID_MOVE_UP here.
    set_tab_order(panel, tabOrder);
}

SIZE lay_out_list_panel() {
    HWND panel = list_panel();
    if (!panel) return SIZE{};
    // Covers the whole table, 14 rows, not just the 12 buttons.
    const int count = sizeof listPanelLayout / sizeof listPanelLayout[0];
    return place_controls(panel, listPanelLayout, count, LIST_PANEL_WIDTH, LIST_PANEL_HEIGHT, uiMeasures);
}

void refresh_list_panel() {
    HWND panel = list_panel();
    if (!panel) return;
    for (int k = 0; k < LIST_PANEL_BUTTONS; ++k) set_item_text(panel, listPanelLayout[k].id);
    reset_item_text(panel, ID_ORDER_GROUP);
    set_item_text(panel, ID_RANDOM_ORDER);
    InvalidateRect(panel, nullptr, TRUE);
}

static void on_list_panel_command(HWND panel, int id) {
    switch (id) {
        case ID_RENAME_LIST: rename_list(); break;
        case ID_LOAD_LIST: load_list_file(); break;
        case ID_SAVE_LIST: save_list_file(); break;
        case ID_ADD_FILES: add_files(); break;
        case ID_FOLDER_BROWSER: show_folder_browser(); break;
        case ID_REMOVE: remove_selected(); break;
        case ID_CLEAR: clear_list(); break;
        case ID_MOVE_UP: move_selected_up(); break;
        case ID_MOVE_DOWN: move_selected_down(); break;
        case ID_SORT: sort_list(); break;
        case ID_SHUFFLE: shuffle_list(); break;
        case ID_SHOW_CURRENT: show_current_entries(); break;
        case ID_RANDOM_ORDER:
            randomOrder = IsDlgButtonChecked(panel, ID_RANDOM_ORDER) == BST_CHECKED;
            // Sent after randomOrder is stored, because SendMessageW runs the parent's handler
            // before it returns.
            SendMessageW(GetParent(panel), MSG_OPTION_CHANGED, 0, 0);
            break;
    }
}

LRESULT CALLBACK list_panel_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: paint_button_face(window); return 0;
        case WM_COMMAND:
            // The high word holds the notification code; other codes are dropped, yet the message
            // still counts as handled.
            if (HIWORD(wParam) == BN_CLICKED) on_list_panel_command(window, LOWORD(wParam));
            return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
