// The common controls of the program's windows and dialogs: made with a text
// from the language module and the UI font, placed and re-labelled.
#pragma once
#include <windows.h>
#include <commctrl.h>

// Creation and text helpers. Every control made here is a visible child with
// the UI font; textId 0 leaves it without text.
HWND create_control(HWND parent, const wchar_t* className, int id, DWORD style, DWORD exStyle, int x, int y, int width,
                    int height, UINT textId);
HWND create_push_button(HWND parent, int id, int x, int y, int width, int height, UINT textId);
// Auto check box with the string of its own identifier.
HWND create_check_box(HWND parent, int id, int x, int y, int width, int height);
HWND create_group_box(HWND parent, int id, int x, int y, int width, int height);
// Drop-down list of owner-drawn items (string identifiers as item data) at
// (x, y - 1), open height 400, extended keyboard interface.
HWND create_owner_drawn_list(HWND parent, int id, int x, int y, int width, DWORD styles);
// Its font and item heights for the UI font in force.
void fit_owner_drawn_list(HWND combo);
// Adds an item whose item data is the string identifier it shows.
void add_string_item(HWND combo, UINT textId);
void set_item_text(HWND dialog, int id);
// The UI font and the string textId (0: no text) on any control.
void set_text_and_font(HWND control, UINT textId);
// The item at (x, y) of its parent with the size given.
void place_control(HWND parent, int id, int x, int y, int width, int height);
// The same after the item has recomputed its frame.
void reset_item_text(HWND dialog, int id);
// One window class of the program: redrawn on resizing, no background brush,
// the system cursor given.
void register_class(const wchar_t* name, WNDPROC procedure, LPCWSTR cursor, HICON icon);
// The notice a click on the parent's button id sends: a key or another window
// asks the button's owner for its command.
void send_button_click(HWND parent, int id);
// Puts the parent's children with these ids first in its z-order, in this
// order, which is the order Tab moves through them (a label right before the
// control its mnemonic reaches). Children not named follow them.
void set_tab_order(HWND parent, const int* ids, size_t count);
template <size_t N>
void set_tab_order(HWND parent, const int (&ids)[N]) {
    set_tab_order(parent, ids, N);
}
// Item and selection-field heights of 12 dialog units less 4 pixels.
void fit_combo_heights(HWND dialog, int id);
// WM_PAINT of the panels: the whole client area in the button-face colour.
void paint_button_face(HWND window);
// The tree item shows no expander and forgets that it was expanded.
void mark_no_children(HWND tree, HTREEITEM item);
