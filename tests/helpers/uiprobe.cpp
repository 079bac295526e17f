// uiprobe: reports where the main window of Dorvex and its controls are on
// screen, for tests and scripts that act on it with real input. It must run
// on the same desktop as Dorvex (inside the same "explorer /desktop=..."
// command), which does not pass exit codes on: the report goes to a file.
//
//   uiprobe --out FILE [--pid N] [--drawn] [--dialog] [--timeout MS]
//
// Waits for a visible window of class Dorvex_main_class (of process N when
// given); with --drawn also until that process waits for input and nothing of
// the window waits to be painted; with --dialog then for a dialog the main
// window owns (such as the open-file dialog), which is reported instead.
// Then writes one "key=value" line per fact:
//   window=HANDLE  pid=N  title=TEXT  rect=L,T,R,B  client=W,H  zoomed=0|1  iconic=0|1
//   close=X,Y                                   a screen point on the close box
//   control=ID|CLASS|L,T,R,B|VISIBLE|ENABLED|CHECKED|TEXT   every control (screen)
//   item=LISTBOX|INDEX|L,T,R,B|SELECTED         the first items of visible list boxes
//   caret=LISTBOX|INDEX
// and last "done=1", or "timeout=1" when nothing came within the time limit.
#include <windows.h>
#include <shellapi.h>
#include <stdio.h>
#include <string>
#include "support/window_report.h"

namespace {

struct Options {
    const wchar_t* out = nullptr;
    DWORD pid = 0;
    bool drawn = false;
    bool dialog = false;
    DWORD timeout = 20000;
};

std::string utf8(const std::wstring& text) {
    int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n : 0, '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), &out[0], n, nullptr, nullptr);
    std::string escaped;
    for (char c : out) {
        if (c == '\n')
            escaped += "\\n";
        else if (c != '\r')
            escaped += c;
    }
    return escaped;
}

std::string rect_text(const RECT& r) {
    char text[64];
    snprintf(text, sizeof text, "%ld,%ld,%ld,%ld", r.left, r.top, r.right, r.bottom);
    return text;
}

// The first point of the caption row, from the right, that hit-tests as the close box.
bool close_box_point(HWND window, POINT* point) {
    RECT r;
    GetWindowRect(window, &r);
    for (int y = r.top + 2; y < r.top + 40; y += 2)
        for (int x = r.right - 2; x > r.right - 120; x -= 2) {
            DWORD_PTR hit = 0;
            if (SendMessageTimeoutW(window, WM_NCHITTEST, 0, MAKELPARAM(x, y), SMTO_ABORTIFHUNG, 2000, &hit) &&
                hit == HTCLOSE) {
                *point = POINT{x - 4, y + 4};  // a little inside the box
                return true;
            }
        }
    return false;
}

struct Report {
    std::string text;
    void line(const std::string& key, const std::string& value) { text += key + "=" + value + "\n"; }
};

BOOL CALLBACK report_control(HWND control, LPARAM param) {
    Report* report = (Report*)param;
    RECT r;
    GetWindowRect(control, &r);
    std::wstring name = class_name(control);
    DWORD_PTR checked = 0;
    if (lstrcmpiW(name.c_str(), L"Button") == 0)
        SendMessageTimeoutW(control, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 2000, &checked);
    int id = GetDlgCtrlID(control);
    report->line("control", std::to_string(id) + "|" + utf8(name) + "|" + rect_text(r) + "|" +
                                std::to_string(IsWindowVisible(control) ? 1 : 0) + "|" +
                                std::to_string(IsWindowEnabled(control) ? 1 : 0) + "|" + std::to_string(checked) + "|" +
                                utf8(window_text(control)));
    if (lstrcmpiW(name.c_str(), L"ListBox") != 0 || !IsWindowVisible(control)) return TRUE;
    DWORD_PTR count = 0, caret = 0;
    SendMessageTimeoutW(control, LB_GETCOUNT, 0, 0, SMTO_ABORTIFHUNG, 2000, &count);
    SendMessageTimeoutW(control, LB_GETCARETINDEX, 0, 0, SMTO_ABORTIFHUNG, 2000, &caret);
    report->line("caret", std::to_string(id) + "|" + std::to_string((LONG_PTR)caret));
    for (DWORD_PTR i = 0; i < count && i < 10; ++i) {
        RECT item = {};  // the system carries the rectangle across processes
        SendMessageW(control, LB_GETITEMRECT, i, (LPARAM)&item);
        MapWindowPoints(control, nullptr, (POINT*)&item, 2);
        DWORD_PTR selected = 0;
        SendMessageTimeoutW(control, LB_GETSEL, i, 0, SMTO_ABORTIFHUNG, 2000, &selected);
        report->line("item", std::to_string(id) + "|" + std::to_string(i) + "|" + rect_text(item) + "|" +
                                 std::to_string((LONG_PTR)selected));
    }
    return TRUE;
}

std::string describe_top_window(HWND window) {
    Report report;
    char handle[32];
    snprintf(handle, sizeof handle, "0x%llx", (unsigned long long)(ULONG_PTR)window);
    report.line("window", handle);
    DWORD pid = 0;
    DWORD thread = GetWindowThreadProcessId(window, &pid);
    report.line("pid", std::to_string(pid));
    // What input would meet: for a failure message when a click seems lost.
    GUITHREADINFO input = {};
    input.cbSize = sizeof input;
    if (GetGUIThreadInfo(thread, &input))
        report.line("input", std::string("enabled=") + (IsWindowEnabled(window) ? "1" : "0") +
                                 " foreground=" + (GetForegroundWindow() == window ? "1" : "0") +
                                 " movesize=" + ((input.flags & GUI_INMOVESIZE) ? "1" : "0") +
                                 " menu=" + ((input.flags & GUI_INMENUMODE) ? "1" : "0") +
                                 " capture=" + (input.hwndCapture ? "1" : "0"));
    report.line("title", utf8(window_text(window)));
    RECT r, client;
    GetWindowRect(window, &r);
    GetClientRect(window, &client);
    report.line("rect", rect_text(r));
    report.line("client", std::to_string(client.right) + "," + std::to_string(client.bottom));
    report.line("zoomed", IsZoomed(window) ? "1" : "0");
    report.line("iconic", IsIconic(window) ? "1" : "0");
    POINT close;
    if (close_box_point(window, &close)) report.line("close", std::to_string(close.x) + "," + std::to_string(close.y));
    EnumChildWindows(window, report_control, (LPARAM)&report);
    report.line("done", "1");
    return report.text;
}

std::string probe(const Options& o) {
    WindowQuery query;
    query.className = L"Dorvex_main_class";
    query.pid = o.pid;
    ULONGLONG deadline = GetTickCount64() + o.timeout;
    HWND window = wait_for_window(query, o.timeout);
    if (!window) return "timeout=1\n";
    if (o.drawn) {
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, pid);
        if (process) {
            WaitForInputIdle(process, o.timeout);
            CloseHandle(process);
        }
        while (!nothing_to_paint(window)) {
            if (GetTickCount64() >= deadline) return "timeout=1\n";
            Sleep(20);
        }
    }
    if (o.dialog) {
        ULONGLONG now = GetTickCount64();
        window = now < deadline ? wait_for_window(dialog_query(L"", window), (DWORD)(deadline - now)) : nullptr;
        if (!window) return "timeout=1\n";
    }
    return describe_top_window(window);
}

