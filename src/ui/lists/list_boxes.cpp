#include "ui/lists/list_boxes.h"
#include <commctrl.h>
#include "base/app_state.h"
#include "base/settings.h"
#include "ui/common/control_ids.h"
#include "ui/common/controls.h"
#include "ui/common/ui_measures.h"
#include "ui/common/window_rules.h"
#include "ui/lists/preview.h"
#include "ui/lists/entry_width.h"
#include "wallpaper/selection.h"

int shownList;
HWND listBoxes[IMAGE_LIST_COUNT];
ListBoxState listStates[IMAGE_LIST_COUNT];
HWND tabControl;

static bool no_modifier_or_button(WPARAM wParam) {
    return GET_KEYSTATE_WPARAM(wParam) == 0 && GetKeyState(VK_MENU) >= 0;
}

static bool is_enter_key(const MSG* message) {
    return message && message->message == WM_KEYDOWN && message->wParam == VK_RETURN;
}

// Delete is the list panel's remove button and Enter the apply button, as a
// double-click is; with wheelMovesSelection a plain wheel turn moves the
// selection as the arrow keys do instead of scrolling.
static LRESULT CALLBACK list_box_subclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                          DWORD_PTR data) {
    switch (message) {
        case WM_GETDLGCODE:
            // Otherwise the window's dialog handling makes Enter a default-button press.
            if (is_enter_key((const MSG*)lParam)) return DefSubclassProc(window, message, wParam, lParam) | DLGC_WANTMESSAGE;
            break;
        case WM_KEYDOWN:
            if (wParam == VK_DELETE) {
                send_button_click(GetDlgItem(mainWindow, ID_LIST_PANEL), ID_REMOVE);
                return 0;
            }
            if (wParam == VK_RETURN) {
                send_button_click(GetDlgItem(mainWindow, ID_OPTIONS_PANEL), ID_APPLY);
                return 0;
            }
            break;
        case WM_MOUSEWHEEL:
            if (wheelMovesSelection && no_modifier_or_button(wParam)) {
                WPARAM key = GET_WHEEL_DELTA_WPARAM(wParam) > 0 ? VK_UP : VK_DOWN;
                return DefSubclassProc(window, WM_KEYDOWN, key, 0);
            }
            break;
        case WM_NCDESTROY: RemoveWindowSubclass(window, list_box_subclass, id); break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

// The list box knows only the count; the entries are drawn from the list.
static void create_list_box(HWND parent, int i, const Box& box) {
    listBoxes[i] = CreateWindowExW(WS_EX_CLIENTEDGE, L"LISTBOX", L"",
                                   WS_CHILD | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | LBS_NODATA | LBS_OWNERDRAWFIXED |
                                       LBS_EXTENDEDSEL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                                   box.left, box.top, box_width(box), box_height(box), parent,
                                   (HMENU)(INT_PTR)(ID_FIRST_LIST_BOX + i), moduleInstance, nullptr);
    if (!listBoxes[i]) return;
    SendMessageW(listBoxes[i], WM_SETFONT, (WPARAM)uiFont, FALSE);
    SendMessageW(listBoxes[i], LB_SETITEMHEIGHT, 0, uiMeasures.textHeight + 2);
    // The range of an empty list (the two client-edge borders); the list may
    // still be loading and is not looked at here.
    SendMessageW(listBoxes[i], LB_SETHORIZONTALEXTENT, 4, 0);
    SetWindowSubclass(listBoxes[i], list_box_subclass, ID_FIRST_LIST_BOX + i, 0);
}

void create_tabs_and_list_boxes(HWND parent, int clientWidth, int clientHeight) {
    uiMeasures.controlHeight += 2;
    // The main window lays everything out again for its DPI and font once
    // its panels exist.
    MainLayout layout = main_layout(clientWidth, clientHeight, uiMeasures.controlHeight, DESIGN_PARTS);
    tabControl =
        create_control(parent, WC_TABCONTROLW, ID_TABS, WS_CLIPSIBLINGS | TCS_BUTTONS | TCS_FLATBUTTONS | TCS_HOTTRACK,
                       0, layout.tabs.left, layout.tabs.top, box_width(layout.tabs), box_height(layout.tabs), 0);
    // Short list names make short tabs, so that all eight fit in a row.
    SendMessageW(tabControl, TCM_SETMINTABWIDTH, 0, 4 * uiMeasures.digitWidth);
    for (int i = 0; i < IMAGE_LIST_COUNT; ++i) {
        TCITEMW tab = {};
        tab.mask = TCIF_TEXT;
        tab.pszText = (wchar_t*)text_of(&imageLists[i].caption);
        SendMessageW(tabControl, TCM_INSERTITEMW, i, (LPARAM)&tab);
    }
    shownList = valid_list_number(shownList);
    SendMessageW(tabControl, TCM_SETCURSEL, shownList, 0);
    create_list_box(parent, shownList, layout.listBox);
    if (listBoxes[shownList]) ShowWindow(listBoxes[shownList], SW_SHOW);
}

void create_hidden_list_boxes() {
    // Where the shown list's box is.
    RECT shown = {};
    if (!mainWindow || !listBoxes[shownList] || !GetWindowRect(listBoxes[shownList], &shown)) return;
    MapWindowPoints(nullptr, mainWindow, (POINT*)&shown, 2);
    const Box box = {shown.left, shown.top, shown.right, shown.bottom};
    // In the tab sequence the boxes stay in list order right after the tabs.
    HWND previous = tabControl;
    for (int i = 0; i < IMAGE_LIST_COUNT; ++i) {
        if (!listBoxes[i]) {
            create_list_box(mainWindow, i, box);
            if (listBoxes[i] && previous)
                SetWindowPos(listBoxes[i], previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
        if (listBoxes[i]) previous = listBoxes[i];
    }
}

void measure_list(int i) { listStates[i].widestText = widest_entry(&imageLists[i], 0); }

void widen_list(int i, int32_t first) {
    int32_t widest = widest_entry(&imageLists[i], first);
    if (widest > listStates[i].widestText) listStates[i].widestText = widest;
}

void refresh_list_box(int i) {
    if (!listBoxes[i]) return;
    SendMessageW(listBoxes[i], LB_SETCOUNT, (WPARAM)imageLists[i].count, 0);
    // The two client-edge borders.
    SendMessageW(listBoxes[i], LB_SETHORIZONTALEXTENT, (WPARAM)(listStates[i].widestText + 4), 0);
}

void show_loaded_list(int i) {
    HWND box = listBoxes[i];
    const ImageList* list = &imageLists[i];
    // The preview follows the same image as the current index.
    listStates[i].caretIndex = list->currentIndex;
    // An empty list box shows its list as it was made.
    if (box && list->count > 0) {
        // Count, range, selection and scrolling each redraw the list box:
        // it is drawn once, when all four are done.
        SendMessageW(box, WM_SETREDRAW, FALSE, 0);
        measure_list(i);
        refresh_list_box(i);
        if (list->currentIndex >= 0) {
            SendMessageW(box, LB_SETSEL, TRUE, (LPARAM)list->currentIndex);
            SendMessageW(box, LB_SETTOPINDEX, (WPARAM)list->currentIndex, 0);
        }
        SendMessageW(box, WM_SETREDRAW, TRUE, 0);
        RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    }
    if (i == shownList && list->currentIndex >= 0) show_preview_of_selected_item();
}

void focus_shown_list() {
    if (listBoxes[shownList]) SetFocus(listBoxes[shownList]);
}

void show_list(int index) {
    if (index < 0 || index >= IMAGE_LIST_COUNT) return;
    shownList = index;
    for (int i = 0; i < IMAGE_LIST_COUNT; ++i)
        if (i != index && listBoxes[i]) ShowWindow(listBoxes[i], SW_HIDE);
    if (listBoxes[index]) {
        ShowWindow(listBoxes[index], SW_SHOW);
        SetFocus(listBoxes[index]);
    }
    if (listStates[index].caretIndex < 0) {
        release_preview_image();
    } else {
        show_preview_of_selected_item();
    }
}

void draw_entry(const DRAWITEMSTRUCT* item) {
    int i = (int)item->CtlID - ID_FIRST_LIST_BOX;
    if (i < 0 || i >= IMAGE_LIST_COUNT) return;
    const ImageList* list = &imageLists[i];
    HDC dc = item->hDC;
    if (item->itemAction == ODA_FOCUS) {
        DrawFocusRect(dc, &item->rcItem);
        return;
    }
    if (item->itemID >= (UINT)list->count) return;
    RECT rect = item->rcItem;
    // A selected row is drawn in the system's selection colours, which stand
    // out from the window colour in every scheme, high contrast included.
    bool selected = (item->itemState & ODS_SELECTED) != 0;
    if (selected) {
        // The highlight runs across the whole scroll range, not just the visible part.
        LONG extent = (LONG)SendMessageW(item->hwndItem, LB_GETHORIZONTALEXTENT, 0, 0);
        if (rect.left + extent > rect.right) rect.right = rect.left + extent;
    }
    FillRect(dc, &rect, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    const WideString* path = list->items[item->itemID];
    HGDIOBJ oldFont = SelectObject(dc, uiFont);
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    int oldMode = SetBkMode(dc, TRANSPARENT);
    ExtTextOutW(dc, rect.left + 2, (rect.top + rect.bottom - uiMeasures.textHeight) / 2, ETO_CLIPPED, &item->rcItem,
                path->data, path->length, nullptr);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
    if (item->itemState & ODS_FOCUS) DrawFocusRect(dc, &item->rcItem);
}
