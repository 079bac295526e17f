// Apply and OK of the settings dialog: the pages' choices become the
// settings in force, the shortcuts asked for are made, and the main window is
// told (MSG_SETTINGS_APPLIED), which applies a new language module or UI font.
#include "ui/dialogs/settings_apply.h"
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>
#include <wchar.h>
#include "base/app_state.h"
#include "base/language.h"
#include "base/schedule_check.h"
#include "base/settings.h"
#include "base/shortcuts.h"
#include "ui/common/notices.h"
#include "ui/common/product.h"
#include "ui/dialogs/settings_plugins.h"

static bool checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }

// Failures to make or remove a shortcut are not reported: the user can ask again.
static void make_shortcut(int csidl, const wchar_t* name, const wchar_t* arguments, ShortcutAction action) {
    WideString link = {}, exe = {};
    shortcut_path(csidl, &link, &exe, name);
    if (link.length) {
        if (action == SHORTCUT_CREATE) create_shortcut(text_of(&link), text_of(&exe), arguments, SW_SHOWNORMAL);
        if (action == SHORTCUT_DELETE) DeleteFileW(text_of(&link));
    }
    free_wide_string(&link);
    free_wide_string(&exe);
}

static void apply_shortcuts(SettingsDialogState* state) {
    bool sendToExists = shortcut_exists(CSIDL_SENDTO, nullptr);
    ShortcutPlan plan = plan_shortcuts(&state->shortcuts, checked(state->pages[0], ID_SEND_TO), sendToExists);
    make_shortcut(CSIDL_SENDTO, nullptr, nullptr, plan.sendTo);
    // The desktop icons carry the product's name, so that they say what they start.
    wchar_t name[64];
    if (plan.createStart) {
        swprintf(name, 64, L"%ls Start", PRODUCT_NAME);
        make_shortcut(CSIDL_DESKTOPDIRECTORY, name, L"/s /z", SHORTCUT_CREATE);
    }
    if (plan.createDate) {
        swprintf(name, 64, L"%ls Date", PRODUCT_NAME);
        make_shortcut(CSIDL_DESKTOPDIRECTORY, name, L"/d /z", SHORTCUT_CREATE);
    }
}

// A chosen module that cannot be loaded leaves the fallback that could, or
// the module in use when none loads.
static void switch_language(const wchar_t* chosen) {
    WideString name = {};
    assign(&name, chosen);
    if (load_language_module(&name)) assign_copy(&languageModule, &name);
    free_wide_string(&name);
}

// Whether the language module or the UI font changed.
static bool apply_appearance(HWND page) {
    WideString language = {}, face = {};
    from_window_text(&language, GetDlgItem(page, ID_LANGUAGE));
    from_window_text(&face, GetDlgItem(page, ID_FONT_FACE));
    AppearanceChoice chosen = {text_of(&language), text_of(&face),
                               ui_font_height_for(checked(page, ID_FONT_12), checked(page, ID_FONT_14)),
                               ui_font_weight_for(checked(page, ID_FONT_NORMAL))};
    AppearancePlan plan =
        plan_appearance(chosen, text_of(&languageModule), text_of(&uiFontFace), uiFontHeight, uiFontWeight);
    if (plan.refresh) {
        if (plan.reloadLanguage) switch_language(chosen.language);
        if (plan.takeFace) assign_copy(&uiFontFace, &face);
        uiFontHeight = chosen.height;
        uiFontWeight = chosen.weight;
    }
    free_wide_string(&language);
    free_wide_string(&face);
    return plan.refresh;
}

bool apply_settings_dialog(SettingsDialogState* state) {
    // The start's check of the task and the verb may still be running: it
    // would write over this Apply's, and it reads the language module.
    finish_schedule_check();
    // First, as the one step that can fail.
    if (!apply_schedule_group(state->pages[0], &state->schedule)) return false;
    wheelMovesSelection = checked(state->pages[0], ID_WHEEL_MOVES);
    apply_shortcuts(state);
    from_window_text(&pluginFolder, GetDlgItem(state->pages[1], ID_PLUGIN_FOLDER));
    free_string_list(disabledPlugins);
    disabledPlugins = unchecked_plugin_rows(GetDlgItem(state->pages[1], ID_PLUGIN_LIST));
    optionsPage = state->shownPage;
    largeDialogFont = checked(state->pages[2], ID_DIALOG_FONT_11);
    bool newAppearance = apply_appearance(state->pages[2]);
    SendMessageW(mainWindow, MSG_SETTINGS_APPLIED, newAppearance ? SETTINGS_NEW_APPEARANCE : 0, 0);
    return true;
}
