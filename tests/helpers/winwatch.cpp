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
#include "support/window_report.h"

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

void print_fact(const char* key, const wchar_t* value) {
    fputs(key_value_line(key, value).c_str(), stdout);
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

int run_wait(const Options& o) {
    ULONGLONG deadline = GetTickCount64() + o.timeout;
    WindowQuery query;
    if (o.className) query.className = o.className;
    if (o.title) query.title = o.title;
    query.pid = o.pid;
    HWND window = wait_for_window(query, o.timeout);
    if (!window) {
        printf("timeout=1\n");
        return 1;
    }
    Sleep(150);  // let a window that just appeared create its controls
    WindowReport report = read_window(window);
    fputs(describe(report).c_str(), stdout);
    print_number("iconic", IsIconic(window) ? 1 : 0);
    print_number("foreground", GetForegroundWindow() == window ? 1 : 0);

    if (o.press) {
        const ControlReport* button = report.button(o.press);
        if (!button) {
            printf("pressed=0\n");
            return 3;
        }
        // Posted: the answer must not wait for the watched program.
        PostMessageW(GetParent(button->window), WM_COMMAND, MAKEWPARAM(button->id, BN_CLICKED), (LPARAM)button->window);
        print_fact("pressed", o.press);
    } else if (o.close) {
        PostMessageW(window, WM_CLOSE, 0, 0);
        printf("closing=1\n");
    }
    if (o.press || o.close) {
        ULONGLONG now = GetTickCount64();
        bool gone = wait_until_gone(window, (DWORD)(deadline > now + 2000 ? deadline - now : 2000));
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
