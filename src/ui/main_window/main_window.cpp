// The main window: placement, creation of its parts, and the routing of its
// messages to the parts that handle them.
#include "ui/main_window/main_window.h"
#include <commctrl.h>
#include <shlobj.h>
#include "base/app_state.h"
#include "base/fonts.h"
#include "base/image_lists.h"
#include "base/monitors.h"
#include "base/paths.h"
#include "base/settings.h"
#include "base/shortcuts.h"
#include "ui/common/control_ids.h"
#include "ui/common/controls.h"
#include "ui/common/notices.h"
#include "ui/common/product.h"
#include "ui/common/tooltips.h"
#include "ui/common/ui_measures.h"
#include "ui/common/window_rules.h"
#include "ui/folder_tree/context_menu.h"
#include "ui/lists/folder_adding.h"
#include "ui/lists/list_boxes.h"
#include "ui/lists/preview.h"
#include "ui/main_window/main_window_texts.h"
#include "ui/panels/list_commands.h"
#include "ui/panels/list_panel.h"
#include "ui/panels/options_panel.h"

// What the window's style adds around its client area.
static Box main_window_frame() {
    RECT r = {0, 0, 0, 0};
    AdjustWindowRectEx(&r, MAIN_WINDOW_STYLE, FALSE, MAIN_WINDOW_EX_STYLE);
    return Box{r.left, r.top, r.right, r.bottom};
}

HWND create_main_window() {
    const Box frame = main_window_frame();
    Box placed = place_main_window(windowLeft, windowTop, windowClientWidth, windowClientHeight, frame, nullptr);
    const RECT work = nearest_work_area(RECT{placed.left, placed.top, placed.right, placed.bottom});
    const Box workArea = {work.left, work.top, work.right, work.bottom};
    placed = place_main_window(windowLeft, windowTop, windowClientWidth, windowClientHeight, frame, &workArea);
    // The panels are laid out for the stored client size; the first WM_SIZE
    // fits them to the size the window really got.
    SIZE client = {windowClientWidth, windowClientHeight};
    HWND window =
        CreateWindowExW(MAIN_WINDOW_EX_STYLE, MAIN_WINDOW_CLASS, PRODUCT_NAME, MAIN_WINDOW_STYLE, placed.left,
                        placed.top, box_width(placed), box_height(placed), nullptr, nullptr, moduleInstance, &client);
    special_folder(&lastFolder, CSIDL_PERSONAL);
    return window;
}

static void enable(HWND panel, int id, bool on) { EnableWindow(GetDlgItem(panel, id), on ? TRUE : FALSE); }

// Enables the controls of both panels whose use depends on the settings: the
// order buttons (not with random order), the calendar settings (with the
// calendar), the scaling controls and the same-image box (not when tiling),
// once a day (with the start-up shortcut) and calendar only (with all three).
static void apply_enabled_rules() {
    HWND lists = GetDlgItem(mainWindow, ID_LIST_PANEL);
    for (int id = ID_MOVE_UP; id <= ID_SHUFFLE; ++id) enable(lists, id, !randomOrder);
    HWND panel = GetDlgItem(mainWindow, ID_OPTIONS_PANEL);
    enable(panel, ID_CALENDAR_SETTINGS, calendarEnabled);
    for (int id = ID_ENLARGE_LABEL; id <= ID_SHRINK_OPTIONS; ++id) enable(panel, id, !tile);
    enable(panel, ID_SAME_IMAGE, !tile);
    enable(panel, ID_ONCE_PER_DAY, startupShortcutOn);
    enable(panel, ID_CALENDAR_ONLY, calendarEnabled && startupShortcutOn && startupOncePerDay);
}

static LRESULT on_create(HWND window, const CREATESTRUCTW* create) {
    const SIZE* client = (const SIZE*)create->lpCreateParams;
    mainWindow = window;
    HFONT previous = uiFont;
    uiFont = create_font(text_of(&uiFontFace), uiFontHeight, uiFontWeight, false);
    if (previous) DeleteObject(previous);
    compute_ui_measures(window);
    build_context_menu();
    // The hidden lists' boxes and the tooltips follow the first paint
    // (create_hidden_list_boxes, create_tooltips).
    create_tabs_and_list_boxes(window, client->cx, client->cy);
    create_list_panel(client->cx);
    create_options_panel(client->cx, client->cy);
    apply_enabled_rules();
    return 0;
}

bool take_main_window_message(MSG* message) {
    if (!mainWindow) return false;
    if (message->message == WM_KEYDOWN && message->wParam == VK_F1 &&
        (message->hwnd == mainWindow || IsChild(mainWindow, message->hwnd))) {
        send_button_click(GetDlgItem(mainWindow, ID_OPTIONS_PANEL), ID_HELP);
        return true;
    }
    return IsDialogMessageW(mainWindow, message) != FALSE;
}

