// The rename dialog (template 2000): edit 2001 holds the shown list's
// caption; OK stores any text, an empty one too, and retitles the tab.
#include "ui/dialogs/rename_dialog.h"
#include "ui/common/modal_dialog.h"
#include <windows.h>
#include <commctrl.h>
#include "base/app_state.h"
#include "base/image_lists.h"
#include "base/settings.h"
#include "ui/lists/list_boxes.h"

enum : int { RENAME_DIALOG = 2000, ID_LIST_NAME = 2001 };

static void on_init(HWND dialog) { SetDlgItemTextW(dialog, ID_LIST_NAME, text_of(&imageLists[shownList].caption)); }

static void on_ok(HWND dialog) {
    WideString* caption = &imageLists[shownList].caption;
    from_window_text(caption, GetDlgItem(dialog, ID_LIST_NAME));
    TCITEMW tab = {};
    tab.mask = TCIF_TEXT;
    tab.pszText = (wchar_t*)text_of(caption);
    SendMessageW(tabControl, TCM_SETITEMW, (WPARAM)shownList, (LPARAM)&tab);
    EndDialog(dialog, IDOK);
}

static INT_PTR CALLBACK rename_dialog_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: on_init(dialog); return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) on_ok(dialog);
            if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, IDCANCEL);
            return TRUE;
    }
    return FALSE;
}

void show_rename_list_dialog() {
    run_modal_dialog(RENAME_DIALOG, mainWindow, rename_dialog_proc, nullptr);
}
