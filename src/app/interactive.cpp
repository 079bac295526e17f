#include "app/interactive.h"
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>
#include "base/app_state.h"
#include "base/file_presence.h"
#include "base/image_lists.h"
#include "base/schedule_check.h"
#include "base/settings.h"
#include "base/settings_store.h"
#include "ui/common/help.h"
#include "ui/common/tooltips.h"
#include "ui/common/window_rules.h"
#include "ui/folder_tree/context_menu.h"
#include "ui/folder_tree/folder_browser.h"
#include "ui/lists/list_boxes.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/window_classes.h"
#include "wallpaper/selection.h"

static_assert(SHOW_NORMAL == SW_SHOWNORMAL && SHOW_MAXIMIZED == SW_SHOWMAXIMIZED &&
                  SHOW_MIN_NO_ACTIVE == SW_SHOWMINNOACTIVE,
              "the window rules use the system's show commands");

enum { SHOWN_LIST_BEFORE_SHOWING_MS = 250 };

// The lists are read and their files looked for on a thread of their own
// while the window is made: one waits on the file system, the other on the
// window system. The shown list comes first and is announced on its own, so
// that the first paint waits for it alone. Nothing else touches the shown
// list's entries before the announcement nor the others' before the thread
// has ended, and the reader (a mapped view) is only read.
struct ListLoading {
    SettingsReader* reader;
    uint32_t shown;      // the list read first
    HANDLE shownLoaded;  // manual-reset event, set once the shown list is in
    HANDLE thread;       // null: everything was read at once
};

static ListLoading loading;

static DWORD WINAPI load_lists_thread(void*) {
    // Most entries share a few folders: those are listed once for all lists.
    FilePresence* presence = open_file_presence();
    load_list(loading.reader, loading.shown, presence);
    SetEvent(loading.shownLoaded);
    for (uint32_t i = 0; i < IMAGE_LIST_COUNT; i++)
        if (i != loading.shown) load_list(loading.reader, i, presence);
    close_file_presence(presence);
    return 0;
}

static void start_loading_lists(SettingsReader* reader) {
    loading = ListLoading{reader, (uint32_t)shownList, CreateEventW(nullptr, TRUE, FALSE, nullptr), nullptr};
    if (loading.shownLoaded) loading.thread = CreateThread(nullptr, 0, load_lists_thread, nullptr, 0, nullptr);
    if (!loading.thread) load_lists(reader);
}

static bool shown_list_loaded(DWORD ms) {
    return !loading.thread || WaitForSingleObject(loading.shownLoaded, ms) == WAIT_OBJECT_0;
}

// The other lists into their list boxes once all are in; then the reader is
// done with.
static void finish_loading_lists() {
    if (loading.thread) {
        WaitForSingleObject(loading.thread, INFINITE);
        CloseHandle(loading.thread);
    }
    if (loading.shownLoaded) CloseHandle(loading.shownLoaded);
    for (uint32_t i = 0; i < IMAGE_LIST_COUNT; i++)
        if (i != loading.shown) show_loaded_list((int)i);
    close_settings_reader(loading.reader);
    loading = ListLoading{};
}

// The shell makes its image list of system icons at the first icon lookup
// (70-240 ms under Wine) and each icon at its first use. The folder tree
// looks up the desktop's and the plain folder's icons when the folder browser
// is made, so a thread of its own asks for them first, while the hidden list
// boxes and the tooltips are made (asked before the first paint, they slowed
// the window's creation); the shell's lookups may come from any thread.
static DWORD WINAPI prepare_shell_icons_thread(void*) {
    HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    SHFILEINFOW file = {};
    PIDLIST_ABSOLUTE desktop = nullptr;
    if (SUCCEEDED(SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, &desktop))) {
        SHGetFileInfoW((LPCWSTR)desktop, 0, &file, sizeof file, SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
        ILFree(desktop);
    }
    static const UINT FOLDER_STATES[] = {0, SHGFI_OPENICON};
    for (UINT open : FOLDER_STATES)
        SHGetFileInfoW(L"folder", FILE_ATTRIBUTE_DIRECTORY, &file, sizeof file,
                       SHGFI_USEFILEATTRIBUTES | SHGFI_SYSICONINDEX | SHGFI_SMALLICON | open);
    if (SUCCEEDED(com)) CoUninitialize();
    return 0;
}

void start_interactive(SettingsReader* reader, int showCommand) {
    shownList = valid_list_number(currentList);
    INITCOMMONCONTROLSEX controls = {};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_TREEVIEW_CLASSES | ICC_TAB_CLASSES | ICC_UPDOWN_CLASS;
    InitCommonControlsEx(&controls);
    // After the common controls: loading their library beside the new thread
    // slowed the window's creation (the library's load and a thread's start
    // take the same lock).
    start_loading_lists(reader);
    create_menus();
    if (minImageSizeIndex < 0 || minImageSizeIndex >= MIN_SIZE_PRESETS) minImageSizeIndex = 0;
    activeMinWidth = minImageSizes[minImageSizeIndex].width;
    activeMinHeight = minImageSizes[minImageSizeIndex].height;
    register_window_classes();

    load_window_placement(reader);
    HWND window = create_main_window();
    // A shown list that is in by then is drawn with the window's first paint
    // (a list box that gets its entries once visible is drawn again for each
    // change); a slower one follows the shown window.
    bool shownFirst = shown_list_loaded(SHOWN_LIST_BEFORE_SHOWING_MS);
    if (shownFirst) show_loaded_list(shownList);
    ShowWindow(window, first_show_command(showCommand, windowMaximized));
    UpdateWindow(window);
    if (!shownFirst && shown_list_loaded(INFINITE)) show_loaded_list(shownList);
    focus_shown_list();
    HANDLE shellIcons = CreateThread(nullptr, 0, prepare_shell_icons_thread, nullptr, 0, nullptr);
    // What the first paint does not show follows it, before any input is
    // handled: the hidden lists with their boxes, the tooltips, the folder
    // browser (hidden until the list panel's button shows it; its tools need
    // the tooltip control) and the help engine.
    create_hidden_list_boxes();
    create_tooltips();
    create_folder_browser();
    start_help_engine();
    start_schedule_check();
    if (shellIcons) {
        WaitForSingleObject(shellIcons, INFINITE);
        CloseHandle(shellIcons);
    }
    finish_loading_lists();
}
