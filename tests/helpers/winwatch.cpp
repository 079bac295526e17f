// Window watcher for the end-to-end tests.
//
//   winwatch wait [--class NAME] [--title TEXT] [--pid N] [--press CAPTION | --close] --timeout MS
//     Waits for a visible top-level window matching every given filter, prints
//     what it shows (title, controls, the message text of a message box),
//     optionally presses a button or closes it. Exit 0 when found (and the
//     action done), 1 on timeout, 2 on bad usage, 3 when the button is missing.
//
//   winwatch host --class NAME [--title TEXT] [--minimized] [--until-restored] --timeout MS
//     Registers the class and opens a window of it, then keeps it alive and
//     reports when it is restored and when it becomes the foreground window.
//     Ends when the window is closed (exit 0), with --until-restored as soon as
//     it is restored and in front (exit 0), otherwise at the timeout (exit 1).
//
// Output is one "key=value" line per fact, UTF-8; backslashes and line breaks
// in texts are written as \\ and \n.
#include <windows.h>
#include <shellapi.h>
#include <stdio.h>
#include <string.h>
#include <wchar.h>
#include <string>

namespace {

struct Options {
    const wchar_t* mode = nullptr;
    const wchar_t* className = nullptr;
    const wchar_t* title = nullptr;
    const wchar_t* press = nullptr;
    DWORD pid = 0;
    bool close = false;
    bool minimized = false;
    bool untilRestored = false;
    bool hasTimeout = false;
    DWORD timeout = 0;
};

std::string escaped_utf8(const wchar_t* text) {
    std::string out;
    int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return out;
    std::string raw(n - 1, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, &raw[0], n, nullptr, nullptr);
    for (char c : raw) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c != '\r')
            out += c;
    }
    return out;
}

void print_fact(const char* key, const wchar_t* value) {
    printf("%s=%s\n", key, escaped_utf8(value).c_str());
    fflush(stdout);
}

void print_number(const char* key, unsigned long long value) {
    printf("%s=%llu\n", key, value);
    fflush(stdout);
}

void print_handle(HWND window) {
    printf("window=0x%llx\n", (unsigned long long)(ULONG_PTR)window);
    fflush(stdout);
}

bool same_caption(const wchar_t* caption, const wchar_t* wanted) {
    // Mnemonic markers do not count: "&OK" is "OK".
    std::wstring plain;
    for (const wchar_t* c = caption; *c; c++)
        if (*c != L'&') plain += *c;
    return lstrcmpiW(plain.c_str(), wanted) == 0;
}

struct Search {
    const Options* options;
    HWND found;
};

BOOL CALLBACK match_window(HWND window, LPARAM param) {
    Search* search = (Search*)param;
    const Options* o = search->options;
    if (!IsWindowVisible(window)) return TRUE;
    if (o->pid) {
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        if (pid != o->pid) return TRUE;
    }
    wchar_t text[512];
    if (o->className) {
        if (!GetClassNameW(window, text, 512) || lstrcmpiW(text, o->className) != 0) return TRUE;
    }
    if (o->title) {
        GetWindowTextW(window, text, 512);
        if (wcscmp(text, o->title) != 0) return TRUE;
    }
    search->found = window;
    return FALSE;
}

struct Controls {
    HWND button;  // the button to press, if asked for
    const wchar_t* press;
    bool messageShown;
};

BOOL CALLBACK report_control(HWND control, LPARAM param) {
    Controls* controls = (Controls*)param;
    wchar_t className[64], text[1024];
    GetClassNameW(control, className, 64);
    GetWindowTextW(control, text, 1024);
    std::wstring line = className;
    line += L"|" + std::to_wstring(GetDlgCtrlID(control)) + L"|" + text;
    print_fact("control", line.c_str());
    if (lstrcmpiW(className, L"Static") == 0 && text[0] && !controls->messageShown) {
        print_fact("message", text);  // a message box's text is its first Static with text
        controls->messageShown = true;
    }
    if (controls->press && !controls->button && lstrcmpiW(className, L"Button") == 0 &&
        same_caption(text, controls->press))
        controls->button = control;
    return TRUE;
}

// Waits up to the deadline for the window to go away.
bool wait_until_gone(HWND window, ULONGLONG deadline) {
    while (IsWindow(window)) {
        if (GetTickCount64() >= deadline) return false;
        Sleep(20);
    }
    return true;
}

