// The plug-in list of the settings dialog: one checked or cleared row per
// plug-in file of the working folder.
#include "ui/dialogs/settings_plugins.h"
#include <commctrl.h>
#include "base/heap.h"
#include "image/susie_host.h"
#include "ui/common/choosers.h"

static void set_row_text(HWND list, int row, int column, const wchar_t* text) {
    LVITEMW item = {};
    item.iSubItem = column;
    item.pszText = (wchar_t*)text;
    SendMessageW(list, LVM_SETITEMTEXTW, (WPARAM)row, (LPARAM)&item);
}

static void set_row_checked(HWND list, int row, bool on) {
    LVITEMW item = {};
    item.stateMask = LVIS_STATEIMAGEMASK;
    item.state = INDEXTOSTATEIMAGEMASK(on ? 2 : 1);
    SendMessageW(list, LVM_SETITEMSTATE, (WPARAM)row, (LPARAM)&item);
}

static bool row_checked(HWND list, int row) {
    UINT state = (UINT)SendMessageW(list, LVM_GETITEMSTATE, (WPARAM)row, LVIS_STATEIMAGEMASK);
    return (state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
}

void fill_plugin_list(SettingsDialogState* state, const StringNode* disabled) {
    HWND list = GetDlgItem(state->pages[1], ID_PLUGIN_LIST);
    PluginHost host = settings_plugin_host();
    host.folder = &state->pluginFolder;
    host.disabled = nullptr;
    StringNode* files = list_plugin_files(&host);
    int rows = 0;
    for (const StringNode* file = files; file; file = file->next) {
        LVITEMW item = {};
        item.mask = LVIF_TEXT;
        item.iItem = rows;
        item.pszText = (wchar_t*)text_of(&file->text);
        int row = (int)SendMessageW(list, LVM_INSERTITEMW, 0, (LPARAM)&item);
        if (row < 0) continue;
        set_row_checked(list, row, !is_plugin_disabled(disabled, text_of(&file->text)));
        ++rows;
    }
    free_string_list(files);
    WideString patterns = {}, typeNames = {};
    wchar_t name[MAX_PATH];
    for (int row = 0; row < rows; ++row) {
        LVITEMW item = {};
        item.pszText = name;
        item.cchTextMax = MAX_PATH;
        name[0] = 0;
        SendMessageW(list, LVM_GETITEMTEXTW, (WPARAM)row, (LPARAM)&item);
        if (!describe_plugin(&host, name, &patterns, &typeNames)) continue;
        set_row_text(list, row, 1, text_of(&patterns));
        set_row_text(list, row, 2, text_of(&typeNames));
    }
    free_wide_string(&patterns);
    free_wide_string(&typeNames);
    SendMessageW(list, LVM_SORTITEMSEX, (WPARAM)list, (LPARAM)compare_list_view_items);
}

StringNode* unchecked_plugin_rows(HWND list) {
    int rows = (int)SendMessageW(list, LVM_GETITEMCOUNT, 0, 0);
    if (rows <= 0) return nullptr;
    StringNode* names = nullptr;
    StringNode** last = &names;
    bool* checked = (bool*)heap_alloc((size_t)rows * sizeof(bool));
    if (!checked) return nullptr;
    wchar_t name[MAX_PATH];
    int read = 0;
    for (int row = 0; row < rows; ++row) {
        LVITEMW item = {};
        item.pszText = name;
        item.cchTextMax = MAX_PATH;
        name[0] = 0;
        int n = (int)SendMessageW(list, LVM_GETITEMTEXTW, (WPARAM)row, (LPARAM)&item);
        StringNode* node = append_string_node(last, name, (uint32_t)(n > 0 ? n : 0));
        if (!node) break;
        last = &node->next;
        checked[read++] = row_checked(list, row);
    }
    StringNode* result = unchecked_plugin_names(names, checked);
    free_string_list(names);
    heap_free(checked);
    return result;
}
