// The settings dialog and its three pages. The pages are modeless child
// dialogs of the dialog; all four windows share this procedure and the state
// record, so that every control is handled by its own identifier.
#include "ui/dialogs/settings_dialog.h"
#include <commctrl.h>
#include "ui/common/modal_dialog.h"
#include <shlobj.h>
#include <shlwapi.h>
#include "base/app_state.h"
#include "base/error_box.h"
#include "base/heap.h"
#include "base/language.h"
#include "base/settings.h"
#include "base/shortcuts.h"
#include "image/susie_host.h"
#include "ui/common/choosers.h"
#include "ui/common/controls.h"
#include "ui/common/modal_dialog.h"
#include "ui/common/product.h"
#include "ui/common/subclasses.h"
#include "ui/dialogs/language_combo.h"
#include "ui/dialogs/settings_apply.h"
#include "ui/dialogs/settings_plugins.h"

enum : UINT {
    TEXT_PLUGIN_COLUMN = 20300,
    TEXT_FILES_COLUMN = 20301,
    TEXT_FORMATS_COLUMN = 20302,
    TEXT_PLUGIN_FOLDER_TITLE = 20400,  // the folder chooser's title, the folder in use after it
};

static const COLORREF SECTION_LABEL_COLOUR = 0xC86848;
static const int sectionLabels[] = {ID_WHEEL_LABEL,    ID_COLOUR_LABEL,   ID_DELAY_LABEL, ID_SHORTCUTS_LABEL,
                                    ID_SCHEDULE_LABEL, ID_LANGUAGE_LABEL, ID_FONT_LABEL,  ID_DIALOG_FONT_LABEL};

static bool is_section_label(int id) {
    for (int label : sectionLabels)
        if (label == id) return true;
    return false;
}

static HWND page_item(const SettingsDialogState* state, int page, int id) { return GetDlgItem(state->pages[page], id); }

static void enable_apply(const SettingsDialogState* state, bool on) {
    EnableWindow(GetDlgItem(state->dialog, ID_SETTINGS_APPLY), on ? TRUE : FALSE);
}

static void check(HWND page, int id, bool on) { CheckDlgButton(page, id, on ? BST_CHECKED : BST_UNCHECKED); }

// The subclasses come off again when the dialog ends; a page is destroyed
// with it, but the handlers are not left to the destruction order.
static void attach_handlers(const SettingsDialogState* state, bool attach) {
    for (int page = 0; page < SETTINGS_PAGE_COUNT; ++page)
        for (int id : sectionLabels)
            if (HWND label = page_item(state, page, id)) {
                if (attach)
                    SetWindowSubclass(label, separator_after_label, (UINT_PTR)id, 0);
                else
                    RemoveWindowSubclass(label, separator_after_label, (UINT_PTR)id);
            }
    HWND folder = page_item(state, 1, ID_PLUGIN_FOLDER);
    HWND list = page_item(state, 1, ID_PLUGIN_LIST);
    if (attach) {
        SetWindowSubclass(folder, cue_text, ID_PLUGIN_FOLDER, ID_PLUGIN_FOLDER);
        SetWindowSubclass(list, repaint_after_scroll, ID_PLUGIN_LIST, 0);
    } else {
        RemoveWindowSubclass(folder, cue_text, ID_PLUGIN_FOLDER);
        RemoveWindowSubclass(list, repaint_after_scroll, ID_PLUGIN_LIST);
    }
}

static void init_general_page(SettingsDialogState* state) {
    HWND page = state->pages[0];
    check(page, wheelMovesSelection ? ID_WHEEL_MOVES : ID_WHEEL_SCROLLS, true);
    SendDlgItemMessageW(page, ID_DELAY, EM_LIMITTEXT, 3, 0);
    SendDlgItemMessageW(page, ID_DELAY_UPDOWN, UDM_SETRANGE32, 0, MAX_START_DELAY);
    SetDlgItemInt(page, ID_DELAY, (UINT)startDelay, TRUE);
    state->shortcuts.sendTo = shortcut_exists(CSIDL_SENDTO, nullptr);
    check(page, ID_SEND_TO, state->shortcuts.sendTo);
    init_schedule_group(page, &state->schedule);
}