bool parse(int argc, wchar_t** argv, Options* o) {
    for (int i = 1; i < argc; ++i) {
        const wchar_t* a = argv[i];
        bool more = i + 1 < argc;
        if (!wcscmp(a, L"--out") && more) {
            o->out = argv[++i];
        } else if (!wcscmp(a, L"--pid") && more) {
            o->pid = (DWORD)_wtoi(argv[++i]);
        } else if (!wcscmp(a, L"--timeout") && more) {
            o->timeout = (DWORD)_wtoi(argv[++i]);
        } else if (!wcscmp(a, L"--drawn")) {
            o->drawn = true;
        } else if (!wcscmp(a, L"--dialog")) {
            o->dialog = true;
        } else {
            return false;
        }
    }
    return o->out != nullptr;
}

}  // namespace

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    Options o;
    if (!argv || !parse(argc, argv, &o)) {
        fprintf(stderr, "usage: uiprobe --out FILE [--pid N] [--drawn] [--dialog] [--timeout MS]\n");
        return 2;
    }
    std::string report = probe(o);
    // Written whole and then renamed, so a reader never sees half a report.
    std::wstring partial = std::wstring(o.out) + L".part";
    HANDLE file = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    DWORD written = 0;
    WriteFile(file, report.data(), (DWORD)report.size(), &written, nullptr);
    CloseHandle(file);
    return MoveFileExW(partial.c_str(), o.out, MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
