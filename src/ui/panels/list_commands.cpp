// The list panel's editing commands: each works on the shown list through
// the wallpaper engine, then brings the shown list box in line with it.
#include "ui/panels/list_commands.h"
#include <commctrl.h>
#include <commdlg.h>
#include "base/app_state.h"
#include "base/error_box.h"
#include "base/heap.h"
#include "base/image_lists.h"
#include "base/language.h"
#include "base/paths.h"
#include "base/settings.h"
#include "image/image_signature.h"
#include "image/open_filter.h"
#include "image/susie_host.h"
#include "ui/common/product.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/lists/folder_adding.h"
#include "ui/lists/list_boxes.h"
#include "ui/lists/preview.h"
#include "wallpaper/folder_scan.h"
#include "wallpaper/list_edit.h"
#include "wallpaper/list_file.h"

WideString lastListFolder;

enum : UINT {
    TEXT_ALL_IMAGES = 21000,
    TEXT_BMP_FILES = 21001,
    TEXT_PNG_FILES = 21002,
    TEXT_JPEG_FILES = 21003,
    TEXT_TIFF_FILES = 21004,
    TEXT_GIF_FILES = 21005,
    TEXT_ALL_FILES = 21006,
    TEXT_PLUGIN_FORMATS = 21007,
    TEXT_LIST_FILES = 21008,
    TEXT_CLEAR_QUESTION = 20023,
    ERROR_LIST_UNREADABLE = 30004,
    ERROR_LIST_UNSAVED = 30005,
    NAME_CHARACTERS = MAX_PATH,  // the file-name buffer of the file dialogs
};

static ImageList* shown() { return &imageLists[shownList]; }

// The shown list box takes the list's count and range, and the focus.
static void show_shown_list() {
    refresh_list_box(shownList);
    focus_shown_list();
}

