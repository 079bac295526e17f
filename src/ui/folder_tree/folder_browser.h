// The folder browser window: the folder tree and the tools that add a
// folder's images to the shown list.
#pragma once
#include <windows.h>
#include <commctrl.h>

inline constexpr wchar_t FOLDER_BROWSER_CLASS[] = L"Dorvex_lbase_class";

extern HWND folderBrowser;  // null until created, and once destroyed

// Made hidden at the end of the main window's creation, beside it, owned by it.
HWND create_folder_browser();
LRESULT CALLBACK folder_browser_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The list panel's folder-browser button (1032): shows it in the foreground.
void show_folder_browser();
// After a language or font change: the caption, the tools' texts and fonts,
// the drop-down's items and the tree's font.
// Also the fonts and measures for the browser's DPI, and its layout.
void apply_folder_browser_texts();
// The controls placed for the browser's DPI and font.
void lay_out_folder_browser();

// The context menu's enabled and checked states for the item, as it opens.
void prepare_context_menu(HTREEITEM item);
// A context-menu command on the item it was opened on.
void run_menu_command(UINT command, HTREEITEM item);
// Whether a drag released at this screen point lands on the list box.
bool drop_point_adds(POINT screen);
