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

void start_interactive(SettingsReader* reader, int showCommand) {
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
    ShowWindow(window, first_show_command(showCommand, windowMaximized));
    UpdateWindow(window);
    load_lists(reader);
    show_loaded_lists();
    close_settings_reader(reader);
    create_folder_browser();  // hidden until the list panel's button shows it
}
