// A new language module or UI font applied to the whole main window at once,
// without a restart: the font and the measures derived from it, the tabs and
// list boxes, every text of both panels, the tooltips and the folder browser.
#include "ui/main_window/main_window_texts.h"
#include <windows.h>
#include <commctrl.h>
#include "base/app_state.h"
#include "base/settings.h"
#include "ui/common/tooltips.h"
#include "ui/common/ui_measures.h"
#include "ui/common/window_rules.h"
#include "ui/folder_tree/folder_browser.h"
#include "ui/lists/list_boxes.h"
#include "ui/main_window/main_window.h"
#include "ui/panels/list_panel.h"
#include "ui/panels/options_panel.h"

static void refresh_tabs_and_list_boxes() {
    // As at creation, the controls below the tabs are two pixels taller
    // than the measures give.
    uiMeasures.controlHeight += 2;
    if (tabControl) {
        SendMessageW(tabControl, WM_SETFONT, (WPARAM)uiFont, FALSE);
        SendMessageW(tabControl, TCM_SETMINTABWIDTH, 0, 4 * uiMeasures.digitWidth);
        InvalidateRect(tabControl, nullptr, TRUE);
    }
    for (int i = 0; i < IMAGE_LIST_COUNT; ++i) {
        if (!listBoxes[i]) continue;
        SendMessageW(listBoxes[i], WM_SETFONT, (WPARAM)uiFont, FALSE);
        SendMessageW(listBoxes[i], LB_SETITEMHEIGHT, 0, uiMeasures.textHeight + 2);
        measure_list(i);
        refresh_list_box(i);
    }
    if (listBoxes[shownList]) InvalidateRect(listBoxes[shownList], nullptr, TRUE);
}

void apply_main_window_fonts() {
    if (!mainWindow) return;
    uiFont = ui_font_for(mainWindow);
    compute_ui_measures(mainWindow);
    refresh_tabs_and_list_boxes();
    refresh_list_panel();
    refresh_options_panel();
    lay_out_main_window_parts();
    register_tooltips(TTM_UPDATETIPTEXTW);
}

void refresh_main_window_texts() {
    if (!mainWindow) return;
    retire_ui_fonts();
    apply_main_window_fonts();
    apply_folder_browser_texts();
    // Deleted only once no control uses them any more.
    delete_retired_ui_fonts();
}
