// Finding top-level windows and reading what they show: the shared part of
// the in-process dialog watch (dialog_watch.h) and of winwatch.exe, which
// watches another process. Texts are read with WM_GETTEXT, which also works
// across processes (GetWindowTextW gives only the captions there), and with
// a time limit, so a hung window cannot stop the reader.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

// What a top-level window must be; an empty or zero field matches anything.
struct WindowQuery {
    std::wstring className;  // ASCII case ignored; "#32770" for message boxes and dialogs
    std::wstring title;      // the whole title, exactly
    DWORD pid = 0;           // the process that made the window
    HWND owner = nullptr;    // GetWindow(GW_OWNER)
};

// A message box or dialog (class "#32770") with this title (empty: any) and
// owner (null: any).
WindowQuery dialog_query(const std::wstring& title = L"", HWND owner = nullptr);

bool window_matches(HWND window, const WindowQuery& query);
// The first visible top-level window that matches, or null.
HWND find_window(const WindowQuery& query);
// Looks every 25 ms until a visible window matches; null after timeoutMs.
HWND wait_for_window(const WindowQuery& query, DWORD timeoutMs);
// Looks every 20 ms until the window is gone or hidden; false after timeoutMs.
bool wait_until_gone(HWND window, DWORD timeoutMs);

std::wstring class_name(HWND window);
std::wstring window_text(HWND window);

struct ControlReport {
    HWND window;
    std::wstring className;
    int id;
    std::wstring text;
};

// A window as it showed when read: its title and every descendant control.
struct WindowReport {
    HWND window = nullptr;
    DWORD pid = 0;
    HWND owner = nullptr;
    std::wstring className, title;
    std::wstring message;  // a message box's text: its first Static control with text
    std::vector<ControlReport> controls;

    // The button whose caption is caption, '&' markers and ASCII case ignored; null if none.
    const ControlReport* button(const std::wstring& caption) const;
    // The control with this id, the window's own before those of its child windows; null if none.
    const ControlReport* control(int id) const;
};

WindowReport read_window(HWND window);
// The report as "key=value" lines (window, pid, class, title, control per
// control as class|id|text, message), texts in UTF-8 with backslashes and
// line breaks written as \\ and \n: winwatch's output, and a test's failure text.
std::string describe(const WindowReport& report);
std::string key_value_line(const char* key, const std::wstring& value);

// True when neither the window nor any visible window inside it waits to be painted.
bool nothing_to_paint(HWND window);
