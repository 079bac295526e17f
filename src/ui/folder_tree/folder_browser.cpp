// The folder browser: a tool window beside the main window with the shell
// folder tree, the Add button, the minimum image size and the include-sub-
// folders box. A folder is added by button, by the tree's context menu or by
// dragging it onto the list box.
#include "ui/folder_tree/folder_browser.h"
#include <windowsx.h>
#include "base/app_state.h"
#include "base/dpi.h"
#include "base/error_box.h"
#include "base/language.h"
#include "base/monitors.h"
#include "base/settings.h"
#include "ui/common/control_ids.h"
#include "ui/common/control_layout.h"
#include "ui/common/controls.h"
#include "ui/common/drawing.h"
#include "ui/common/tooltips.h"
#include "ui/common/ui_measures.h"
#include "ui/dialogs/min_size_dialog.h"
#include "ui/folder_tree/context_menu.h"
#include "ui/folder_tree/folder_tree.h"
#include "ui/folder_tree/folder_tree_changes.h"
#include "ui/lists/folder_adding.h"
#include "ui/lists/list_boxes.h"

HWND folderBrowser;

enum : DWORD {
    BROWSER_STYLE = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN,
    BROWSER_EX_STYLE = WS_EX_TOOLWINDOW | WS_EX_DLGMODALFRAME,
    DRAG_CURSOR = 110,
};
enum : UINT { TEXT_EDIT_SIZES = 20112 };  // the drop-down's last item

// The top row in the design; the check box below it and the tree below that
// follow it down when a font needs more room.
static const ControlPlace browserLayout[] = {
    {ID_ADD_FOLDER, CONTROL_BUTTON, 2, 2, 78, 23},
    {ID_MIN_SIZE, CONTROL_LIST, 82, 1, 130, 0},
};
static UiMeasures browserMeasures;  // at the browser's DPI
// The tree's top edge in client pixels. The layout sets it and on_size reads it, so both put the
// tree at the same height; 50 serves until the first layout.
static int treeTop = 50;
static SIZE browserMinimum;         // the window width and client height the controls need

static HTREEITEM menuItem;  // the item the context menu was opened on
static HTREEITEM dragItem;  // the item being dragged

static HWND tree_view() { return GetDlgItem(folderBrowser, ID_FOLDER_TREE); }

// Wine's tree keeps its drop target when asked for none, so the item's own
// state is cleared as well.
static void clear_drop_highlight(HTREEITEM item) {
    TreeView_SelectDropTarget(tree_view(), nullptr);
    if (item) TreeView_SetItemState(tree_view(), item, 0, TVIS_DROPHILITED);
}

// ---------------------------------------------------------------- adding

static void add_item_folder(HTREEITEM item) {
    // A null item, such as an empty selection, gives no record, so callers may pass the selection
    // unchecked.
    const TreeItemData* data = item_data(item);
    if (!data || data->content == CONTENT_VIRTUAL) return;
    WideString path = {};
    item_path(item, &path);
    // An item without a file system path leaves this empty, and then neither the focus nor the
    // list changes.
    if (path.length) {
        SetFocus(mainWindow);
        add_folder(text_of(&path), includeSubfolders);
    }
    free_wide_string(&path);
}

// Runs at each selection change. Without a selection there is no record, and CONTENT_VIRTUAL
// merely fills the second argument.
static void update_add_button() {
    HTREEITEM selected = TreeView_GetSelection(tree_view());
    const TreeItemData* data = item_data(selected);
    EnableWindow(GetDlgItem(folderBrowser, ID_ADD_FOLDER),
                 add_button_enabled(data != nullptr, data ? data->content : CONTENT_VIRTUAL));
    if (selected) TreeView_EnsureVisible(tree_view(), selected);
}

// ---------------------------------------------------------------- the minimum size

// The five presets and "edit" as the drop-down's items, the first selected.
static void fill_min_size_list(HWND combo) {
    // Emptying the list also drops its selection, so callers put minImageSizeIndex back after the
    // refill.
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    wchar_t suffix[TEXT_BUFFER];
    load_text_buffer(ID_MIN_SIZE, suffix);
    // A preset of 640 by 480 becomes "640x480 " followed by the translated suffix. The order of
    // adding matters: an item's index is its preset's index.
    for (int i = 0; i < MIN_SIZE_PRESETS; ++i) {
        WideString text = {};
        append_int(&text, minImageSizes[i].width);
        append_text(&text, L"x");
        append_int(&text, minImageSizes[i].height);
        append_text(&text, L" ");
        append_text(&text, suffix);
        SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)text_of(&text));
        free_wide_string(&text);
    }
    wchar_t edit[TEXT_BUFFER];
    load_text_buffer(TEXT_EDIT_SIZES, edit);
    SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)edit);
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
}

