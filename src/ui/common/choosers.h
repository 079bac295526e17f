// Thin wrappers around the system's common choosers that the dialogs share:
// the folder chooser, the colour chooser, the font families of a combo box,
// and the natural-order comparison that sorts a list view by its first column.
#pragma once
#include <windows.h>
#include "base/wide_string.h"

// The shell's folder chooser (file-system folders only, new dialog style),
// opened at *path when that is not empty. OK on a folder with a file-system
// path: *path becomes that path, true. Cancel, or a folder without one: false,
// *path unchanged.
bool choose_folder(HWND owner, const wchar_t* title, WideString* path);

// The colour chooser, fully open, starting at *colour, with the sixteen custom
// colours (the dialog updates them in place). OK: *colour is replaced, true.
bool choose_colour(HWND owner, COLORREF* colour, COLORREF customColours[16]);

// Adds every TrueType or device font family of the screen to the combo box
// once, leaving out raster fonts and the vertical "@" variants, then selects
// the entry equal to currentFace (no selection when it is not there).
void fill_font_families(HWND combo, const wchar_t* currentFace);

// LVM_SORTITEMSEX callback (lParamSort: the list view): StrCmpLogicalW of the
// first-column texts of items item1 and item2.
int CALLBACK compare_list_view_items(LPARAM item1, LPARAM item2, LPARAM listView);
