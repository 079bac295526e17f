// Running a modal dialog of the language module.
#pragma once
#include <windows.h>

// Dialog template templateId (9 or 11 points, largeDialogFont) as a modal
// dialog of owner; procedure gets data as the lParam of WM_INITDIALOG. The
// dialog's result, or -1 when the template is missing or the dialog cannot
// be made.
INT_PTR run_modal_dialog(UINT templateId, HWND owner, DLGPROC procedure, void* data);

// The data run_modal_dialog gave the dialog, kept in DWLP_USER by
// keep_dialog_data at WM_INITDIALOG.
void keep_dialog_data(HWND dialog, LPARAM data);
template <typename T>
T* dialog_data(HWND dialog) {
    return (T*)GetWindowLongPtrW(dialog, DWLP_USER);
}
