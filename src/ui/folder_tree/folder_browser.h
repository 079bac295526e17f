// The folder browser window: the folder tree and the tools that add a
// folder's images to the shown list.
#pragma once
#include <windows.h>
#include <commctrl.h>

inline constexpr wchar_t FOLDER_BROWSER_CLASS[] = L"Dorvex_lbase_class";

enum FolderBrowserId {
    ID_FOLDER_TREE = 1100,
    ID_ADD_FOLDER = 1101,
    ID_MIN_SIZE = 1102,
    ID_INCLUDE_SUBFOLDERS = 1103,
    ID_FOLDER_BROWSER_CAPTION = 1032,  // the list panel's button that opens it
};

extern HWND folderBrowser;  // null until created, and once destroyed

// Made hidden at the end of the main window's creation, beside it, owned by it.
HWND create_folder_browser();
LRESULT CALLBACK folder_browser_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// After a language or font change: the caption, the tools' texts and fonts,
// the drop-down's items and the tree's font.
void apply_folder_browser_texts();
// The five presets and "edit" as the drop-down's items, the first selected.
void fill_min_size_list(HWND combo);

// The context menu's enabled and checked states for the item, as it opens.
void prepare_context_menu(HTREEITEM item);
// A context-menu command on the item it was opened on.
void run_menu_command(UINT command, HTREEITEM item);
// Whether a drag released at this screen point lands on the list box.
bool drop_point_adds(POINT screen);
