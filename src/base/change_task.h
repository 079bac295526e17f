// The scheduled change: one task of the current user, "\Dorvex\Change" in the
// Task Scheduler, that runs this executable with "/s /z" every few minutes or
// hours and, if asked, when the user unlocks the computer. Dorvex keeps no
// setting of its own for it: the registered task is the setting, so a task
// changed or deleted in the Task Scheduler is shown as it is.
//
// COM must be initialised on the calling thread. Failures are silent here;
// the settings dialog reports them.
#pragma once
#include <windows.h>
#include <stdint.h>
#include "base/wide_string.h"

struct ChangeTaskState {
    bool registered;           // the task exists
    bool enabled;              // and is not switched off
    uint32_t intervalSeconds;  // its repeating time trigger; 0 when none was found
    bool onUnlock;             // it has an enabled unlock trigger
    WideString program;        // the program it runs; empty when not found
};
void free_change_task_state(ChangeTaskState* state);

// Reads the registered task. False when the Task Scheduler cannot be reached
// (the state then says nothing is registered).
bool read_change_task(ChangeTaskState* state);

// Registers the task, or replaces it, for this executable's full path, the
// interval (5 minutes to 24 hours) and the unlock trigger. The folder is made
// when missing. False when the task could not be registered: whatever was
// registered before stays.
bool register_change_task(uint32_t intervalMinutes, bool onUnlock);

// Deletes the task and, when it is then empty, its folder. True when no task
// is left (also when there was none).
bool delete_change_task();

// At an interactive start: a registered, enabled task that runs another
// Dorvex.exe (this one was moved) is registered again for this one, with
// the schedule it had.
void update_change_task_program();

// The Task Scheduler's class; the tests point it at a class that does not
// exist to see a refused service.
extern const CLSID* taskSchedulerClass;
