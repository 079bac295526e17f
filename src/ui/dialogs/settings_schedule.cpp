// The scheduled-change group of the settings dialog's general page.
#include "ui/dialogs/settings_schedule.h"
#include <commctrl.h>
#include "base/change_task.h"
#include "base/desktop_verb.h"
#include "base/error_box.h"
#include "base/language.h"
#include "base/task_xml.h"
#include "ui/dialogs/settings_dialog.h"

enum {
    TEXT_MINUTES = 31004,
    TEXT_HOURS = 31005,
    ERROR_TASK_NOT_SET = 31001,
    ERROR_VERB_NOT_WRITTEN = 31003,
};

static bool checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }

static TaskIntervalUnit shown_unit(HWND page) {
    return SendDlgItemMessageW(page, ID_SCHEDULE_UNIT, CB_GETCURSEL, 0, 0) == 1 ? TASK_UNIT_HOURS : TASK_UNIT_MINUTES;
}

static uint32_t shown_count(HWND page) {
    BOOL read = FALSE;
    UINT typed = GetDlgItemInt(page, ID_SCHEDULE_COUNT, &read, FALSE);
    return clamp_interval_count(read ? typed : 0, shown_unit(page));
}

// The arrows' range follows the unit.
static void show_interval(HWND page, uint32_t count, TaskIntervalUnit unit) {
    SendDlgItemMessageW(page, ID_SCHEDULE_UNIT, CB_SETCURSEL, unit == TASK_UNIT_HOURS ? 1 : 0, 0);
    SendDlgItemMessageW(page, ID_SCHEDULE_UPDOWN, UDM_SETRANGE32, clamp_interval_count(0, unit),
                        clamp_interval_count(UINT32_MAX, unit));
    SetDlgItemInt(page, ID_SCHEDULE_COUNT, clamp_interval_count(count, unit), FALSE);
}

static void apply_enabled_rules(HWND page) {
    static const int controls[] = {ID_SCHEDULE_COUNT, ID_SCHEDULE_UPDOWN, ID_SCHEDULE_UNIT, ID_SCHEDULE_UNLOCK};
    BOOL on = checked(page, ID_SCHEDULE_ON) ? TRUE : FALSE;
    for (int id : controls) EnableWindow(GetDlgItem(page, id), on);
}

void init_schedule_group(HWND page, ScheduleGroup* group) {
    HWND unit = GetDlgItem(page, ID_SCHEDULE_UNIT);
    static const UINT units[] = {TEXT_MINUTES, TEXT_HOURS};
    wchar_t text[TEXT_BUFFER];
    for (UINT id : units) {
        load_text_buffer(id, text);
        SendMessageW(unit, CB_ADDSTRING, 0, (LPARAM)text);
    }
    SendDlgItemMessageW(page, ID_SCHEDULE_COUNT, EM_LIMITTEXT, 4, 0);
    // A task that is gone, switched off or cannot be read shows as off.
    ChangeTaskState task = {};
    bool on = read_change_task(&task) && task.registered && task.enabled;
    TaskIntervalChoice choice = interval_choice(on ? task.intervalSeconds : 0);
    show_interval(page, choice.count, choice.unit);
    CheckDlgButton(page, ID_SCHEDULE_ON, on ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(page, ID_SCHEDULE_UNLOCK, on && task.onUnlock ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(page, ID_DESKTOP_VERB, desktop_verb_present() ? BST_CHECKED : BST_UNCHECKED);
    free_change_task_state(&task);
    apply_enabled_rules(page);
    group->edited = false;
}

bool on_schedule_command(HWND page, ScheduleGroup* group, int id, int code) {
    switch (id) {
        case ID_SCHEDULE_ON:
            if (code != BN_CLICKED) return false;
            apply_enabled_rules(page);
            group->edited = true;
            return true;
        case ID_SCHEDULE_UNLOCK:
            if (code != BN_CLICKED) return false;
            group->edited = true;
            return true;
        case ID_SCHEDULE_UNIT:
            if (code != CBN_SELCHANGE) return false;
            show_interval(page, shown_count(page), shown_unit(page));
            group->edited = true;
            return true;
        case ID_SCHEDULE_COUNT:
            // Typing and the arrows change the text; leaving the field keeps it in range.
            if (code == EN_KILLFOCUS) show_interval(page, shown_count(page), shown_unit(page));
            if (code != EN_CHANGE) return false;
            group->edited = true;
            return true;
        case ID_DESKTOP_VERB: return code == BN_CLICKED;
    }
    return false;
}

bool apply_schedule_group(HWND page, ScheduleGroup* group) {
    if (group->edited) {
        bool done = checked(page, ID_SCHEDULE_ON)
                        ? register_change_task(interval_minutes(shown_count(page), shown_unit(page)),
                                               checked(page, ID_SCHEDULE_UNLOCK))
                        : delete_change_task();
        if (!done) {
            show_error_message(ERROR_TASK_NOT_SET);
            return false;
        }
        group->edited = false;
    }
    bool wanted = checked(page, ID_DESKTOP_VERB);
    if (wanted != desktop_verb_present()) {
        bool done = wanted ? write_desktop_verb() : remove_desktop_verb();
        if (!done) {
            show_error_message(ERROR_VERB_NOT_WRITTEN);
            return false;
        }
    }
    return true;
}
