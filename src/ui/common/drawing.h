// The common look of the program's owner-drawn parts: the light-cyan
// selection highlight, the check mark, combo-box and menu items.
#pragma once
#include <windows.h>

// Owner-drawn menu items carry one of these as item data: the command, whose
// string and the string MENU_SECOND_TEXT above it make the item's text.
enum : UINT { MENU_SECOND_TEXT = 10000 };
struct MenuItemData {
    UINT command;
};

void draw_highlight(HDC dc, const RECT* rect, int corner);
void draw_check_mark(HDC dc, const RECT* rect);
void draw_combo_item(const DRAWITEMSTRUCT* item);
// Measured in the UI font of the owner window's DPI.
void measure_menu_item(MEASUREITEMSTRUCT* item, HWND owner);
void draw_menu_item(const DRAWITEMSTRUCT* item);
