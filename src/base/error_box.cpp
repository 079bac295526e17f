// The shared error box.
#include "base/error_box.h"
#include "base/app_state.h"
#include "base/language.h"

// The window the box belongs to: the thread's active window (a dialog, the
// folder browser or the main window); when the program is not in front, the
// main window's last active pop-up, so that a box raised under an open modal
// dialog still belongs to that dialog and leaves it modal when it closes.
static HWND error_box_owner() {
    HWND active = GetActiveWindow();
    if (active) return active;
    if (!mainWindow || !IsWindow(mainWindow)) return nullptr;
    HWND popup = GetLastActivePopup(mainWindow);
    if (popup && IsWindowVisible(popup) && IsWindowEnabled(popup)) return popup;
    return IsWindowEnabled(mainWindow) ? mainWindow : nullptr;
}

static void show_box(const wchar_t* title, const wchar_t* text, UINT icon) {
    // A wait cursor may still be showing from the operation that failed.
    SetCursor(LoadCursorW(nullptr, (LPCWSTR)IDC_ARROW));
    MessageBoxW(error_box_owner(), text, title, icon | MB_SETFOREGROUND);
}

void show_error_text(const wchar_t* text) {
    wchar_t title[TEXT_BUFFER];
    load_text_buffer(TEXT_ERROR_TITLE, title);
    show_box(title, text, MB_ICONERROR);
}

void show_error_message(UINT textId) {
    wchar_t text[TEXT_BUFFER];
    load_text_buffer(textId, text);
    show_error_text(text);
}

void show_notice_message(const wchar_t* title, UINT textId) {
    wchar_t text[TEXT_BUFFER];
    load_text_buffer(textId, text);
    show_box(title, text, MB_ICONINFORMATION);
}