static void add_plugin_column(HWND list, int index, UINT heading, int width) {
    wchar_t text[TEXT_BUFFER];
    load_text_buffer(heading, text);
    LVCOLUMNW column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.pszText = text;
    column.cx = width;
    column.iSubItem = index;
    SendMessageW(list, LVM_INSERTCOLUMNW, (WPARAM)index, (LPARAM)&column);
}

static void init_plugin_page(SettingsDialogState* state) {
    HWND page = state->pages[1];
    assign_copy(&state->pluginFolder, &pluginFolder);
    if (state->pluginFolder.length) SetDlgItemTextW(page, ID_PLUGIN_FOLDER, text_of(&state->pluginFolder));
    HWND list = GetDlgItem(page, ID_PLUGIN_LIST);
    const DWORD extended = LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES;
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, extended, extended);
    RECT client;
    GetClientRect(list, &client);
    add_plugin_column(list, 0, TEXT_PLUGIN_COLUMN, 100);
    add_plugin_column(list, 1, TEXT_FILES_COLUMN, 135);
    add_plugin_column(list, 2, TEXT_FORMATS_COLUMN, client.right - 235);
    if (PathIsDirectoryW(text_of(&state->pluginFolder))) fill_plugin_list(state, disabledPlugins);
}

static void init_appearance_page(SettingsDialogState* state) {
    HWND page = state->pages[2];
    HWND languages = GetDlgItem(page, ID_LANGUAGE);
    SendMessageW(languages, CB_SETCURSEL, (WPARAM)fill_language_combo(languages), 0);
    HWND faces = GetDlgItem(page, ID_FONT_FACE);
    fill_font_families(faces, text_of(&uiFontFace));
    // A face the screen does not list as a family (a substitute such as
    // "MS Shell Dlg") is still the face in use: shown, so that an Apply that
    // changes nothing here changes nothing.
    if (SendMessageW(faces, CB_GETCURSEL, 0, 0) == CB_ERR && uiFontFace.length)
        SendMessageW(faces, CB_SETCURSEL, SendMessageW(faces, CB_ADDSTRING, 0, (LPARAM)text_of(&uiFontFace)), 0);
    check(page, uiFontHeight == -14 ? ID_FONT_14 : uiFontHeight == -12 ? ID_FONT_12 : ID_FONT_16, true);
    check(page, uiFontWeight == 400 ? ID_FONT_NORMAL : ID_FONT_BOLD, true);
    check(page, largeDialogFont ? ID_DIALOG_FONT_11 : ID_DIALOG_FONT_9, true);
}

INT_PTR CALLBACK settings_dialog_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Each page fills the page area of the dialog's template and comes right
// after the page buttons in the tab order.
static bool create_pages(SettingsDialogState* state) {
    RECT area = {};
    HWND frame = GetDlgItem(state->dialog, ID_PAGE_AREA);
    GetWindowRect(frame, &area);
    MapWindowPoints(nullptr, state->dialog, (POINT*)&area, 2);
    HWND after = GetDlgItem(state->dialog, ID_PAGE_APPEARANCE);
    for (int page = 0; page < SETTINGS_PAGE_COUNT; ++page) {
        void* pageTemplate = load_dialog_template(ID_PAGE_GENERAL + page);
        if (!pageTemplate) return false;
        state->pages[page] = CreateDialogIndirectParamW(moduleInstance, (LPCDLGTEMPLATEW)pageTemplate, state->dialog,
                                                        settings_dialog_proc, (LPARAM)state);
        heap_free(pageTemplate);
        if (!state->pages[page]) return false;
        SetWindowPos(state->pages[page], after, area.left, area.top, area.right - area.left, area.bottom - area.top,
                     SWP_NOACTIVATE);
        after = state->pages[page];
    }
    return true;
}

static void show_page(SettingsDialogState* state, int page) {
    if (page < 0 || page >= SETTINGS_PAGE_COUNT) return;
    if (page != state->shownPage) ShowWindow(state->pages[state->shownPage], SW_HIDE);
    state->shownPage = page;
    CheckRadioButton(state->dialog, ID_PAGE_GENERAL, ID_PAGE_APPEARANCE, ID_PAGE_GENERAL + page);
    ShowWindow(state->pages[page], SW_SHOW);
}

