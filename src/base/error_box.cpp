// The shared error box.
#include "base/error_box.h"
#include "base/app_state.h"
#include "base/language.h"

void show_error_message(UINT textId, HWND owner) {
    wchar_t title[TEXT_BUFFER], text[TEXT_BUFFER];
    load_text_buffer(TEXT_ERROR_TITLE, title);
    load_text_buffer(textId, text);
    // A wait cursor may still be showing from the operation that failed.
    SetCursor(LoadCursorW(nullptr, (LPCWSTR)IDC_ARROW));
    // A box owned by the main window under a modal dialog would enable the
    // main window again when it closes.
    MessageBoxW(owner ? owner : mainWindow, text, title, MB_ICONERROR | MB_SETFOREGROUND);
}
