/*
 * Both functions end in the same ShellExecuteExW call; the path version wraps its argument in
 * quotes first and adds the program's own error message when the call fails.
 */
#include "ui/common/shell_open.h"
#include <windows.h>
#include <shellapi.h>
#include "base/error_box.h"

bool open_web_page(const wchar_t* file) {
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.lpFile = file;
    info.nShow = SW_SHOWNORMAL;
    return ShellExecuteExW(&info) != FALSE;
}

bool open_with_associated_program(const WideString* path) {
    WideString quoted = {};
    assign(&quoted, L"\"");
    append_copy(&quoted, path);
    append_text(&quoted, L"\"");
    bool opened = open_web_page(text_of(&quoted));
    free_wide_string(&quoted);
    if (!opened) show_error_message(TEXT_CANNOT_OPEN);
    return opened;
}
