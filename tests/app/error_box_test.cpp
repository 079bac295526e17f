/*
 * Tests a modal message box from a second thread, because the call that shows the box blocks until
 * it is closed. The worker polls for a visible dialog of this process, copies its title and first
 * non-empty static text into a shared BoxWatch, then posts WM_CLOSE, which lets the blocked call
 * return. The test reads BoxWatch only after waiting for the worker.
 */
#include <gtest/gtest.h>
#include <string>
#include "base/app_state.h"
#include "base/error_box.h"
#include "base/language.h"

namespace {

// Finds the message box this process shows, notes its title and text, and
// closes it; gives up after ten seconds so that the test cannot hang.
struct BoxWatch {
    std::wstring title, text;
    bool seen = false;
};

BOOL CALLBACK find_box(HWND window, LPARAM param) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    wchar_t className[32];
    // #32770 is the window class Windows gives to dialogs, message boxes included.
    if (pid != GetCurrentProcessId() || !IsWindowVisible(window) || !GetClassNameW(window, className, 32) ||
        wcscmp(className, L"#32770") != 0)
        return TRUE;
    *(HWND*)param = window;
    return FALSE;
}

BOOL CALLBACK first_static_text(HWND control, LPARAM param) {
    wchar_t className[32], text[256];
    GetClassNameW(control, className, 32);
    GetWindowTextW(control, text, 256);
    // An icon is a Static control too; having no text, it is passed over.
    if (lstrcmpiW(className, L"Static") != 0 || !text[0]) return TRUE;
    *(std::wstring*)param = text;
    return FALSE;
}

DWORD WINAPI watch_box(void* param) {
    BoxWatch* watch = (BoxWatch*)param;
    for (int i = 0; i < 400; i++) {
        HWND box = nullptr;
        EnumWindows(find_box, (LPARAM)&box);
        if (box) {
            Sleep(100);
            wchar_t title[256];
            GetWindowTextW(box, title, 256);
            watch->title = title;
            EnumChildWindows(box, first_static_text, (LPARAM)&watch->text);
            watch->seen = true;
            PostMessageW(box, WM_CLOSE, 0, 0);
            return 0;
        }
        Sleep(25);
    }
    return 0;
}

TEST(ErrorBox, ShowsTheModuleTexts) {
    WideString name = {};
    assign(&name, L"English");
    ASSERT_TRUE(load_language_module(&name));
    WideString expected = {};
    load_text(30004, &expected);
    BoxWatch watch;
    // Must start before the box is shown. The 15 s wait below outlasts the worker's 400 polls of
    // 25 ms.
    HANDLE thread = CreateThread(nullptr, 0, watch_box, &watch, 0, nullptr);
    show_error_message(30004);
    WaitForSingleObject(thread, 15000);
    CloseHandle(thread);
    EXPECT_TRUE(watch.seen);
    EXPECT_EQ(watch.title, L"Error");
    EXPECT_EQ(watch.text, text_of(&expected));
    free_wide_string(&expected);
    free_wide_string(&name);
    free_language_module();
}

}  // namespace