static BOOL on_init_dialog(HWND window, SettingsDialogState* state) {
    SetWindowLongPtrW(window, DWLP_USER, (LONG_PTR)state);
    // The pages come here too, once the dialog is known.
    if (state->dialog) return FALSE;
    state->dialog = window;
    if (!create_pages(state)) {
        EndDialog(window, IDCANCEL);
        return FALSE;
    }
    init_general_page(state);
    init_plugin_page(state);
    init_appearance_page(state);
    attach_handlers(state, true);
    show_page(state, state->shownPage);
    enable_apply(state, false);
    return TRUE;
}

static void finish(SettingsDialogState* state, int result) {
    attach_handlers(state, false);
    EndDialog(state->dialog, result);
}

// The delay is in force as soon as the field is left, whatever button ends
// the dialog.
static void take_start_delay(SettingsDialogState* state) {
    HWND page = state->pages[0];
    BOOL read = FALSE;
    int typed = (int)GetDlgItemInt(page, ID_DELAY, &read, TRUE);
    startDelay = clamp_start_delay(read ? typed : 0);
    SetDlgItemInt(page, ID_DELAY, (UINT)startDelay, TRUE);
}

static void choose_background_colour(SettingsDialogState* state) {
    HWND swatch = page_item(state, 0, ID_COLOUR_SWATCH);
    COLORREF colour = backgroundColour;
    if (!choose_colour(swatch, &colour, customColours)) return;
    backgroundColour = colour;
    InvalidateRect(swatch, nullptr, TRUE);
    enable_apply(state, true);
}

static void clear_plugin_list(SettingsDialogState* state) {
    SendMessageW(page_item(state, 1, ID_PLUGIN_LIST), LVM_DELETEALLITEMS, 0, 0);
}

static void take_plugin_folder_text(SettingsDialogState* state) {
    WideString typed = {};
    from_window_text(&typed, page_item(state, 1, ID_PLUGIN_FOLDER));
    if (typed.length == 0 || state->pluginFolder.length == 0 || !same_text_nocase(&typed, &state->pluginFolder)) {
        assign_copy(&state->pluginFolder, &typed);
        clear_plugin_list(state);
        fill_plugin_list(state, nullptr);
    }
    free_wide_string(&typed);
}

static void browse_plugin_folder(SettingsDialogState* state) {
    // Alt+B reaches the button with the focus still in the field: what was
    // typed there is the folder in use that the chooser names and starts at.
    take_plugin_folder_text(state);
    WideString title = {};
    load_text(TEXT_PLUGIN_FOLDER_TITLE, &title);
    append_copy(&title, &state->pluginFolder);
    WideString chosen = {};
    assign_copy(&chosen, &state->pluginFolder);
    if (choose_folder(state->dialog, text_of(&title), &chosen)) {
        assign_copy(&state->pluginFolder, &chosen);
        SetDlgItemTextW(state->pages[1], ID_PLUGIN_FOLDER, text_of(&chosen));
        clear_plugin_list(state);
        fill_plugin_list(state, nullptr);
    }
    free_wide_string(&chosen);
    free_wide_string(&title);
}

static void clear_plugin_folder(SettingsDialogState* state) {
    assign(&state->pluginFolder, L"");
    SetDlgItemTextW(state->pages[1], ID_PLUGIN_FOLDER, L"");
    clear_plugin_list(state);
}

static void on_command(SettingsDialogState* state, int id, int code) {
    if (on_schedule_command(state->pages[0], &state->schedule, id, code)) {
        enable_apply(state, true);
        return;
    }
    if (code == EN_KILLFOCUS) {
        if (id == ID_DELAY) take_start_delay(state);
        if (id == ID_PLUGIN_FOLDER) take_plugin_folder_text(state);
        return;
    }
    if (code == CBN_SELCHANGE) {
        if (id == ID_LANGUAGE || id == ID_FONT_FACE) enable_apply(state, true);
        return;
    }
    if (code != BN_CLICKED) return;
    switch (id) {
        // A failed Apply has shown why; the dialog stays for another try.
        case IDOK:
            if (apply_settings_dialog(state)) finish(state, IDOK);
            break;
        case IDCANCEL: finish(state, IDCANCEL); break;
        case ID_SETTINGS_APPLY:
            if (apply_settings_dialog(state)) enable_apply(state, false);
            break;
        case ID_PAGE_GENERAL:
        case ID_PAGE_PLUGINS:
        case ID_PAGE_APPEARANCE: show_page(state, id - ID_PAGE_GENERAL); break;
        case ID_CHOOSE_COLOUR: choose_background_colour(state); break;
        case ID_START_SHORTCUT:
            state->shortcuts.wantStart = true;
            enable_apply(state, true);
            break;
        case ID_DATE_SHORTCUT:
            state->shortcuts.wantDate = true;
            enable_apply(state, true);
            break;
        case ID_BROWSE_PLUGINS: browse_plugin_folder(state); break;
        case ID_CLEAR_PLUGINS: clear_plugin_folder(state); break;
        case ID_WHEEL_SCROLLS:
        case ID_WHEEL_MOVES:
        case ID_SEND_TO:
        case ID_FONT_12:
        case ID_FONT_14:
        case ID_FONT_16:
        case ID_FONT_NORMAL:
        case ID_FONT_BOLD:
        case ID_DIALOG_FONT_9:
        case ID_DIALOG_FONT_11: enable_apply(state, true); break;
    }
}

