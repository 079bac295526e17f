// The program's window classes.
#pragma once
#include <windows.h>

// Registers the six classes once per process (a second call does nothing).
void register_window_classes();