// The index must be a valid preset, as it is not checked here. The sizes are copied, so an edited
// preset has no effect on the active minimum until this runs again.
static void use_min_size_preset(int index) {
    minImageSizeIndex = index;
    activeMinWidth = minImageSizes[index].width;
    activeMinHeight = minImageSizes[index].height;
}

// An edit of the preset in use applies at once, as a choice of it does.
static void on_min_size_chosen(HWND combo) {
    int chosen = (int)SendMessageW(combo, CB_GETCURSEL, 0, 0);
    // The edit item follows the presets, so its index equals their number: with five presets they
    // are 0 to 4 and it is 5.
    if (chosen == MIN_SIZE_PRESETS) {
        if (show_min_size_dialog(combo)) {
            // The item texts hold the old numbers, so they are made again before the preset in use
            // is applied.
            fill_min_size_list(combo);
            use_min_size_preset(minImageSizeIndex);
        }
    } else if (chosen >= 0 && chosen < MIN_SIZE_PRESETS) {
        use_min_size_preset(chosen);
    }
    // Puts the selection back on the preset in use. This also covers a cancelled dialog and a
    // CB_GETCURSEL of -1, so the edit item doesn't stay selected.
    SendMessageW(combo, CB_SETCURSEL, (WPARAM)minImageSizeIndex, 0);
    // The chosen item may need a wider field.
    lay_out_folder_browser();
}

// ---------------------------------------------------------------- the context menu

