// A moved Dorvex.exe (portable use) leaves the scheduled change's task and the
// desktop verb starting the old path. The interactive start brings both in
// line on a thread of its own, so that the Task Scheduler's answer never holds
// up the window.
#pragma once

// Starts the thread once per process.
void start_schedule_check();

// Waits for the thread (10 seconds at most; a hung service's thread is then
// ended by force, as the process is going). Called before the language module
// it reads its texts from is freed or replaced.
void finish_schedule_check();
