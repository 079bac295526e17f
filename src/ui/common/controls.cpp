// Creating controls with their text and font.
#include "ui/common/controls.h"
#include "base/app_state.h"
#include "base/language.h"
#include "ui/common/ui_measures.h"

// Every control gets the UI font made for its window's DPI.
void set_text_and_font(HWND control, UINT textId) {
    // The font is set even when textId is 0, in which case the present text stays. FALSE asks for
    // no immediate redraw.
    SendMessageW(control, WM_SETFONT, (WPARAM)ui_font_for(control), FALSE);
    if (textId == 0) return;
    wchar_t text[TEXT_BUFFER];
    load_text_buffer(textId, text);
    SetWindowTextW(control, text);
}

// The text goes in with the window: setting it afterwards is one more round of
// messages for each of the many controls made before the first paint.
HWND create_control(HWND parent, const wchar_t* className, int id, DWORD style, DWORD exStyle, int x, int y, int width,
                    int height, UINT textId) {
    wchar_t text[TEXT_BUFFER] = L"";
    if (textId != 0) load_text_buffer(textId, text);
    // For a child window the menu parameter carries the control's identifier, which GetDlgItem and
    // WM_COMMAND use later.
    HWND control = CreateWindowExW(exStyle, className, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, parent,
                                   (HMENU)(INT_PTR)id, moduleInstance, nullptr);
    if (control) SendMessageW(control, WM_SETFONT, (WPARAM)ui_font_for(control), FALSE);
    return control;
}

HWND create_push_button(HWND parent, int id, int x, int y, int width, int height, UINT textId) {
    return create_control(parent, L"BUTTON", id, WS_TABSTOP | BS_PUSHBUTTON, 0, x, y, width, height, textId);
}

HWND create_check_box(HWND parent, int id, int x, int y, int width, int height) {
    return create_control(parent, L"BUTTON", id, WS_TABSTOP | BS_AUTOCHECKBOX, 0, x, y, width, height, (UINT)id);
}

HWND create_group_box(HWND parent, int id, int x, int y, int width, int height) {
    // WS_EX_TRANSPARENT lets the siblings beneath the group box paint before it. It has no
    // WS_TABSTOP because a frame takes no input.
    return create_control(parent, L"BUTTON", id, BS_GROUPBOX, WS_EX_TRANSPARENT, x, y, width, height, (UINT)id);
}


HWND create_owner_drawn_list(HWND parent, int id, int x, int y, int width, DWORD styles) {
    // CBS_HASSTRINGS is not set here, so unless the caller's styles add it the list stores plain
    // item data, which add_string_item depends on.
    HWND combo = create_control(parent, L"COMBOBOX", id,
                                WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | styles, 0, x, y - 1,
                                width, 400, 0);
    if (!combo) return nullptr;
    SendMessageW(combo, CB_SETEXTENDEDUI, TRUE, 0);
    fit_owner_drawn_list(combo);
    return combo;
}

void fit_owner_drawn_list(HWND combo) {
    // The font and heights come from the shared uiFont and uiMeasures, not from the window's own
    // DPI, so this has to be called again after they change.
    SendMessageW(combo, WM_SETFONT, (WPARAM)uiFont, FALSE);
    // Index -1 is the selection field. With fixed-height items, index 0 sets the height of every
    // item in the list.
    SendMessageW(combo, CB_SETITEMHEIGHT, (WPARAM)-1, uiMeasures.textHeight + 2);
    SendMessageW(combo, CB_SETITEMHEIGHT, 0, uiMeasures.textHeight + 2);
}

// Only for lists without CBS_HASSTRINGS: there the LPARAM is kept as item data, while a list with
// strings would read the number as a pointer to text.
void add_string_item(HWND combo, UINT textId) { SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)textId); }

void set_item_text(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    if (item) set_text_and_font(item, (UINT)id);
}

void reset_item_text(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) return;
    // SWP_FRAMECHANGED makes the window recalculate its frame, which a changed style needs in
    // order to show. The other flags leave position, size, z-order and activation alone.
    SetWindowPos(item, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    set_text_and_font(item, (UINT)id);
}

void place_control(HWND parent, int id, int x, int y, int width, int height) {
    HWND item = GetDlgItem(parent, id);
    if (item) SetWindowPos(item, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void register_class(const wchar_t* name, WNDPROC procedure, LPCWSTR cursor, HICON icon) {
    WNDCLASSEXW c = {};
    c.cbSize = sizeof c;
    // No background brush is set, so a window of such a class has to paint its whole client area
    // itself, as paint_button_face does.
    c.style = CS_HREDRAW | CS_VREDRAW;
    c.lpfnWndProc = procedure;
    c.hInstance = moduleInstance;
    // LR_SHARED is needed for a system cursor; a shared one must not be destroyed.
    c.hCursor = (HCURSOR)LoadImageW(nullptr, cursor, IMAGE_CURSOR, 0, 0, LR_SHARED | LR_DEFAULTSIZE);
    c.hIcon = icon;
    c.lpszClassName = name;
    RegisterClassExW(&c);  // fails harmlessly when the class is there already
}

void send_button_click(HWND parent, int id) {
    // SendMessageW returns only after the parent has handled the command, so its effects are in
    // place for the caller.
    if (parent) SendMessageW(parent, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(parent, id));
}

void fit_combo_heights(HWND dialog, int id) {
    // MapDialogRect turns vertical units into pixels, one unit being an eighth of the dialog
    // font's base height: with a base height of 16, 12 units are 24 pixels and the items get 20.
    // The window must be a real dialog box.
    RECT units = {0, 0, 0, 12};
    MapDialogRect(dialog, &units);
    HWND combo = GetDlgItem(dialog, id);
    SendMessageW(combo, CB_SETITEMHEIGHT, (WPARAM)-1, units.bottom - 4);
    SendMessageW(combo, CB_SETITEMHEIGHT, 0, units.bottom - 4);
}

void paint_button_face(HWND window) {
    PAINTSTRUCT paint;
    // BeginPaint also validates the update region; without it WM_PAINT would keep coming.
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    EndPaint(window, &paint);
}

void mark_no_children(HWND tree, HTREEITEM item) {
    TVITEMW change = {};
    change.mask = TVIF_CHILDREN | TVIF_STATE;
    change.hItem = item;
    change.cChildren = 0;
    // The state is zero, so both bits named in the mask are cleared. While TVIS_EXPANDEDONCE is
    // set, the tree sends no expanding notices for the item.
    change.stateMask = TVIS_EXPANDED | TVIS_EXPANDEDONCE;
    SendMessageW(tree, TVM_SETITEMW, 0, (LPARAM)&change);
}

void set_tab_order(HWND parent, const int* ids, size_t count) {
    // The first child found goes to the top and each later one directly behind the one before it.
    // An identifier without a control is skipped and the chain goes on from the last control
    // found.
    HWND previous = HWND_TOP;
    for (size_t i = 0; i < count; i++) {
        HWND child = GetDlgItem(parent, ids[i]);
        if (!child) continue;
        SetWindowPos(child, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
        previous = child;
    }
}