void layout_main_window(int clientWidth, int clientHeight) {
    MainLayout layout = main_layout(clientWidth, clientHeight, uiMeasures.controlHeight);
    HDWP moves = BeginDeferWindowPos(IMAGE_LIST_COUNT + 3);
    const UINT keepPlace = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
    const UINT keepSize = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
    if (moves && tabControl)
        moves = DeferWindowPos(moves, tabControl, nullptr, 0, 0, box_width(layout.tabs), box_height(layout.tabs),
                               keepPlace);
    for (HWND box : listBoxes)
        if (moves && box)
            moves = DeferWindowPos(moves, box, nullptr, 0, 0, box_width(layout.listBox), box_height(layout.listBox),
                                   keepPlace);
    HWND listPanel = GetDlgItem(mainWindow, ID_LIST_PANEL);
    if (moves && listPanel) moves = DeferWindowPos(moves, listPanel, nullptr, layout.listPanelX, 0, 0, 0, keepSize);
    HWND optionsPanel = GetDlgItem(mainWindow, ID_OPTIONS_PANEL);
    if (moves && optionsPanel)
        moves = DeferWindowPos(moves, optionsPanel, nullptr, 0, layout.optionsPanelY, 0, 0, keepSize);
    if (moves) EndDeferWindowPos(moves);
}

// The restored place and client size, and whether the window is (or would
// be restored) maximised, for the full save.
static void keep_window_placement(HWND window) {
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof placement;
    if (!GetWindowPlacement(window, &placement)) return;
    windowMaximized = IsZoomed(window) || (IsIconic(window) && (placement.flags & WPF_RESTORETOMAXIMIZED));
    const RECT& normal = placement.rcNormalPosition;
    windowLeft = normal.left;
    windowTop = normal.top;
    client_size_of(Box{normal.left, normal.top, normal.right, normal.bottom}, main_window_frame(), &windowClientWidth,
                   &windowClientHeight);
}

// Closing, and the end of the Windows session: everything the user changed
// reaches the disk.
static void run_closing_steps(HWND window) {
    release_preview_image();
    update_startup_shortcut(startupShortcutOn);
    destroy_menus();
    keep_window_placement(window);
    save_settings(shownList);
}

static void on_destroy() {
    for (ImageList& list : imageLists) free_list(&list);
    for (HWND& box : listBoxes) box = nullptr;
    tabControl = nullptr;
    tooltipControl = nullptr;
    mainWindow = nullptr;
    PostQuitMessage(0);
}

static void on_min_max_info(MINMAXINFO* info) {
    Box frame = main_window_frame();
    info->ptMinTrackSize.x = MIN_CLIENT_WIDTH + box_width(frame);
    info->ptMinTrackSize.y = MIN_CLIENT_HEIGHT + box_height(frame);
}

static void on_notify(const NMHDR* header) {
    if (header->idFrom == ID_TABS && header->code == TCN_SELCHANGE)
        show_list((int)SendMessageW(header->hwndFrom, TCM_GETCURSEL, 0, 0));
}

static void on_command(int id, int code) {
    if (id < ID_FIRST_LIST_BOX || id >= ID_FIRST_LIST_BOX + IMAGE_LIST_COUNT) return;
    if (code == LBN_SELCHANGE) show_preview_of_selected_item();
    if (code == LBN_DBLCLK) send_button_click(GetDlgItem(mainWindow, ID_OPTIONS_PANEL), ID_APPLY);
}

// Apply or OK in the settings dialog.
static void on_settings_applied(WPARAM changes) {
    if (changes & SETTINGS_NEW_APPEARANCE) {
        destroy_menus();
        create_menus();
        build_context_menu();
        refresh_main_window_texts();
    }
    RedrawWindow(mainWindow, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

// While a dialog of the program is open the window is disabled and takes no drops.
static void on_drop_files(HWND window, HDROP drop) {
    if (IsWindowEnabled(window)) {
        add_dropped(drop);
    } else {
        DragFinish(drop);
    }
}

// The folder browser, a pop-up owned by this window, goes and comes back with
// it when it is minimised and restored (Wine leaves owned windows shown).
// Showing them again shows only what the minimising hid: a browser the user
// closed stays closed.
static void on_size(HWND window, WPARAM kind, int width, int height) {
    ShowOwnedPopups(window, kind != SIZE_MINIMIZED);
    if (kind != SIZE_MINIMIZED) layout_main_window(width, height);
}

LRESULT CALLBACK main_window_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: return on_create(window, (const CREATESTRUCTW*)lParam);
        case WM_DESTROY: on_destroy(); return 0;
        case WM_SIZE: on_size(window, wParam, LOWORD(lParam), HIWORD(lParam)); return 0;
        case WM_PAINT: paint_button_face(window); return 0;
        case WM_CLOSE: run_closing_steps(window); break;
        case WM_ENDSESSION:
            if (wParam) run_closing_steps(window);
            return 0;
        case WM_SETTINGCHANGE:
            if (wParam == 0) enumerate_monitors();
            break;
        case WM_GETMINMAXINFO: on_min_max_info((MINMAXINFO*)lParam); return 0;
        case WM_DRAWITEM: draw_entry((const DRAWITEMSTRUCT*)lParam); return TRUE;
        case WM_NOTIFY: on_notify((const NMHDR*)lParam); return 0;
        case WM_NCLBUTTONDOWN:
        case WM_NCRBUTTONDOWN:
        case WM_NCMBUTTONDOWN: SetFocus(window); break;
        case WM_COMMAND: on_command(LOWORD(wParam), HIWORD(wParam)); return 0;
        case WM_DROPFILES: on_drop_files(window, (HDROP)wParam); return 0;
        case MSG_OPTION_CHANGED: apply_enabled_rules(); return 0;
        case MSG_SETTINGS_APPLIED: on_settings_applied(wParam); return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
