// The minimum-size presets dialog: five widths and heights, each of at most
// four characters, capped at 9999 and without a lower limit. It opens under
// the folder browser's drop-down list, inside the work area.
#include "ui/dialogs/min_size_dialog.h"
#include <windows.h>
#include "base/app_state.h"
#include "base/monitors.h"
#include "base/settings.h"
#include "ui/common/folder_rules.h"
#include "ui/common/modal_dialog.h"

enum : int {
    MIN_SIZE_DIALOG = 2500,
    ID_FIRST_WIDTH = 2520,   // preset i: 2520 + i
    ID_FIRST_HEIGHT = 2530,  // preset i: 2530 + i
    SIZE_CHARACTERS = 4,
};

static void place_under_list(HWND dialog, HWND anchor) {
    RECT list = {}, own = {};
    GetWindowRect(anchor, &list);
    GetWindowRect(dialog, &own);
    RECT main = {};
    GetWindowRect(mainWindow, &main);
    const RECT work = nearest_work_area(main);
    int left = min_size_dialog_left(list.left, work.right, own.right - own.left);
    SetWindowPos(dialog, nullptr, left, list.bottom, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

static void on_init(HWND dialog, HWND anchor) {
    for (int i = 0; i < MIN_SIZE_PRESETS; ++i) {
        SetDlgItemInt(dialog, ID_FIRST_WIDTH + i, (UINT)minImageSizes[i].width, TRUE);
        SetDlgItemInt(dialog, ID_FIRST_HEIGHT + i, (UINT)minImageSizes[i].height, TRUE);
        SendDlgItemMessageW(dialog, ID_FIRST_WIDTH + i, EM_LIMITTEXT, SIZE_CHARACTERS, 0);
        SendDlgItemMessageW(dialog, ID_FIRST_HEIGHT + i, EM_LIMITTEXT, SIZE_CHARACTERS, 0);
    }
    place_under_list(dialog, anchor);
}

static int read_size(HWND dialog, int id) {
    BOOL read = FALSE;
    int value = (int)GetDlgItemInt(dialog, id, &read, TRUE);
    return capped_min_size(read ? value : 0);
}

static void on_ok(HWND dialog) {
    for (int i = 0; i < MIN_SIZE_PRESETS; ++i) {
        minImageSizes[i].width = read_size(dialog, ID_FIRST_WIDTH + i);
        minImageSizes[i].height = read_size(dialog, ID_FIRST_HEIGHT + i);
    }
    EndDialog(dialog, IDOK);
}

static INT_PTR CALLBACK min_size_dialog_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: on_init(dialog, (HWND)lParam); return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) on_ok(dialog);
            if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, IDCANCEL);
            return TRUE;
    }
    return FALSE;
}

bool show_min_size_dialog(HWND list) {
    if (mainWindow) EnableWindow(mainWindow, FALSE);
    INT_PTR result = run_modal_dialog(MIN_SIZE_DIALOG, GetParent(list), min_size_dialog_proc, list);
    if (mainWindow) EnableWindow(mainWindow, TRUE);
    return result == IDOK;
}
