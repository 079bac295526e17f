// The folder tree kept in step with the shell: hidden items shown or left out,
// and the shell's change notifications.
#pragma once
#include <windows.h>

void toggle_hidden_items();
void on_shell_change(WPARAM lock, LPARAM processId);
