#include "app/interactive.h"
#include <windows.h>
#include <commctrl.h>
#include "base/app_state.h"
#include "base/image_lists.h"
#include "base/settings.h"
#include "base/settings_store.h"
#include "ui/context_menu.h"
#include "ui/folder_browser.h"
#include "ui/list_boxes.h"
#include "ui/main_window.h"
#include "ui/window_classes.h"
#include "ui/window_rules.h"

static_assert(SHOW_NORMAL == SW_SHOWNORMAL && SHOW_MAXIMIZED == SW_SHOWMAXIMIZED &&
                  SHOW_MIN_NO_ACTIVE == SW_SHOWMINNOACTIVE,
              "the window rules use the system's show commands");

enum { LISTS_BEFORE_SHOWING_MS = 250 };

static DWORD WINAPI load_lists_thread(void* reader) {
    load_lists((SettingsReader*)reader);
    return 0;
}

// The loaded lists into their list boxes; loaded here when the thread could not start.
static void show_lists(SettingsReader* reader, HANDLE loading) {
    if (loading) {
        WaitForSingleObject(loading, INFINITE);
        CloseHandle(loading);
    } else {
        load_lists(reader);
    }
    show_loaded_lists();
}

void start_interactive(SettingsReader* reader, int showCommand) {
    // The lists are read and their files looked for on a thread of their own
    // while the window is made: one waits on the file system, the other on
    // the window system. Until the thread has ended nothing else touches the
    // lists' entries, and the reader (a mapped view) is only read.
    HANDLE loading = CreateThread(nullptr, 0, load_lists_thread, reader, 0, nullptr);
    INITCOMMONCONTROLSEX controls = {};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_TREEVIEW_CLASSES | ICC_TAB_CLASSES | ICC_UPDOWN_CLASS;
    InitCommonControlsEx(&controls);
    create_menus();
    if (minImageSizeIndex < 0 || minImageSizeIndex >= MIN_SIZE_PRESETS) minImageSizeIndex = 0;
    activeMinWidth = minImageSizes[minImageSizeIndex].width;
    activeMinHeight = minImageSizes[minImageSizeIndex].height;
    register_window_classes();

    load_window_placement(reader);
    HWND window = create_main_window();
    // Lists that are in by then are shown with the window's first paint (a
    // list box that gets its entries once visible is drawn again for each
    // change); longer lists follow the shown window.
    bool listsFirst = !loading || WaitForSingleObject(loading, LISTS_BEFORE_SHOWING_MS) == WAIT_OBJECT_0;
    if (listsFirst) show_lists(reader, loading);
    ShowWindow(window, first_show_command(showCommand, windowMaximized));
    UpdateWindow(window);
    if (!listsFirst) show_lists(reader, loading);
    focus_shown_list();
    close_settings_reader(reader);
    create_folder_browser();  // hidden until the list panel's button shows it
}
