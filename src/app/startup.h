// Start-up and shutdown of the program.
#pragma once
#include <windows.h>

// The whole run of the process; returns its exit code.
int dorvex_main(HINSTANCE instance, int showCommand);
// True when the message loop must run; false when the process is to end
// (headless change done, handed over to a running instance, or an error that
// has been reported already), with *exitCode the headless change's outcome.
bool start_instance(int showCommand, int* exitCode);
// Fills settingsPath and makes the executable's folder the current directory;
// false when the program must not run.
bool locate_settings();

// Where the message loop takes its messages from: GetMessageW, or a stand-in.
typedef BOOL(WINAPI* MessageSource)(MSG* message, HWND window, UINT first, UINT last);
// Translates and dispatches messages until WM_QUIT and returns its wParam,
// truncated to 32 bits; 0 when taking a message fails.
int run_message_loop(MessageSource getMessage = GetMessageW);
