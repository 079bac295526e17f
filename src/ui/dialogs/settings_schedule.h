// The settings dialog's group for changes on a schedule and the desktop's
// menu entry, on the general page. It keeps no setting of its own: it shows
// the Task Scheduler's task and the desktop verb as it finds them when the
// dialog opens, and Apply registers, replaces or deletes them.
#pragma once
#include <windows.h>

struct ScheduleGroup {
    bool edited;  // the task's controls changed since the dialog opened or the last Apply
};

// Fills the group from the registered task (off when there is none) and the verb.
void init_schedule_group(HWND page, ScheduleGroup* group);

// A command of one of the group's controls; true when it is a change for Apply.
bool on_schedule_command(HWND page, ScheduleGroup* group, int id, int code);

// Apply's step: the task when its controls were edited, the verb when its box
// differs from the registry. A failure shows the error box over the dialog and
// changes nothing further: false.
bool apply_schedule_group(HWND page, ScheduleGroup* group);