// Long work is announced by the wait cursor; the window is drawn again at
// once when it is done (or when a dialog closes before it starts).
static void begin_waiting() { SetCursor(LoadCursorW(nullptr, IDC_WAIT)); }
static void end_waiting() { SetCursor(LoadCursorW(nullptr, IDC_ARROW)); }
static void repaint_now() {
    if (mainWindow) RedrawWindow(mainWindow, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

// The selected entries of the shown list box, ascending (private heap); null when none.
static int32_t* selected_entries(uint32_t* n) {
    *n = 0;
    HWND box = listBoxes[shownList];
    LRESULT count = box ? SendMessageW(box, LB_GETSELCOUNT, 0, 0) : 0;
    if (count <= 0) return nullptr;
    int32_t* selected = (int32_t*)heap_alloc((size_t)count * sizeof(int32_t));
    if (!selected) return nullptr;
    LRESULT got = SendMessageW(box, LB_GETSELITEMS, (WPARAM)count, (LPARAM)selected);
    if (got <= 0) {
        heap_free(selected);
        return nullptr;
    }
    *n = (uint32_t)got;
    return selected;
}

// The folder part of a path, up to its last backslash.
static void folder_of(WideString* folder, const wchar_t* path) {
    assign(folder, path);
    strip_file_name(folder);
}

void rename_list() { show_rename_list_dialog(); }

// A common file dialog owned by the main window, the filter's first line
// selected, over a name buffer of NAME_CHARACTERS.
static OPENFILENAMEW file_dialog(const WideString* filter, wchar_t* names, DWORD flags) {
    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = mainWindow;
    dialog.lpstrFilter = text_of(filter);
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = names;
    dialog.nMaxFile = NAME_CHARACTERS;
    dialog.Flags = flags;
    return dialog;
}

// The common open or save dialog for list files; on success path holds the
// chosen file, and its folder is remembered for the next time.
static bool choose_list_file(WideString* path, bool loading) {
    WideString filter = {};
    wchar_t text[TEXT_BUFFER];
    append_list_item(&filter, text, load_text_buffer(TEXT_LIST_FILES, text), 0);
    append_list_item(&filter, L"*.txt", 5, 0);
    append_list_item(&filter, text, load_text_buffer(TEXT_ALL_FILES, text), 0);
    append_list_item(&filter, L"*.*", 3, 0);
    wchar_t name[NAME_CHARACTERS] = {};
    if (path->length < NAME_CHARACTERS) memcpy(name, text_of(path), path->length * sizeof(wchar_t));

    OPENFILENAMEW dialog =
        file_dialog(&filter, name, OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_EXPLORER | OFN_ENABLESIZING);
    bool chosen;
    if (loading) {
        dialog.lpstrInitialDir = text_of(&lastFolder);
        dialog.Flags |= OFN_FILEMUSTEXIST;
        chosen = GetOpenFileNameW(&dialog);
    } else {
        // A file to save need not exist yet; the folder must.
        if (lastListFolder.length == 0) assign_copy(&lastListFolder, &lastFolder);
        dialog.lpstrInitialDir = text_of(&lastListFolder);
        dialog.Flags |= OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT;
        dialog.lpstrDefExt = L"txt";
        chosen = GetSaveFileNameW(&dialog);
    }
    free_wide_string(&filter);
    if (!chosen) return false;
    repaint_now();
    assign(path, name);
    folder_of(loading ? &lastFolder : &lastListFolder, name);
    return path->length > 0;
}

void load_list_file() {
    WideString path = {};
    if (choose_list_file(&path, true)) {
        begin_waiting();
        int32_t first = shown()->count;
        if (!read_list_file(path.data, shown())) show_error_message(ERROR_LIST_UNREADABLE);
        widen_list(shownList, first);
        show_shown_list();
        end_waiting();
    }
    free_wide_string(&path);
}

void save_list_file() {
    WideString path = {};
    list_file_name(shown(), shownList, &path);
    if (choose_list_file(&path, false)) {
        begin_waiting();
        if (!write_list_file(path.data, shown())) show_error_message(ERROR_LIST_UNSAVED);
        end_waiting();
    }
    free_wide_string(&path);
}

// The open-file filter with the plug-ins' patterns.
static void build_image_filter(WideString* filter) {
    PluginHost host = settings_plugin_host();
    StringNode* patterns = list_plugin_patterns(&host, true);
    WideString joined = {};
    join_plugin_patterns(patterns, &joined);
    free_string_list(patterns);
    OpenFilterTexts texts = {
        TEXT_ALL_IMAGES, TEXT_BMP_FILES, TEXT_PNG_FILES, TEXT_JPEG_FILES,
        TEXT_TIFF_FILES, TEXT_GIF_FILES, TEXT_ALL_FILES, joined.length ? (UINT)TEXT_PLUGIN_FORMATS : 0};
    build_open_filter(&texts, &joined, filter);
    free_wide_string(&joined);
}

// The dialog's answer: the folder, then the names, each ended by a NUL and
// the last by two, or one full path. The folder is the text before the
// first name without its separator.
static void add_chosen_files(const wchar_t* names, uint32_t firstName) {
    if (firstName < 2 || firstName > NAME_CHARACTERS) return;
    ImageList* list = shown();
    int32_t first = list->count;
    assign(&lastFolder, L"");
    append(&lastFolder, names, firstName - 1);
    WideString path = {};
    for (const wchar_t* name = names + firstName; name < names + NAME_CHARACTERS && *name; name += wcslen(name) + 1) {
        uint32_t length = (uint32_t)wcsnlen(name, NAME_CHARACTERS - 1);
        path_join(&path, text_of(&lastFolder), lastFolder.length, name, length);
        add_entry(list, &path);
    }
    free_wide_string(&path);
    widen_list(shownList, first);
}

void add_files() {
    WideString filter = {};
    build_image_filter(&filter);
    wchar_t names[NAME_CHARACTERS + 1] = {};  // the extra NUL ends a full buffer's list of names
    OPENFILENAMEW dialog = file_dialog(
        &filter, names, OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY);
    dialog.lpstrInitialDir = text_of(&lastFolder);
    if (GetOpenFileNameW(&dialog)) {
        repaint_now();
        add_chosen_files(names, dialog.nFileOffset);
    }
    free_wide_string(&filter);
    show_shown_list();
}

void remove_selected() {
    uint32_t n;
    int32_t* selected = selected_entries(&n);
    if (!selected) return;
    ImageList* list = shown();
    int32_t lowest = selected[0];
    remove_entries(list, selected, n);
    heap_free(selected);
    if (listStates[shownList].caretIndex >= list->count) listStates[shownList].caretIndex = -1;
    HWND box = listBoxes[shownList];
    measure_list(shownList);
    refresh_list_box(shownList);
    if (list->count == 0) {
        release_preview_image();
    } else {
        int32_t next = lowest < list->count ? lowest : list->count - 1;
        SendMessageW(box, LB_SETSEL, FALSE, -1);
        SendMessageW(box, LB_SETSEL, TRUE, next);
        SendMessageW(box, LB_SETCARETINDEX, (WPARAM)next, FALSE);
        SendMessageW(box, LB_SETTOPINDEX, (WPARAM)next, 0);
        show_preview_of_selected_item();
    }
    focus_shown_list();
}

void clear_list() {
    ImageList* list = shown();
    if (list->count == 0) return;
    wchar_t question[TEXT_BUFFER];
    load_text_buffer(TEXT_CLEAR_QUESTION, question);
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    if (MessageBoxW(mainWindow, question, PRODUCT_NAME, MB_OKCANCEL | MB_ICONQUESTION | MB_SETFOREGROUND) != IDOK)
        return;
    clear_entries(list);
    listStates[shownList].caretIndex = -1;
    release_preview_image();
    measure_list(shownList);
    refresh_list_box(shownList);
}

// The list box's selection follows the moved entries.
static void move_selected(bool up) {
    uint32_t n;
    int32_t* selected = selected_entries(&n);
    if (!selected) return;
    HWND box = listBoxes[shownList];
    int32_t* before = (int32_t*)heap_alloc(n * sizeof(int32_t));
    if (before) {
        memcpy(before, selected, n * sizeof(int32_t));
        if (up ? move_entries_up(shown(), selected, n) : move_entries_down(shown(), selected, n)) {
            for (uint32_t k = 0; k < n; k++) SendMessageW(box, LB_SETSEL, FALSE, before[k]);
            for (uint32_t k = 0; k < n; k++) SendMessageW(box, LB_SETSEL, TRUE, selected[k]);
            InvalidateRect(box, nullptr, TRUE);
        }
        heap_free(before);
    }
    heap_free(selected);
}

void move_selected_up() { move_selected(true); }
void move_selected_down() { move_selected(false); }

// After a new order no entry is current or previewed any more.
static void show_new_order() {
    listStates[shownList].caretIndex = -1;
    HWND box = listBoxes[shownList];
    if (box) {
        SendMessageW(box, LB_SETSEL, FALSE, -1);
        InvalidateRect(box, nullptr, TRUE);
    }
    release_preview_image();
}

void sort_list() {
    begin_waiting();
    sort_entries(shown());
    show_new_order();
    end_waiting();
}

void shuffle_list() {
    shuffle_entries(shown());
    show_new_order();
}

void show_current_entries() {
    bool any = false;
    for (int i = 0; i < IMAGE_LIST_COUNT; i++) {
        HWND box = listBoxes[i];
        ImageList* list = &imageLists[i];
        if (!box) continue;
        SendMessageW(box, LB_SETSEL, FALSE, -1);
        if (list->currentIndex < 0 || list->currentIndex >= list->count) continue;
        SendMessageW(box, LB_SETSEL, TRUE, list->currentIndex);
        SendMessageW(box, LB_SETCARETINDEX, (WPARAM)list->currentIndex, FALSE);
        SendMessageW(box, LB_SETTOPINDEX, (WPARAM)list->currentIndex, 0);
        listStates[i].caretIndex = list->currentIndex;
        any = true;
    }
    if (!any || currentList < 0 || currentList >= IMAGE_LIST_COUNT) return;
    SendMessageW(tabControl, TCM_SETCURSEL, (WPARAM)currentList, 0);
    show_list(currentList);
}

// The extension of the path (from its last "." after the last backslash)
// is one a plug-in reads.
static bool plugin_reads(const StringNode* extensions, const WideString* path) {
    const wchar_t* dot = wcsrchr(text_of(path), L'.');
    if (!dot || wcschr(dot, L'\\')) return false;
    uint32_t length = (uint32_t)wcslen(dot);
    for (const StringNode* e = extensions; e; e = e->next)
        if (e->text.length == length && equals_ascii_nocase(e->text.data, dot)) return true;
    return false;
}

void add_dropped(HDROP drop) {
    if (mainWindow) SetForegroundWindow(mainWindow);
    ImageList* list = shown();
    UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    StringNode* extensions = nullptr;  // of the plug-ins, asked for at the first file that needs them
    bool extensionsListed = false;
    WideString path = {};
    begin_waiting();
    for (UINT i = 0; i < count; i++) {
        UINT length = DragQueryFileW(drop, i, nullptr, 0);
        if (length == 0 || !reserve(&path, length)) continue;
        path.length = DragQueryFileW(drop, i, path.data, length + 1);
        path.data[path.length] = 0;
        resolve_shortcut(&path);
        DWORD attributes = GetFileAttributesW(text_of(&path));
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            scan_folder(path.data, list);
            assign_copy(&lastFolder, &path);
            show_shown_list();
            continue;
        }
        if (image_type_from_extension(text_of(&path)) == FMT_OTHER) {
            if (!extensionsListed) {
                PluginHost host = settings_plugin_host();
                extensions = list_plugin_patterns(&host, false);
                extensionsListed = true;
            }
            if (!plugin_reads(extensions, &path)) continue;
        }
        int32_t first = list->count;
        if (add_entry(list, &path)) widen_list(shownList, first);
    }
    free_string_list(extensions);
    free_wide_string(&path);
    refresh_list_box(shownList);
    repaint_now();
    end_waiting();
    DragFinish(drop);
}
