/*
 * Finds top-level windows and takes snapshots of them through plain Win32 enumeration. find_window
 * lets EnumWindows call match_visible, which applies window_matches to visible windows and stops
 * at the first hit; wait_for_window repeats that until a deadline. read_window fills the window's
 * own fields, then has add_control append one record per descendant. button and describe work on
 * that snapshot alone, while control still asks the live windows for their parents.
 */
#include "support/window_report.h"
#include <stdio.h>

WindowQuery dialog_query(const std::wstring& title, HWND owner) {
    WindowQuery query;
    query.className = L"#32770";
    query.title = title;
    query.owner = owner;
    return query;
}

std::wstring class_name(HWND window) {
    wchar_t name[256];
    int n = GetClassNameW(window, name, 256);
    return std::wstring(name, n > 0 ? n : 0);
}

std::wstring window_text(HWND window) {
    // A window that does not answer within two seconds reads as empty.
    DWORD_PTR length = 0;
    // A result of zero means failure or timeout. A length of zero also ends here, so the buffer
    // below holds at least one character and its terminator.
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length) || !length) return L"";
    std::wstring text(length + 1, L'\0');
    DWORD_PTR got = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), (LPARAM)&text[0], SMTO_ABORTIFHUNG, 2000, &got))
        return L"";
    // The text can change between the two messages. With a length of 5, a text since cut to 3
    // characters gives got = 3, and the padding is dropped.
    text.resize(got < length ? got : length);
    return text;
}

bool window_matches(HWND window, const WindowQuery& query) {
    if (query.pid) {
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        if (pid != query.pid) return false;
    }
    if (query.owner && GetWindow(window, GW_OWNER) != query.owner) return false;
    if (!query.className.empty() && lstrcmpiW(class_name(window).c_str(), query.className.c_str()) != 0) return false;
    // The title comes last because reading it can wait for the other window, up to two seconds per
    // message; the checks above send it nothing.
    return query.title.empty() || window_text(window) == query.title;
}

namespace {

struct Search {
    const WindowQuery* query;
    HWND found;
};

BOOL CALLBACK match_visible(HWND window, LPARAM param) {
    Search* search = (Search*)param;
    if (!IsWindowVisible(window) || !window_matches(window, *search->query)) return TRUE;
    search->found = window;
    return FALSE;
}

BOOL CALLBACK add_control(HWND control, LPARAM param) {
    WindowReport* report = (WindowReport*)param;
    ControlReport c = {control, class_name(control), GetDlgCtrlID(control), window_text(control)};
    // A Static without text, such as one showing only an icon, leaves message empty, so the next
    // Static is tried.
    if (report->message.empty() && lstrcmpiW(c.className.c_str(), L"Static") == 0) report->message = c.text;
    report->controls.push_back(c);
    return TRUE;
}

// Mnemonic markers do not count: "&OK" is "OK".
std::wstring without_markers(const std::wstring& caption) {
    std::wstring plain;
    for (wchar_t c : caption)
        if (c != L'&') plain += c;
    return plain;
}

}  // namespace

HWND find_window(const WindowQuery& query) {
    Search search = {&query, nullptr};
    EnumWindows(match_visible, (LPARAM)&search);
    return search.found;
}

HWND wait_for_window(const WindowQuery& query, DWORD timeoutMs) {
    ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        HWND found = find_window(query);
        // The deadline is tested after the look, so a timeout of 0 still looks once.
        if (found || GetTickCount64() >= deadline) return found;
        Sleep(25);
    }
}

bool wait_until_gone(HWND window, DWORD timeoutMs) {
    ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (IsWindow(window) && IsWindowVisible(window)) {
        if (GetTickCount64() >= deadline) return false;
        Sleep(20);
    }
    return true;
}

// The pointer returned points into controls: it holds only while this report lives and its list is
// unchanged.
const ControlReport* WindowReport::button(const std::wstring& caption) const {
    std::wstring wanted = without_markers(caption);
    for (const ControlReport& c : controls)
        if (lstrcmpiW(c.className.c_str(), L"Button") == 0 &&
            lstrcmpiW(without_markers(c.text).c_str(), wanted.c_str()) == 0)
            return &c;
    return nullptr;
}

const ControlReport* WindowReport::control(int id) const {
    // Controls inside child windows reuse ids (a file dialog's list view is 1, as
    // is its OK button): the window's own controls come first.
    const ControlReport* nested = nullptr;
    for (const ControlReport& c : controls) {
        if (c.id != id) continue;
        // The parent is asked now, not when the snapshot was taken. Once the window is destroyed
        // this no longer matches, and the first record with the id is returned.
        if (GetParent(c.window) == window) return &c;
        if (!nested) nested = &c;
    }
    return nested;
}

WindowReport read_window(HWND window) {
    WindowReport report;
    report.window = window;
    GetWindowThreadProcessId(window, &report.pid);
    report.owner = GetWindow(window, GW_OWNER);
    report.className = class_name(window);
    report.title = window_text(window);
    EnumChildWindows(window, add_control, (LPARAM)&report);
    return report;
}

std::string key_value_line(const char* key, const std::wstring& value) {
    std::string line = key;
    line += '=';
    // The first call only measures. The length is passed explicitly, so no terminator is counted;
    // an empty value gives 0 and the line is just the key and '='.
    int n = WideCharToMultiByte(CP_UTF8, 0, value.data(), (int)value.size(), nullptr, 0, nullptr, nullptr);
    std::string raw(n > 0 ? n : 0, '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, value.data(), (int)value.size(), &raw[0], n, nullptr, nullptr);
    // Going byte by byte works in UTF-8, where bytes of a multi-byte character are never below
    // 0x80 and so cannot look like a backslash or line break.
    for (char c : raw) {
        if (c == '\\')
            line += "\\\\";
        else if (c == '\n')
            line += "\\n";
        else if (c != '\r')
            line += c;
    }
    return line + '\n';
}

std::string describe(const WindowReport& report) {
    char handle[32];
    snprintf(handle, sizeof handle, "0x%llx", (unsigned long long)(ULONG_PTR)report.window);
    std::string text = std::string("window=") + handle + "\n";
    text += "pid=" + std::to_string(report.pid) + "\n";
    text += key_value_line("class", report.className);
    text += key_value_line("title", report.title);
    for (const ControlReport& c : report.controls)
        text += key_value_line("control", c.className + L"|" + std::to_wstring(c.id) + L"|" + c.text);
    if (!report.message.empty()) text += key_value_line("message", report.message);
    return text;
}

bool nothing_to_paint(HWND window) {
    // With no rectangle and FALSE this only asks: nothing is erased or validated. A hidden child
    // is skipped below with all it contains.
    if (GetUpdateRect(window, nullptr, FALSE)) return false;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (IsWindowVisible(child) && !nothing_to_paint(child)) return false;
    return true;
}
