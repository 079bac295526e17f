/*
 * Runs the task and verb updates on one background thread; its handle stays in scheduleCheck until
 * the finish call has waited.
 */
#include "base/schedule_check.h"
#include <windows.h>
#include <objbase.h>
#include "base/change_task.h"
#include "base/desktop_verb.h"

static HANDLE scheduleCheck;

static DWORD WINAPI schedule_check_thread(void*) {
    // When COM cannot start, only the task update is skipped.
    if (SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {
        update_change_task_program();
        CoUninitialize();
    }
    update_desktop_verb();
    return 0;
}

void start_schedule_check() {
    static bool started;
    if (started) return;
    started = true;
    scheduleCheck = CreateThread(nullptr, 0, schedule_check_thread, nullptr, 0, nullptr);
}

void finish_schedule_check() {
    if (!scheduleCheck) return;
    // The service answers in milliseconds.
    if (WaitForSingleObject(scheduleCheck, 10000) != WAIT_OBJECT_0) TerminateThread(scheduleCheck, 0);
    CloseHandle(scheduleCheck);
    // Null makes a repeated call return at once, not wait on a closed handle.
    scheduleCheck = nullptr;
}
