/*
 * Counts unfinished tasks and signals an event at zero; the group's own count keeps early
 * finishers from signalling before wait_task_group gives it up.
 */
#include "base/task_group.h"

void start_task_group(TaskGroup* group) {
    group->pending = 1;
    group->done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

static void task_finished(TaskGroup* group) {
    if (InterlockedDecrement(&group->pending) == 0 && group->done) SetEvent(group->done);
}

static void CALLBACK pool_task(PTP_CALLBACK_INSTANCE, void* context) {
    Task* task = (Task*)context;
    task->work(task->context);
    task_finished(task->group);
}

void run_task(Task* task) {
    // Counted before submission, because the task may finish before the submitting call returns.
    InterlockedIncrement(&task->group->pending);
    if (!task->group->done || !TrySubmitThreadpoolCallback(pool_task, task, nullptr)) pool_task(nullptr, task);
}

void wait_task_group(TaskGroup* group) {
    task_finished(group);
    if (!group->done) return;
    WaitForSingleObject(group->done, INFINITE);
    CloseHandle(group->done);
    group->done = nullptr;
}