static void set_menu_item(UINT command, bool enabled, bool checked) {
    EnableMenuItem(contextMenu, command, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
    CheckMenuItem(contextMenu, command, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

void prepare_context_menu(HTREEITEM item) {
    const TreeItemData* data = item_data(item);
    if (!data) return;
    // The last argument is true while hidden items are shown, because the setting says "hide" and
    // the menu command says "show".
    MenuStates s = menu_states(data->kind, data->content, expand_at_start_flag(data), treeHideHidden == 0);
    set_menu_item(CMD_ADD_FOLDER_TO_LIST, s.addEnabled, false);
    set_menu_item(CMD_ADD_FAVOURITE, s.addFavouriteEnabled, false);
    set_menu_item(CMD_REMOVE_FAVOURITE, s.removeFavouriteEnabled, false);
    set_menu_item(CMD_EXPAND_AT_START, s.expandEnabled, s.expandChecked);
    // Showing hidden items concerns the whole tree, so the command is enabled whatever the item
    // is.
    set_menu_item(CMD_SHOW_HIDDEN, true, s.hiddenChecked);
    set_menu_item(CMD_OPEN_IN_EXPLORER, s.exploreEnabled, false);
}

static void open_context_menu(HWND window, LPARAM position) {
    HWND tree = tree_view();
    // The signed macros matter: a monitor to the left of or above the primary one has negative
    // screen coordinates, which LOWORD would turn into large positive ones.
    POINT at = {GET_X_LPARAM(position), GET_Y_LPARAM(position)};
    HTREEITEM item;
    // A position of -1 means the menu was asked for by keyboard. It then belongs to the selected
    // item and opens at the top right corner of its text.
    if (position == -1) {
        item = TreeView_GetSelection(tree);
        RECT text;
        if (!item || !TreeView_GetItemRect(tree, item, &text, TRUE)) return;
        at = POINT{text.right, text.top};
        ClientToScreen(tree, &at);
    } else {
        TVHITTESTINFO hit = {};
        // The message brings screen coordinates while the hit test wants the tree's own. The copy
        // is converted and "at" stays in screen coordinates for TrackPopupMenu.
        hit.pt = at;
        ScreenToClient(tree, &hit.pt);
        item = TreeView_HitTest(tree, &hit);
        // A hit test also names an item for its indent, its button and the space right of its
        // text; TVHT_ONITEM leaves those out.
        if (!item || !(hit.flags & TVHT_ONITEM)) return;
    }
    if (!contextMenu) return;
    // Kept beyond this call: without TPM_RETURNCMD the choice arrives as a WM_COMMAND, and
    // on_command reads the item from here.
    menuItem = item;
    prepare_context_menu(item);
    // A right click need not change the selection, so the drop highlight shows which item the menu
    // is for while it is open.
    TreeView_SelectDropTarget(tree, item);
    TrackPopupMenu(contextMenu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, window, nullptr);
    clear_drop_highlight(item);
}

static void explore_item(HTREEITEM item) {
    const TreeItemData* data = item_data(item);
    if (!data || !data->pidl) return;
    SHELLEXECUTEINFOW run = {};
    // Opening by identifier list works for items without a path too. The shell's own error box is
    // turned off because show_error_message reports a failure.
    run.cbSize = sizeof run;
    run.fMask = SEE_MASK_IDLIST | SEE_MASK_FLAG_NO_UI;
    run.hwnd = folderBrowser;
    run.lpVerb = L"explore";
    run.lpIDList = data->pidl;
    run.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&run)) show_error_message(TEXT_CANNOT_OPEN);
}

// Commands act on the item the menu was opened on, which need not be the selected one. An item
// without a record is ignored.
void run_menu_command(UINT command, HTREEITEM item) {
    const TreeItemData* data = item_data(item);
    if (!data) return;
    switch (command) {
        case CMD_ADD_FOLDER_TO_LIST: add_item_folder(item); break;
        case CMD_ADD_FAVOURITE:
            // Checked here too, so the command does nothing for a favourite or a virtual item
            // however it was sent.
            if (data->kind != TREE_FAVOURITE && data->content != CONTENT_VIRTUAL) {
                WideString path = {};
                item_path(item, &path);
                if (path.length) add_favourite(text_of(&path));
                free_wide_string(&path);
            }
            break;
        // This deletes the item and with it the record that data points to, so nothing may read
        // data afterwards.
        case CMD_REMOVE_FAVOURITE: remove_favourite(item); break;
        case CMD_EXPAND_AT_START: toggle_expand_at_start(item); break;
        case CMD_SHOW_HIDDEN: toggle_hidden_items(); break;
        case CMD_OPEN_IN_EXPLORER: explore_item(item); break;
    }
}

// ---------------------------------------------------------------- dragging

static void begin_drag(HWND window, const NMTREEVIEWW* drag) {
    // A non-null dragItem is what tells WM_LBUTTONUP and WM_CAPTURECHANGED that a drag is on, so
    // it is set before the capture is taken.
    dragItem = drag->itemNew.hItem;
    TreeView_SelectDropTarget(tree_view(), dragItem);
    const UINT dpi = ui_dpi_of(window);
    // Set once for the whole drag, since a window gets no WM_SETCURSOR while the mouse is
    // captured. LR_SHARED leaves the cursor to the system, so nobody destroys it.
    SetCursor((HCURSOR)LoadImageW(moduleInstance, MAKEINTRESOURCEW(DRAG_CURSOR), IMAGE_CURSOR,
                                  system_metric_for_dpi(SM_CXCURSOR, dpi), system_metric_for_dpi(SM_CYCURSOR, dpi),
                                  LR_SHARED));
    // With the capture, the button's release comes to this window even when the mouse is over the
    // main window's list.
    SetCapture(window);
}

// The index is checked before it is used, as no list may be shown. The right and bottom edges are
// outside: a box from 100 to 300 takes x = 299 but not 300.
bool drop_point_adds(POINT screen) {
    if (shownList < 0 || shownList >= IMAGE_LIST_COUNT || !listBoxes[shownList]) return false;
    RECT listBox;
    GetWindowRect(listBoxes[shownList], &listBox);
    return PtInRect(&listBox, screen) != FALSE;
}

static void end_drag(HWND window, LPARAM position) {
    HTREEITEM item = dragItem;
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; with dragItem still
    // set, that handler would take the drop for a cancelled drag. The local copy carries the item
    // on.
    dragItem = nullptr;
    ReleaseCapture();
    clear_drop_highlight(item);
    // With the mouse captured, these client coordinates may be negative or past the window's edge,
    // so they are read as signed and then turned into screen coordinates.
    POINT at = {GET_X_LPARAM(position), GET_Y_LPARAM(position)};
    ClientToScreen(window, &at);
    if (item && drop_point_adds(at)) add_item_folder(item);
}

// ---------------------------------------------------------------- the window

void apply_folder_browser_texts() {
    if (!folderBrowser) return;
    wchar_t caption[TEXT_BUFFER];
    load_text_buffer(ID_FOLDER_BROWSER_CAPTION, caption);
    // The caption is the list panel's button text without its mnemonic, also
    // where the key follows the text in parentheses ("(&D)", as in Japanese).
    wchar_t* out = caption;
    // The text is filtered in place, which works because out never gets ahead of in. "Folders(&D)"
    // becomes "Folders": at the parenthesis, in skips three characters and the loop's step passes
    // the fourth.
    for (const wchar_t* in = caption; *in; ++in) {
        // The tests run left to right and stop at the terminating zero, so a text ending in "(" or
        // "(&" is not read past its end.
        if (in[0] == L'(' && in[1] == L'&' && in[2] && in[3] == L')') {
            in += 3;
            continue;
        }
        if (*in != L'&') *out++ = *in;
    }
    *out = 0;
    SetWindowTextW(folderBrowser, caption);
    set_item_text(folderBrowser, ID_ADD_FOLDER);
    set_item_text(folderBrowser, ID_INCLUDE_SUBFOLDERS);
    HWND combo = GetDlgItem(folderBrowser, ID_MIN_SIZE);
    HFONT font = ui_font_for(folderBrowser);
    browserMeasures = measure_ui(folderBrowser);
    browserMeasures.controlHeight += 2;  // the main window's h
    SendMessageW(combo, WM_SETFONT, (WPARAM)font, FALSE);
    // Index -1 is the height of the closed field and index 0 that of the rows in the open list.
    SendMessageW(combo, CB_SETITEMHEIGHT, (WPARAM)-1, browserMeasures.textHeight + 2);
    SendMessageW(combo, CB_SETITEMHEIGHT, 0, browserMeasures.textHeight + 2);
    // The suffix is translated, so the items are made anew. That selects the first one, and the
    // next line brings back the preset in use.
    fill_min_size_list(combo);
    SendMessageW(combo, CB_SETCURSEL, (WPARAM)minImageSizeIndex, 0);
    SendMessageW(tree_view(), WM_SETFONT, (WPARAM)font, TRUE);
    refresh_favourites_root_text();
    register_folder_browser_tooltips(TTM_UPDATETIPTEXTW, folderBrowser);
    // Comes last because it measures the controls with the texts, font and measures set above.
    lay_out_folder_browser();
}

// The top row by the layout rule, the check box as wide as its text under it,
// the tree under that; a window narrower than they need grows.
void lay_out_folder_browser() {
    if (!folderBrowser) return;
    const UiMeasures& m = browserMeasures;
    // The row ends 2 pixels past the client area of the design's 220-pixel
    // window; the window grows by what the row grows.
    const SIZE row = place_controls(folderBrowser, browserLayout, 2, 212, 25, m);
    HWND check = GetDlgItem(folderBrowser, ID_INCLUDE_SUBFOLDERS);
    const int checkTop = row.cy + scale_design(3, m.fontPixels);
    const int checkWidth = text_need(check, CONTROL_CHECK, m);
    SetWindowPos(check, nullptr, scale_design(4, m.fontPixels), checkTop, checkWidth, m.controlHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    treeTop = scale_design(50, m.fontPixels);
    // The tree starts at the scaled 50 or at the check box's lower edge, whichever is lower down:
    // with a check box ending at 57 and a scaled value of 50 it starts at 57.
    if (treeTop < checkTop + m.controlHeight) treeTop = checkTop + m.controlHeight;
    RECT client = {}, rect = {};
    GetClientRect(folderBrowser, &client);
    GetWindowRect(folderBrowser, &rect);
    // The width of both side borders, as client.right is the client area's width.
    const int frame = rect.right - rect.left - client.right;
    // A row 240 wide where the scaled design has 212 makes the minimum 28 wider than the design's
    // window.
    browserMinimum.cx = scale_design(FOLDER_BROWSER_WIDTH, m.fontPixels) + row.cx - scale_design(212, m.fontPixels);
    // The check box has a margin of 4 design pixels on either side. Unscaled, a box 250 wide in a
    // frame of 16 needs a window of 274.
    if (browserMinimum.cx < checkWidth + scale_design(8, m.fontPixels) + frame)
        browserMinimum.cx = checkWidth + scale_design(8, m.fontPixels) + frame;
    // Unlike the width this is a client height, leaving 100 design pixels for the tree;
    // on_min_max_info adds the frame.
    browserMinimum.cy = treeTop + scale_design(100, m.fontPixels);
    if (rect.right - rect.left < browserMinimum.cx) {
        // Growing the window sends WM_SIZE, and on_size then places the tree with the new treeTop.
        // When the window keeps its size no such message comes, so the other branch places the
        // tree itself.
        SetWindowPos(folderBrowser, nullptr, 0, 0, browserMinimum.cx, rect.bottom - rect.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        SetWindowPos(tree_view(), nullptr, 0, treeTop, client.right, client.bottom - treeTop,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

static LRESULT on_create(HWND window) {
    // Set here because CreateWindowExW has not returned yet, while the functions called below and
    // the tree's notifications find the window through this variable.
    folderBrowser = window;
    HWND add = create_push_button(window, ID_ADD_FOLDER, 2, 2, 78, 23, ID_ADD_FOLDER);
    // Nothing is selected yet; update_add_button takes over from the first selection change.
    EnableWindow(add, FALSE);
    create_owner_drawn_list(window, ID_MIN_SIZE, 82, 2, 130, CBS_HASSTRINGS);
    // Made without a size, because the layout gives it the width of its text.
    create_check_box(window, ID_INCLUDE_SUBFOLDERS, 4, 28, 0, 0);
    CheckDlgButton(window, ID_INCLUDE_SUBFOLDERS, includeSubfolders ? BST_CHECKED : BST_UNCHECKED);
    RECT client;
    GetClientRect(window, &client);
    HWND tree = create_control(window, WC_TREEVIEWW, ID_FOLDER_TREE,
                               WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | TVS_INFOTIP,
                               WS_EX_STATICEDGE, 0, treeTop, client.right, client.bottom - treeTop, 0);
    apply_folder_browser_texts();
    register_folder_browser_tooltips(TTM_ADDTOOLW, window);
    // Comes after the texts and the layout. Filling the tree sends notifications to this window,
    // whose handlers rely on folderBrowser being set.
    build_folder_tree(tree, window);
    return 0;
}

static LRESULT on_notify(HWND window, const NMHDR* header) {
    if (header->idFrom != ID_FOLDER_TREE) return 0;
    switch (header->code) {
        // The result goes back to the tree: nonzero keeps the item from expanding for now.
        case TVN_ITEMEXPANDINGW: return on_item_expanding((const NMTREEVIEWW*)header);
        case TVN_DELETEITEMW: on_item_deleted((const NMTREEVIEWW*)header); return 0;
        case TVN_GETDISPINFOW: on_item_display_info((NMTVDISPINFOW*)header); return 0;
        case TVN_GETINFOTIPW: on_item_info_tip((NMTVGETINFOTIPW*)header); return 0;
        case TVN_SELCHANGEDW: update_add_button(); return 0;
        case TVN_BEGINDRAGW: begin_drag(window, (const NMTREEVIEWW*)header); return 0;
    }
    return 0;
}

static void on_command(HWND window, int id, int code, HWND control) {
    switch (id) {
        case ID_ADD_FOLDER: add_item_folder(TreeView_GetSelection(tree_view())); return;
        case ID_MIN_SIZE:
            if (code == CBN_SELCHANGE) on_min_size_chosen(control);
            return;
        case ID_INCLUDE_SUBFOLDERS:
            includeSubfolders = IsDlgButtonChecked(window, ID_INCLUDE_SUBFOLDERS) == BST_CHECKED;
            return;
    }
    // A menu command has no control handle, which sets it apart from a control's notification. The
    // range 5000 to 5040 leaves the separators' 6000 out.
    if (!control && id >= CMD_ADD_FOLDER_TO_LIST && id <= CMD_OPEN_IN_EXPLORER) {
        HTREEITEM item = menuItem;
        // Forgotten before the command runs, as removing a favourite deletes the very item.
        menuItem = nullptr;
        run_menu_command((UINT)id, item);
    }
}

// Only the tree follows the window's size; the row and the check box above it stay where the
// layout put them.
static void on_size(int width, int height) {
    SetWindowPos(tree_view(), nullptr, 0, treeTop, width, height - treeTop, SWP_NOZORDER | SWP_NOACTIVATE);
}

static void on_min_max_info(HWND window, MINMAXINFO* info) {
    // Only the height needs the frame added, since browserMinimum.cx is a window width already.
    // The first such message comes before WM_CREATE, when browserMinimum is still zero.
    RECT r = {0, 0, 0, browserMinimum.cy};
    adjust_window_rect_for_dpi(&r, BROWSER_STYLE, BROWSER_EX_STYLE, ui_dpi_of(window));
    info->ptMinTrackSize.x = browserMinimum.cx;
    info->ptMinTrackSize.y = r.bottom - r.top;
}

// On a monitor of another DPI: fonts and measures for it, the suggested
// rectangle, the controls laid out again.
static void on_dpi_changed(HWND window, WPARAM dpi, LPARAM suggested) {
    // The new DPI must be taken first: the fonts and measures fetched next depend on it, and the
    // layout uses those measures.
    take_dpi(window, LOWORD(dpi));
    apply_folder_browser_texts();
    take_suggested_rect(window, suggested);
    lay_out_folder_browser();
}

static void on_close(HWND window) {
    // Closing only hides the window, so the tree keeps its items and its expansion for the next
    // time it is shown.
    ShowWindow(window, SW_HIDE);
    if (mainWindow) SetForegroundWindow(mainWindow);
}

static LRESULT on_draw_item(const DRAWITEMSTRUCT* item) {
    if (item->CtlType == ODT_MENU) {
        draw_menu_item(item);
    } else {
        draw_combo_item(item);
    }
    return TRUE;
}

static LRESULT on_measure_item(HWND window, MEASUREITEMSTRUCT* item) {
    // The drop-down's heights are set with CB_SETITEMHEIGHT, so only menu items are measured here.
    if (item->CtlType != ODT_MENU) return FALSE;
    measure_menu_item(item, window);
    return TRUE;
}

LRESULT CALLBACK folder_browser_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: return on_create(window);
        case WM_DESTROY:
            forget_dpi(window);
            // WM_DESTROY reaches a parent before its children are destroyed, so the tree still
            // exists and can report its items' deletion to this procedure. folderBrowser is
            // cleared afterwards, as the handlers use it.
            release_folder_tree();
            folderBrowser = nullptr;
            return 0;
        case WM_SIZE: on_size(LOWORD(lParam), HIWORD(lParam)); return 0;
        case WM_GETMINMAXINFO: on_min_max_info(window, (MINMAXINFO*)lParam); return 0;
        case WM_DPICHANGED: on_dpi_changed(window, wParam, lParam); return 0;
        case WM_PAINT: paint_button_face(window); return 0;
        case WM_CLOSE: on_close(window); return 0;
        case WM_NOTIFY: return on_notify(window, (const NMHDR*)lParam);
        case WM_COMMAND: on_command(window, LOWORD(wParam), HIWORD(wParam), (HWND)lParam); return 0;
        case WM_CONTEXTMENU:
            // The tree passes the message up to its parent with its own handle in wParam; a click
            // elsewhere gets the default handling.
            if ((HWND)wParam == tree_view()) {
                open_context_menu(window, lParam);
                return 0;
            }
            break;
        case WM_LBUTTONUP:
            if (dragItem) end_drag(window, lParam);
            return 0;
        case WM_CAPTURECHANGED:
            // Another window took the capture, so the drag ends without adding anything. lParam is
            // the window that gains the capture, and taking it again oneself is no loss.
            if (dragItem && (HWND)lParam != window) {
                clear_drop_highlight(dragItem);
                dragItem = nullptr;
            }
            return 0;
        case WM_DRAWITEM: return on_draw_item((const DRAWITEMSTRUCT*)lParam);
        case WM_MEASUREITEM: return on_measure_item(window, (MEASUREITEMSTRUCT*)lParam);
        case MSG_SHELL_CHANGE: on_shell_change(wParam, lParam); return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND create_folder_browser() {
    RECT main = {};
    GetWindowRect(mainWindow, &main);
    const RECT work = nearest_work_area(main);
    // The design width for the main window's DPI and font.
    const int width = scale_design(FOLDER_BROWSER_WIDTH, uiMeasures.fontPixels);
    // Without WS_VISIBLE the window starts hidden. For a popup the parent argument names the
    // owner: the browser stays above the main window and is destroyed with it.
    return CreateWindowExW(BROWSER_EX_STYLE, FOLDER_BROWSER_CLASS, L"", BROWSER_STYLE,
                           folder_browser_left(main.right, work.right, width), main.top, width, main.bottom - main.top,
                           mainWindow, nullptr, moduleInstance, nullptr);
}

void show_folder_browser() {
    if (!folderBrowser) return;
    ShowWindow(folderBrowser, SW_SHOWNORMAL);
    SetForegroundWindow(folderBrowser);
}
