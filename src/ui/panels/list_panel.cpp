// The list panel: the buttons that edit the shown list and the random-order box.
#include "ui/panels/list_panel.h"
#include "base/app_state.h"
#include "base/settings.h"
#include "ui/common/control_ids.h"
#include "ui/common/controls.h"
#include "ui/common/notices.h"
#include "ui/common/ui_measures.h"
#include "ui/common/window_rules.h"
#include "ui/folder_tree/folder_browser.h"
#include "ui/panels/list_commands.h"

struct ButtonPlace {
    int id, x, y, width, height;
};

static const ButtonPlace listPanelButtons[] = {
    {ID_RENAME_LIST, 0, 2, 100, 22}, {ID_LOAD_LIST, 0, 26, 100, 22},       {ID_SAVE_LIST, 0, 50, 100, 22},
    {ID_ADD_FILES, 0, 86, 100, 24},  {ID_FOLDER_BROWSER, 0, 114, 100, 24}, {ID_REMOVE, 0, 142, 100, 24},
    {ID_CLEAR, 0, 170, 100, 24},     {ID_MOVE_UP, 8, 248, 84, 24},         {ID_MOVE_DOWN, 8, 276, 84, 24},
    {ID_SORT, 8, 304, 84, 24},       {ID_SHUFFLE, 8, 332, 84, 24},         {ID_SHOW_CURRENT, 0, 369, 100, 24},
};

void create_list_panel(int clientWidth) {
    HWND panel = CreateWindowExW(WS_EX_CONTROLPARENT, LIST_PANEL_CLASS, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                                 clientWidth - LIST_PANEL_WIDTH, 0, LIST_PANEL_WIDTH, LIST_PANEL_HEIGHT, mainWindow,
                                 (HMENU)(INT_PTR)ID_LIST_PANEL, moduleInstance, nullptr);
    if (!panel) return;
    for (const ButtonPlace& b : listPanelButtons)
        create_push_button(panel, b.id, b.x, b.y, b.width, b.height, (UINT)b.id);
    create_group_box(panel, ID_ORDER_GROUP, 0, 204, 100, 158);
    create_check_box(panel, ID_RANDOM_ORDER, 9, 224, 82, uiMeasures.controlHeight);
    if (randomOrder) CheckDlgButton(panel, ID_RANDOM_ORDER, BST_CHECKED);
    static const int tabOrder[] = {ID_RENAME_LIST,  ID_LOAD_LIST, ID_SAVE_LIST,   ID_ADD_FILES,  ID_FOLDER_BROWSER,
                                   ID_REMOVE,       ID_CLEAR,     ID_ORDER_GROUP, ID_RANDOM_ORDER, ID_MOVE_UP,
                                   ID_MOVE_DOWN,    ID_SORT,      ID_SHUFFLE,     ID_SHOW_CURRENT};
    set_tab_order(panel, tabOrder);
}

void refresh_list_panel() {
    HWND panel = GetDlgItem(mainWindow, ID_LIST_PANEL);
    if (!panel) return;
    for (const ButtonPlace& b : listPanelButtons) set_item_text(panel, b.id);
    reset_item_text(panel, ID_ORDER_GROUP);
    place_control(panel, ID_RANDOM_ORDER, 9, 224, 82, uiMeasures.controlHeight);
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
            SendMessageW(GetParent(panel), MSG_OPTION_CHANGED, 0, 0);
            break;
    }
}

LRESULT CALLBACK list_panel_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: paint_button_face(window); return 0;
        case WM_COMMAND:
            if (HIWORD(wParam) == BN_CLICKED) on_list_panel_command(window, LOWORD(wParam));
            return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
