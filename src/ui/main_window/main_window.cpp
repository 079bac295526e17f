// The main window: placement, creation of its parts, and the routing of its
// messages to the parts that handle them.
#include "ui/main_window/main_window.h"
#include <commctrl.h>
#include <shlobj.h>
#include "base/app_state.h"
#include "base/dpi.h"
#include "base/image_lists.h"
#include "base/monitors.h"
#include "base/paths.h"
#include "base/settings.h"
#include "base/shortcuts.h"
#include "ui/common/control_ids.h"
#include "ui/common/controls.h"
#include "ui/common/layout_rules.h"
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

PartSizes mainWindowParts = DESIGN_PARTS;
// The options panel's width from creation, in design pixels, so that it
// follows the DPI.
static int optionsDesignWidth = MIN_CLIENT_WIDTH;

// What the window's style adds around its client area at dpi.
static Box main_window_frame(UINT dpi) {
    RECT r = {0, 0, 0, 0};
    adjust_window_rect_for_dpi(&r, MAIN_WINDOW_STYLE, MAIN_WINDOW_EX_STYLE, dpi);
    return Box{r.left, r.top, r.right, r.bottom};
}

// The work area and DPI of the monitor nearest to a window rectangle.
static Box work_area_near(const Box& window, UINT* dpi) {
    const RECT r = {window.left, window.top, window.right, window.bottom};
    if (dpi) *dpi = dpi_of_monitor(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST));
    const RECT work = nearest_work_area(r);
    return Box{work.left, work.top, work.right, work.bottom};
}

