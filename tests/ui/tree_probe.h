// Reading the folder browser's tree in the tests: items by name, what shows
// under an item as a table, and waiting until the worker's checks are done.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <string>
#include "ui/common/control_ids.h"
#include "ui/folder_tree/folder_browser.h"
#include "ui/folder_tree/folder_tree.h"
#include "ui/ui_session.h"

namespace ui_test {

inline HWND tree_window() { return GetDlgItem(folderBrowser, ID_FOLDER_TREE); }

inline std::wstring item_text(HTREEITEM item) {
    wchar_t text[MAX_PATH] = {};
    TVITEMW get = {};
    get.mask = TVIF_TEXT;
    get.hItem = item;
    get.pszText = text;
    get.cchTextMax = MAX_PATH;
    SendMessageW(tree_window(), TVM_GETITEMW, 0, (LPARAM)&get);
    return text;
}

inline TVITEMW item_of(HTREEITEM item) {
    TVITEMW get = {};
    get.mask = TVIF_CHILDREN | TVIF_STATE;
    get.stateMask = (UINT)-1;
    get.hItem = item;
    SendMessageW(tree_window(), TVM_GETITEMW, 0, (LPARAM)&get);
    return get;
}

inline HTREEITEM child_named(HTREEITEM parent, const std::wstring& name) {
    for (HTREEITEM c = TreeView_GetChild(tree_window(), parent); c; c = TreeView_GetNextSibling(tree_window(), c))
        if (item_text(c) == name) return c;
    return nullptr;
}

// The children of an item, one per line: the name, "+" when it shows an
// expand button, " dim" when it is drawn dimmed.
inline std::wstring children_table(HTREEITEM parent) {
    std::wstring table;
    for (HTREEITEM c = TreeView_GetChild(tree_window(), parent); c; c = TreeView_GetNextSibling(tree_window(), c)) {
        TVITEMW item = item_of(c);
        table += item_text(c);
        if (item.cChildren) table += L" +";
        if (item.state & TVIS_CUT) table += L" dim";
        table += L"\n";
    }
    return table;
}

// Pumps until every expansion is complete and every check posted so far has
// been answered and applied.
inline bool settle(UiSession& ui, DWORD timeoutMs = 10000) {
    ULONGLONG end = GetTickCount64() + timeoutMs;
    do {
        ui.pump(10);
        if (folder_tree_settled()) {
            ui.pump();
            return true;
        }
    } while (GetTickCount64() < end);
    return false;
}

// Pumps until every expansion is complete, whatever the worker does.
inline bool finish_expanding(UiSession& ui, DWORD timeoutMs = 10000) {
    ULONGLONG end = GetTickCount64() + timeoutMs;
    while (folderTree.expansions) {
        if (GetTickCount64() >= end) return false;
        ui.pump(10);
    }
    return true;
}

inline void expand(HTREEITEM item) { SendMessageW(tree_window(), TVM_EXPAND, TVE_EXPAND, (LPARAM)item); }
inline void collapse(HTREEITEM item) { SendMessageW(tree_window(), TVM_EXPAND, TVE_COLLAPSE, (LPARAM)item); }

}  // namespace ui_test
