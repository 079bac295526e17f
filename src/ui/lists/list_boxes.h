// The tabs and the eight list boxes that show the image lists.
#pragma once
#include <windows.h>
#include "base/image_lists.h"

extern int shownList;                     // the list whose tab is selected
extern HWND listBoxes[IMAGE_LIST_COUNT];  // list box of list i, identifier 1010 + i
extern HWND tabControl;                   // identifier 1000

// What the list boxes keep of each list: the entry shown in the preview (the
// caret entry, -1 none) and the width of the widest entry in the UI font,
// which the horizontal scroll range follows.
struct ListBoxState {
    int32_t caretIndex;
    int32_t widestText;
};
extern ListBoxState listStates[IMAGE_LIST_COUNT];

// The tab control and the shown list's box for a client area of the size
// given; the tab of shownList is selected.
void create_tabs_and_list_boxes(HWND mainWindow, int clientWidth, int clientHeight);
// The list boxes of the other lists, hidden, for the main window as it is
// now: the first paint does without them.
void create_hidden_list_boxes();
// The list box of list i gets the list's count and horizontal scroll range.
void refresh_list_box(int i);
// Measures every entry of list i for its widest text in the UI font.
void measure_list(int i);
// Widens list i's widest text to its entries from first on (those just added).
void widen_list(int i, int32_t first);
// Shows freshly loaded list i: count, range, its current entry selected at
// the top and made the caret entry; for the shown list that entry previewed.
void show_loaded_list(int i);
// The keyboard focus to the shown list's list box.
void focus_shown_list();
// Tab change: list index becomes the shown list.
void show_list(int index);
// Owner drawing of a list box entry (WM_DRAWITEM of the main window).
void draw_entry(const DRAWITEMSTRUCT* item);