HWND create_main_window() {
    UINT dpi = DESIGN_DPI;
    Box placed = place_main_window(windowLeft, windowTop, windowClientWidth, windowClientHeight,
                                   main_window_frame(system_dpi()), nullptr);
    const Box workArea = work_area_near(placed, &dpi);
    placed = place_main_window(windowLeft, windowTop, windowClientWidth, windowClientHeight, main_window_frame(dpi),
                               &workArea);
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

// A window smaller than its parts need (a larger DPI or font than the stored
// size was made for) grows, kept inside its monitor's work area.
static void grow_to_minimum(HWND window) {
    RECT client, rect;
    if (!GetClientRect(window, &client) || !GetWindowRect(window, &rect)) return;
    int32_t minWidth, minHeight;
    main_min_client(mainWindowParts, &minWidth, &minHeight);
    if (client.right >= minWidth && client.bottom >= minHeight) return;
    const int32_t width = client.right > minWidth ? client.right : minWidth;
    const int32_t height = client.bottom > minHeight ? client.bottom : minHeight;
    const Box frame = main_window_frame(ui_dpi_of(window));
    Box placed = place_main_window(rect.left, rect.top, width, height, frame, nullptr);
    const Box workArea = work_area_near(placed, nullptr);
    placed = place_main_window(rect.left, rect.top, width, height, frame, &workArea);
    SetWindowPos(window, nullptr, placed.left, placed.top, box_width(placed), box_height(placed),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// The program's icon in the sizes of the window's DPI.
static void set_window_icons(HWND window) {
    const UINT dpi = ui_dpi_of(window);
    const int sizes[2][2] = {{ICON_BIG, SM_CXICON}, {ICON_SMALL, SM_CXSMICON}};
    for (const auto& size : sizes) {
        const int side = system_metric_for_dpi(size[1], dpi);
        HANDLE icon = LoadImageW(moduleInstance, MAKEINTRESOURCEW(100), IMAGE_ICON, side, side, LR_SHARED);
        if (icon) SendMessageW(window, WM_SETICON, (WPARAM)size[0], (LPARAM)icon);
    }
}

void lay_out_main_window_parts() {
    if (!mainWindow) return;
    const SIZE lists = lay_out_list_panel();
    const SIZE options = lay_out_options_panel();
    mainWindowParts = PartSizes{lists.cx, lists.cy, options.cx, options.cy, uiMeasures.fontPixels};
    RECT client = {};
    GetClientRect(mainWindow, &client);
    const UINT keepPlace = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
    if (HWND panel = GetDlgItem(mainWindow, ID_LIST_PANEL)) SetWindowPos(panel, nullptr, 0, 0, lists.cx, lists.cy, keepPlace);
    if (HWND panel = GetDlgItem(mainWindow, ID_OPTIONS_PANEL)) {
        // Its width from creation, or what its controls need.
        int width = scale_design(optionsDesignWidth, uiMeasures.fontPixels);
        if (width < options.cx) width = options.cx;
        SetWindowPos(panel, nullptr, 0, 0, width, options.cy, keepPlace);
    }
    layout_main_window(client.right, client.bottom);
    grow_to_minimum(mainWindow);
}

static LRESULT on_create(HWND window, const CREATESTRUCTW* create) {
    const SIZE* client = (const SIZE*)create->lpCreateParams;
    mainWindow = window;
    uiFont = ui_font_for(window);
    compute_ui_measures(window);
    set_window_icons(window);
    build_context_menu();
    // The hidden lists' boxes and the tooltips follow the first paint
    // (create_hidden_list_boxes, create_tooltips).
    create_tabs_and_list_boxes(window, client->cx, client->cy);
    create_list_panel(client->cx);
    create_options_panel(client->cx, client->cy);
    apply_enabled_rules();
    optionsDesignWidth = MulDiv(client->cx, DESIGN_FONT_PIXELS, uiMeasures.fontPixels);
    lay_out_main_window_parts();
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
    MainLayout layout = main_layout(clientWidth, clientHeight, uiMeasures.controlHeight, mainWindowParts);
    HDWP moves = BeginDeferWindowPos(IMAGE_LIST_COUNT + 3);
    const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    const UINT keepSize = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
    const Box& t = layout.tabs;
    if (moves && tabControl)
        moves = DeferWindowPos(moves, tabControl, nullptr, t.left, t.top, box_width(t), box_height(t), flags);
    const Box& l = layout.listBox;
    for (HWND box : listBoxes)
        if (moves && box) moves = DeferWindowPos(moves, box, nullptr, l.left, l.top, box_width(l), box_height(l), flags);
    HWND listPanel = GetDlgItem(mainWindow, ID_LIST_PANEL);
    if (moves && listPanel) moves = DeferWindowPos(moves, listPanel, nullptr, layout.listPanelX, 0, 0, 0, keepSize);
    HWND optionsPanel = GetDlgItem(mainWindow, ID_OPTIONS_PANEL);
    if (moves && optionsPanel)
        moves = DeferWindowPos(moves, optionsPanel, nullptr, 0, layout.optionsPanelY, 0, 0, keepSize);
    if (moves) EndDeferWindowPos(moves);
}

// Moved to a monitor of another DPI: the fonts and measures for it, every
// part laid out again, the rectangle Windows suggests, grown if the parts
// need more.
static void on_dpi_changed(HWND window, WPARAM dpi, LPARAM suggested) {
    take_dpi(window, LOWORD(dpi));
    apply_main_window_fonts();
    set_window_icons(window);
    take_suggested_rect(window, suggested);
    grow_to_minimum(window);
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
    client_size_of(Box{normal.left, normal.top, normal.right, normal.bottom}, main_window_frame(ui_dpi_of(window)),
                   &windowClientWidth, &windowClientHeight);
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

static void on_destroy(HWND window) {
    forget_dpi(window);
    for (ImageList& list : imageLists) free_list(&list);
    for (HWND& box : listBoxes) box = nullptr;
    tabControl = nullptr;
    tooltipControl = nullptr;
    mainWindow = nullptr;
    PostQuitMessage(0);
}

static void on_min_max_info(HWND window, MINMAXINFO* info) {
    Box frame = main_window_frame(ui_dpi_of(window));
    int32_t width, height;
    main_min_client(mainWindowParts, &width, &height);
    info->ptMinTrackSize.x = width + box_width(frame);
    info->ptMinTrackSize.y = height + box_height(frame);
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
        case WM_DESTROY: on_destroy(window); return 0;
        case WM_SIZE: on_size(window, wParam, LOWORD(lParam), HIWORD(lParam)); return 0;
        case WM_PAINT: paint_button_face(window); return 0;
        case WM_CLOSE: run_closing_steps(window); break;
        case WM_ENDSESSION:
            if (wParam) run_closing_steps(window);
            return 0;
        case WM_SETTINGCHANGE:
            if (wParam == 0) enumerate_monitors();
            break;
        case WM_GETMINMAXINFO: on_min_max_info(window, (MINMAXINFO*)lParam); return 0;
        case WM_DPICHANGED: on_dpi_changed(window, wParam, lParam); return 0;
        case WM_DRAWITEM: draw_entry((const DRAWITEMSTRUCT*)lParam); return TRUE;
        case WM_NOTIFY: on_notify((const NMHDR*)lParam); return 0;
        case WM_NCLBUTTONDOWN:
        case WM_NCRBUTTONDOWN:
        case WM_NCMBUTTONDOWN: SetFocus(window); break;
        case WM_COMMAND: on_command(LOWORD(wParam), HIWORD(wParam)); return 0;
        case WM_DROPFILES: on_drop_files(window, (HDROP)wParam); return 0;
        case MSG_OPTION_CHANGED: apply_enabled_rules(); return 0;
        case MSG_CHOICE_SHOWN: lay_out_main_window_parts(); return 0;
        case MSG_SETTINGS_APPLIED: on_settings_applied(wParam); return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
