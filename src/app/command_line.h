// The headless modes: "/s", "/d", an image path.
#pragma once
#include <windows.h>

struct SettingsReader;

// True when the command line asks for a headless change (the process then
// takes the change lock before it reads the store).
bool wants_headless_change();
// True for the changes nobody waits to see: "/s" and "/d" (a picture sent to
// Dorvex is not one of them).
bool wants_unattended_change();

// True when the start was handled headless (the reader is then closed and
// *exitCode holds the change's outcome, ChangeOutcome); false when the
// interactive program must start (the reader stays open).
bool run_command_line(SettingsReader* reader, int* exitCode);

// Headless changes of several runs take turns: each holds this named mutex
// from reading the store to the record, so two runs started at once make two
// steps and save_wp.bmp shows the entry recorded last.
struct ChangeLock {
    HANDLE mutex = nullptr;
    bool held = false;
    ChangeLock() = default;
    ~ChangeLock();  // releases it
    ChangeLock(const ChangeLock&) = delete;
    ChangeLock& operator=(const ChangeLock&) = delete;
};
// How long a run waits for another's change: longer than any change takes,
// start delay included up to a minute.
const DWORD CHANGE_LOCK_TIMEOUT_MS = 90000;
// False when the lock was not had within timeoutMs.
bool take_change_lock(ChangeLock* lock, DWORD timeoutMs = CHANGE_LOCK_TIMEOUT_MS);
