// The error box every part shows its user-visible failures with.
#pragma once
#include <windows.h>

// The error box's title and the texts more than one part shows.
enum : UINT {
    TEXT_ERROR_TITLE = 30000,
    TEXT_CANNOT_OPEN = 30002,     // a document could not be opened
    TEXT_CANNOT_COMPOSE = 30003,  // the wallpaper could not be composed
};

// Message box owned by the window that is active in this thread (a dialog,
// the folder browser, the main window; none in a headless run), so a modal
// dialog stays modal after it; title string TEXT_ERROR_TITLE, text string
// textId of the language module, error icon, brought to the foreground.
void show_error_message(UINT textId);
// The same box with a text made by the caller (a file's name in it).
void show_error_text(const wchar_t* text);
// The same box as a notice (information icon): something the user asked for
// that there is nothing to do about.
void show_notice_message(const wchar_t* title, UINT textId);
