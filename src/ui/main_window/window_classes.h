// The program's window classes.
#pragma once
#include <windows.h>

// Registers the six classes once per process (a second call does nothing).
void register_window_classes();
// One class of the program: redrawn on resizing, no background brush, the
// system cursor given.
void register_class(const wchar_t* name, WNDPROC procedure, LPCWSTR cursor, HICON icon);
