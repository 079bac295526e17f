// The error box every part shows its user-visible failures with.
#pragma once
#include <windows.h>

// Message box owned by the main window (when there is one), title string
// 30000, text string textId of the language module, error icon, brought to
// the foreground.
void show_error_message(UINT textId);
