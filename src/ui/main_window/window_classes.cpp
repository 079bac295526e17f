/*
 * Ties each window class to its window procedure and cursor; a class must be registered before the
 * first window of it is created.
 */
#include "ui/main_window/window_classes.h"
#include <windows.h>
#include "base/app_state.h"
#include "ui/common/controls.h"
#include "ui/dialogs/full_preview.h"
#include "ui/folder_tree/folder_browser.h"
#include "ui/main_window/main_window.h"
#include "ui/panels/list_panel.h"
#include "ui/panels/options_panel.h"
#include "ui/panels/preview_window.h"

void register_window_classes() {
    // LR_SHARED leaves the icon to the system, so it must not be destroyed; zero sizes with
    // LR_DEFAULTSIZE take the system's icon size.
    HICON icon = (HICON)LoadImageW(moduleInstance, MAKEINTRESOURCEW(100), IMAGE_ICON, 0, 0, LR_SHARED | LR_DEFAULTSIZE);
    register_class(MAIN_WINDOW_CLASS, main_window_proc, IDC_ARROW, icon);
    register_class(LIST_PANEL_CLASS, list_panel_proc, IDC_ARROW, nullptr);
    register_class(OPTIONS_PANEL_CLASS, options_panel_proc, IDC_ARROW, nullptr);
    register_class(FOLDER_BROWSER_CLASS, folder_browser_proc, IDC_ARROW, nullptr);
    register_class(FULL_PREVIEW_CLASS, full_preview_proc, IDC_ARROW, nullptr);
    register_class(PREVIEW_WINDOW_CLASS, preview_window_proc, IDC_HAND, nullptr);
}
