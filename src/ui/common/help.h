// The help: Dorvex.chm beside the executable in the system's HTML Help
// viewer, or the online help page when there is no such file.
#pragma once
#include <windows.h>

// HtmlHelpW's commands the program uses.
enum : UINT { HELP_DISPLAY_TOPIC = 0, HELP_INITIALIZE = 28, HELP_UNINITIALIZE = 29 };

// Calls the HTML Help control's HtmlHelpW, loading the control on first use:
// the module registered for its class, or hhctrl.ocx from the system folder.
// Its result; 0 when HTML Help is not available (then it is not looked for
// again).
HWND html_help(HWND caller, const wchar_t* file, UINT command, DWORD_PTR data);

// The help engine's initialise and uninitialise commands with the cookie kept
// between them. The interactive start initialises it after the main window's
// first paint (loading the control takes longer than drawing a dozen controls,
// and nothing before the message loop shows help); ending it without a start
// does nothing.
void start_help_engine();
void stop_help_engine();

// The options panel's Help button (1091).
void show_help();
