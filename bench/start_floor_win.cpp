// The floor of the interactive start benchmark (start_win.exe): a program of
// the same build and common-controls version as Dorvex.exe that makes the
// main window with the same child windows (classes, styles, extended styles,
// ids, positions, texts and the tab control's items, read from a running
// Dorvex by the benchmark) and nothing else, shows it and paints it. Classes
// of Dorvex's own are registered with the default window procedure and the
// button-face background. Run by start_win.exe: start_floor_win.exe tree.txt
//
// The tree file: one window a line, the main window first, each after its
// parent: "window parent id style exStyle x y width height class\ttext",
// parent -1 for the main window, whose position is on the screen (the others'
// in their parent's client area); "tab window text" lines add a tab item.
#include <windows.h>
#include <commctrl.h>
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>
#include <vector>

static LRESULT CALLBACK floor_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY && !GetParent(window)) PostQuitMessage(0);
    return DefWindowProcW(window, message, wParam, lParam);
}

// A class the system does not know is one of Dorvex's own.
static void register_if_unknown(HINSTANCE instance, const wchar_t* name) {
    WNDCLASSEXW c = {sizeof c};
    if (GetClassInfoExW(nullptr, name, &c) || GetClassInfoExW(instance, name, &c)) return;
    c = WNDCLASSEXW{sizeof c};
    c.style = CS_HREDRAW | CS_VREDRAW;
    c.lpfnWndProc = floor_proc;
    c.hInstance = instance;
    c.hCursor = LoadCursorW(nullptr, (LPCWSTR)IDC_ARROW);
    c.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    c.lpszClassName = name;
    RegisterClassExW(&c);
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int showCommand) {
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_TREEVIEW_CLASSES | ICC_TAB_CLASSES | ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&controls);
    wchar_t* path = commandLine;  // the tree file's path, maybe in quotes
    if (*path == L'"') {
        ++path;
        path[wcscspn(path, L"\"")] = 0;
    }
    FILE* tree = _wfopen(path, L"rt, ccs=UTF-8");
    if (!tree) return 1;
    std::vector<HWND> windows;
    wchar_t line[1024];
    while (fgetws(line, 1024, tree)) {
        line[wcscspn(line, L"\r\n")] = 0;
        int window, parent, id, x, y, width, height, used = 0;
        unsigned long style, exStyle;
        if (swscanf(line, L"tab %d %n", &window, &used) == 1 && used > 0) {
            if (window < 0 || window >= (int)windows.size()) continue;
            TCITEMW item = {};
            item.mask = TCIF_TEXT;
            item.pszText = line + used;
            SendMessageW(windows[window], TCM_INSERTITEMW, SendMessageW(windows[window], TCM_GETITEMCOUNT, 0, 0),
                         (LPARAM)&item);
            continue;
        }
        if (swscanf(line, L"%d %d %d %lx %lx %d %d %d %d %n", &window, &parent, &id, &style, &exStyle, &x, &y, &width,
                    &height, &used) != 9 ||
            used == 0)
            continue;
        wchar_t* name = line + used;
        wchar_t* tab = wcschr(name, L'\t');
        const wchar_t* text = L"";
        if (tab) {
            *tab = 0;
            text = tab + 1;
        }
        register_if_unknown(instance, name);
        HWND owner = parent >= 0 && parent < (int)windows.size() ? windows[parent] : nullptr;
        // The main window is shown once its children are made.
        DWORD made = owner ? style : style & ~WS_VISIBLE;
        HWND created = CreateWindowExW(exStyle, name, text, made, x, y, width, height, owner,
                                       owner ? (HMENU)(INT_PTR)id : nullptr, instance, nullptr);
        windows.push_back(created);
    }
    fclose(tree);
    if (windows.empty() || !windows[0]) return 1;
    ShowWindow(windows[0], showCommand);
    UpdateWindow(windows[0]);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
