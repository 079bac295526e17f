// The enlargement and reduction options (templates 2300 and 2350): two
// check boxes each that change their settings at once; the dialog has only a
// close button. While the options panel's drop-down of the same scaling says
// "As is" the options do not apply, and are shown disabled.
#include "ui/dialogs/scaling_dialogs.h"
#include "base/app_state.h"
#include "base/settings.h"
#include "ui/common/modal_dialog.h"

struct ScalingOptions {
    UINT dialogTemplate;
    int keepAspectBox, fitBox;  // fitBox counts only while the aspect is kept
    const bool* scaled;         // the drop-down's choice: false is "As is"
    bool* keepAspect;
    bool* fit;
};

enum ScalingDialogId {
    ENLARGE_DIALOG = 2300,
    ID_ENLARGE_KEEP_ASPECT = 2302,
    ID_ENLARGE_FIT = 2303,
    REDUCE_DIALOG = 2350,
    ID_REDUCE_KEEP_ASPECT = 2352,
    ID_REDUCE_FIT = 2353,
};

static const ScalingOptions enlargeOptions = {ENLARGE_DIALOG, ID_ENLARGE_KEEP_ASPECT, ID_ENLARGE_FIT,
                                              &enlargeSmall,  &enlargeKeepAspect,     &enlargeFit};
static const ScalingOptions reduceOptions = {REDUCE_DIALOG, ID_REDUCE_KEEP_ASPECT, ID_REDUCE_FIT,
                                             &shrinkLarge,  &shrinkKeepAspect,      &shrinkFit};

static void enable_options(HWND dialog, const ScalingOptions* o) {
    EnableWindow(GetDlgItem(dialog, o->keepAspectBox), *o->scaled ? TRUE : FALSE);
    EnableWindow(GetDlgItem(dialog, o->fitBox), *o->scaled && *o->keepAspect ? TRUE : FALSE);
}

static void on_init(HWND dialog, const ScalingOptions* o) {
    CheckDlgButton(dialog, o->keepAspectBox, *o->keepAspect ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, o->fitBox, *o->fit ? BST_CHECKED : BST_UNCHECKED);
    enable_options(dialog, o);
}

static void on_click(HWND dialog, const ScalingOptions* o, int id) {
    bool checked = IsDlgButtonChecked(dialog, id) == BST_CHECKED;
    if (id == o->keepAspectBox) {
        *o->keepAspect = checked;
        enable_options(dialog, o);
    } else if (id == o->fitBox) {
        *o->fit = checked;
    } else if (id == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
    }
}

static INT_PTR CALLBACK scaling_dialog_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            keep_dialog_data(dialog, lParam);
            on_init(dialog, (const ScalingOptions*)lParam);
            return TRUE;
        case WM_COMMAND:
            if (HIWORD(wParam) == BN_CLICKED)
                on_click(dialog, dialog_data<const ScalingOptions>(dialog), LOWORD(wParam));
            return TRUE;
    }
    return FALSE;
}

static void show_scaling_options(const ScalingOptions* options) {
    run_modal_dialog(options->dialogTemplate, mainWindow, scaling_dialog_proc, (void*)options);
}

void show_enlarge_options() { show_scaling_options(&enlargeOptions); }
void show_reduce_options() { show_scaling_options(&reduceOptions); }