int run_wait(const Options& o) {
    ULONGLONG deadline = GetTickCount64() + o.timeout;
    Search search = {&o, nullptr};
    for (;;) {
        EnumWindows(match_window, (LPARAM)&search);
        if (search.found) break;
        if (GetTickCount64() >= deadline) {
            printf("timeout=1\n");
            return 1;
        }
        Sleep(25);
    }
    HWND window = search.found;
    Sleep(150);  // let a window that just appeared create its controls
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    wchar_t text[1024];
    print_handle(window);
    print_number("pid", pid);
    GetClassNameW(window, text, 1024);
    print_fact("class", text);
    GetWindowTextW(window, text, 1024);
    print_fact("title", text);
    print_number("iconic", IsIconic(window) ? 1 : 0);
    print_number("foreground", GetForegroundWindow() == window ? 1 : 0);
    Controls controls = {nullptr, o.press, false};
    EnumChildWindows(window, report_control, (LPARAM)&controls);

    if (o.press) {
        if (!controls.button) {
            printf("pressed=0\n");
            return 3;
        }
        PostMessageW(window, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(controls.button), BN_CLICKED),
                     (LPARAM)controls.button);
        print_fact("pressed", o.press);
    } else if (o.close) {
        PostMessageW(window, WM_CLOSE, 0, 0);
        printf("closing=1\n");
    }
    if (o.press || o.close) {
        bool gone = wait_until_gone(window, deadline > GetTickCount64() + 2000 ? deadline : GetTickCount64() + 2000);
        print_number("closed", gone ? 1 : 0);
    }
    fflush(stdout);
    return 0;
}

// State of the host window, watched on a timer.
struct HostState {
    const Options* options;
    ULONGLONG deadline;
    bool wasIconic;
    bool restored;
    bool foreground;
    bool timedOut;
};
HostState host;

void check_host_window(HWND window) {
    if (IsIconic(window)) {
        host.wasIconic = true;
    } else if (host.wasIconic && !host.restored) {
        host.restored = true;
        printf("event=restored\n");
    }
    // Only a foreground state reached after the window was restored counts.
    if (host.restored && !host.foreground && GetForegroundWindow() == window) {
        host.foreground = true;
        printf("event=foreground\n");
    }
    fflush(stdout);
    if (host.options->untilRestored && host.restored && host.foreground) {
        DestroyWindow(window);
    } else if (GetTickCount64() >= host.deadline) {
        host.timedOut = true;
        DestroyWindow(window);
    }
}

LRESULT CALLBACK host_procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_TIMER: check_host_window(window); return 0;
        case WM_DESTROY: PostQuitMessage(0); return 0;
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

int run_host(const Options& o) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = host_procedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = o.className;
    windowClass.hCursor = LoadCursorW(nullptr, (LPCWSTR)IDC_ARROW);
    windowClass.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    if (!RegisterClassW(&windowClass)) {
        printf("error=register\n");
        return 2;
    }
    host = HostState{&o, GetTickCount64() + o.timeout, false, false, false, false};
    HWND window = CreateWindowExW(0, o.className, o.title ? o.title : L"winwatch host", WS_OVERLAPPEDWINDOW, 100, 100,
                                  320, 200, nullptr, nullptr, instance, nullptr);
    if (!window) {
        printf("error=create\n");
        return 2;
    }
    ShowWindow(window, o.minimized ? SW_SHOWMINNOACTIVE : SW_SHOWNOACTIVATE);
    host.wasIconic = IsIconic(window) != 0;
    print_handle(window);
    print_number("iconic", host.wasIconic ? 1 : 0);
    printf("ready=1\n");
    fflush(stdout);
    SetTimer(window, 1, 25, nullptr);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    print_number("restored", host.restored ? 1 : 0);
    print_number("foreground", host.foreground ? 1 : 0);
    if (host.timedOut) printf("timeout=1\n");
    fflush(stdout);
    return host.timedOut ? 1 : 0;
}

bool parse(int argc, wchar_t** argv, Options* o) {
    if (argc < 2) return false;
    o->mode = argv[1];
    for (int i = 2; i < argc; i++) {
        const wchar_t* a = argv[i];
        const wchar_t* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!wcscmp(a, L"--close"))
            o->close = true;
        else if (!wcscmp(a, L"--minimized"))
            o->minimized = true;
        else if (!wcscmp(a, L"--until-restored"))
            o->untilRestored = true;
        else if (!value)
            return false;
        else {
            i++;
            if (!wcscmp(a, L"--class"))
                o->className = value;
            else if (!wcscmp(a, L"--title"))
                o->title = value;
            else if (!wcscmp(a, L"--press"))
                o->press = value;
            else if (!wcscmp(a, L"--pid"))
                o->pid = wcstoul(value, nullptr, 10);
            else if (!wcscmp(a, L"--timeout")) {
                o->timeout = wcstoul(value, nullptr, 10);
                o->hasTimeout = true;
            } else
                return false;
        }
    }
    // Every wait ends: the timeout is never optional.
    if (!o->hasTimeout) return false;
    if (!wcscmp(o->mode, L"wait")) return (o->className || o->title || o->pid) && !(o->press && o->close);
    if (!wcscmp(o->mode, L"host")) return o->className != nullptr;
    return false;
}

}  // namespace

int main() {
    // The wide command line, whatever the runtime's entry point.
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    Options options;
    if (!parse(argc, argv, &options)) {
        fprintf(
            stderr,
            "usage: winwatch wait [--class NAME] [--title TEXT] [--pid N] [--press CAPTION | --close] --timeout MS\n"
            "       winwatch host --class NAME [--title TEXT] [--minimized] [--until-restored] --timeout MS\n");
        return 2;
    }
    return !wcscmp(options.mode, L"wait") ? run_wait(options) : run_host(options);
}
