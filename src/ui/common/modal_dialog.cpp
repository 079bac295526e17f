#include "ui/common/modal_dialog.h"
#include "base/app_state.h"
#include "base/heap.h"
#include "base/language.h"

INT_PTR run_modal_dialog(UINT templateId, HWND owner, DLGPROC procedure, void* data) {
    void* dialogTemplate = load_dialog_template(templateId);
    if (!dialogTemplate) return -1;
    INT_PTR result =
        DialogBoxIndirectParamW(moduleInstance, (LPCDLGTEMPLATEW)dialogTemplate, owner, procedure, (LPARAM)data);
    heap_free(dialogTemplate);
    return result;
}

void keep_dialog_data(HWND dialog, LPARAM data) { SetWindowLongPtrW(dialog, DWLP_USER, data); }
