// Work handed to the system thread pool and waited for as a group: for the
// few jobs whose cost is a system call per item (sorting a large folder in
// natural order, measuring its paths) and that can overlap with reading it.
#pragma once
#include <windows.h>

struct TaskGroup {
    volatile LONG pending;  // tasks not done, plus one until the group is waited for
    HANDLE done;            // set when pending reaches 0; null: every task runs inline
};

// One piece of work; the record must stay valid until its group has been waited for.
struct Task {
    TaskGroup* group;
    void (*work)(void* context);
    void* context;
};

void start_task_group(TaskGroup* group);
// Runs the work on a pool thread, or here when the pool does not take it.
void run_task(Task* task);
// Waits for every task of the group and ends it.
void wait_task_group(TaskGroup* group);
