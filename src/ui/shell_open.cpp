/*
 * Opens a path with the program Windows associates with its type, and shows an error message when
 * that fails.
 */
#include "ui/shell_open.h"
#include <windows.h>
#include <shellapi.h>
#include "base/error_box.h"

bool open_with_associated_program(const WideString* path) {
    WideString quoted = {};
    assign(&quoted, L"\"");
    append_copy(&quoted, path);
    append_text(&quoted, L"\"");
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof info;
    // Suppresses the shell's own error box; failure is reported below.
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.lpFile = text_of(&quoted);
    info.nShow = SW_SHOWNORMAL;
    bool opened = ShellExecuteExW(&info) != FALSE;
    free_wide_string(&quoted);
    if (!opened) show_error_message(30002);
    return opened;
}