static void open_plugin_configuration(SettingsDialogState* state, HWND list) {
    int row = (int)SendMessageW(list, LVM_GETSELECTIONMARK, 0, 0);
    if (row < 0 || !(SendMessageW(list, LVM_GETITEMSTATE, (WPARAM)row, LVIS_SELECTED) & LVIS_SELECTED)) return;
    wchar_t name[MAX_PATH] = {};
    LVITEMW item = {};
    item.pszText = name;
    item.cchTextMax = MAX_PATH;
    SendMessageW(list, LVM_GETITEMTEXTW, (WPARAM)row, (LPARAM)&item);
    PluginHost host = settings_plugin_host();
    host.folder = &state->pluginFolder;
    if (!show_plugin_configuration(&host, state->dialog, name)) show_notice_message(PRODUCT_NAME, 30200);
}

static void on_notify(SettingsDialogState* state, const NMHDR* header) {
    if (header->idFrom != ID_PLUGIN_LIST) return;
    if (header->code == NM_DBLCLK) open_plugin_configuration(state, header->hwndFrom);
    // A box ticked or cleared, not a selection moving, is a change to apply.
    if (header->code == LVN_ITEMCHANGED) {
        const NMLISTVIEW* change = (const NMLISTVIEW*)header;
        if ((change->uChanged & LVIF_STATE) && ((change->uNewState ^ change->uOldState) & LVIS_STATEIMAGEMASK))
            enable_apply(state, true);
    }
}

// Section labels in their colour on the page's background; the swatch in
// the background colour.
static INT_PTR on_control_colour(HDC dc, HWND control) {
    int id = GetDlgCtrlID(control);
    if (id == ID_COLOUR_SWATCH) {
        SetDCBrushColor(dc, backgroundColour);
        return (INT_PTR)GetStockObject(DC_BRUSH);
    }
    if (!is_section_label(id)) return FALSE;
    SetTextColor(dc, SECTION_LABEL_COLOUR);
    SetBkMode(dc, TRANSPARENT);
    return (INT_PTR)GetStockObject(HOLLOW_BRUSH);
}

INT_PTR CALLBACK settings_dialog_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) return on_init_dialog(window, (SettingsDialogState*)lParam);
    SettingsDialogState* state = (SettingsDialogState*)GetWindowLongPtrW(window, DWLP_USER);
    if (!state || !state->dialog) return FALSE;
    switch (message) {
        case WM_COMMAND: on_command(state, LOWORD(wParam), HIWORD(wParam)); return TRUE;
        case WM_NOTIFY: on_notify(state, (const NMHDR*)lParam); return TRUE;
        case WM_CTLCOLORSTATIC: return on_control_colour((HDC)wParam, (HWND)lParam);
        // The arrows change the delay as typing does.
        case WM_VSCROLL:
            if ((HWND)lParam == page_item(state, 0, ID_DELAY_UPDOWN) && LOWORD(wParam) == SB_THUMBPOSITION)
                take_start_delay(state);
            return TRUE;
    }
    return FALSE;
}

void show_settings_dialog() {
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES | ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&controls);
    SettingsDialogState state = {};
    state.shownPage = optionsPage >= 0 && optionsPage < SETTINGS_PAGE_COUNT ? optionsPage : 0;
    run_modal_dialog(ID_SETTINGS_DIALOG, mainWindow, settings_dialog_proc, &state);
    free_wide_string(&state.pluginFolder);
}
