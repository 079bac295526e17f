#include "ui/common/modal_dialog.h"
#include <commctrl.h>
#include "base/app_state.h"
#include "base/dpi.h"
#include "base/heap.h"
#include "base/language.h"
#include "ui/common/control_layout.h"
#include "ui/common/ui_measures.h"

struct ModalStart {
    DLGPROC procedure;
    LPARAM data;
};

// Every child of window (and of its pages) that has the UI font of one DPI
// gets the one of another.
static void swap_ui_fonts(HWND window, HFONT from, HFONT to) {
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if ((HFONT)SendMessageW(child, WM_GETFONT, 0, 0) == from) SendMessageW(child, WM_SETFONT, (WPARAM)to, TRUE);
        swap_ui_fonts(child, from, to);
    }
}

// On a monitor of another DPI: what the system does for a dialog (the
// template's units and font scaled, where it does it), the UI fonts for the
// new DPI and the texts fitted again.
static LRESULT CALLBACK dialog_dpi_subclass(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                            DWORD_PTR data) {
    switch (message) {
        case WM_DPICHANGED: {
            HFONT before = ui_font_at((int)data);
            LRESULT result = DefSubclassProc(dialog, message, wParam, lParam);
            take_dpi(dialog, LOWORD(wParam));
            take_suggested_rect(dialog, lParam);
            const int dpi = (int)ui_dpi_of(dialog);
            swap_ui_fonts(dialog, before, ui_font_at(dpi));
            SetWindowSubclass(dialog, dialog_dpi_subclass, id, (DWORD_PTR)dpi);
            fit_dialog_to_texts(dialog);
            return result;
        }
        case WM_NCDESTROY:
            forget_dpi(dialog);
            RemoveWindowSubclass(dialog, dialog_dpi_subclass, id);
            break;
    }
    return DefSubclassProc(dialog, message, wParam, lParam);
}

// The first procedure of every modal dialog: it hands the dialog to its own
// procedure with its data, then fits the controls to their texts.
static INT_PTR CALLBACK start_modal_dialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_INITDIALOG) return FALSE;
    const ModalStart* start = (const ModalStart*)lParam;
    SetWindowLongPtrW(dialog, DWLP_DLGPROC, (LONG_PTR)start->procedure);
    INT_PTR result = start->procedure(dialog, message, wParam, start->data);
    if (IsWindow(dialog)) {
        fit_dialog_to_texts(dialog);
        SetWindowSubclass(dialog, dialog_dpi_subclass, 0, (DWORD_PTR)ui_dpi_of(dialog));
    }
    return result;
}

INT_PTR run_modal_dialog(UINT templateId, HWND owner, DLGPROC procedure, void* data) {
    void* dialogTemplate = load_dialog_template(templateId);
    if (!dialogTemplate) return -1;
    ModalStart start = {procedure, (LPARAM)data};
    INT_PTR result = DialogBoxIndirectParamW(moduleInstance, (LPCDLGTEMPLATEW)dialogTemplate, owner,
                                             start_modal_dialog, (LPARAM)&start);
    heap_free(dialogTemplate);
    return result;
}

void keep_dialog_data(HWND dialog, LPARAM data) { SetWindowLongPtrW(dialog, DWLP_USER, data); }
