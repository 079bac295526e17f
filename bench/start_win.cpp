// The interactive start: from creating the Dorvex.exe process to the main
// window's first complete paint (the process waits for input and no window
// of it waits to be painted), with all eight lists holding 2,000 existing
// files each and the shown list's current entry a 1920 x 1080 photo to
// preview; the same with empty lists; and two floors: start_floor_win.exe
// making the same window tree as Dorvex with the lists (every child window
// with its class, styles, id, position and text, and the tabs, read from a
// running Dorvex before the rounds) and nothing else, and bare_window_win.exe
// opening one empty window the same way. Rounds alternate them all, so load
// drifting on a shared machine slows all alike. Each start is also timed to
// the first message the window answers (what comes after the paint and
// before the message loop delays that).
// Run under Wine: wine-run bin/start_win.exe [rounds] [folder]; a folder
// holding another build's Dorvex.exe adds it with both stores, alternated
// with the others, to compare builds under the same load.
#include <windows.h>
#include <commctrl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <vector>

#include "base/app_state.h"
#include "base/settings_format.h"
#include "base/settings_store.h"
#include "image/bmp_writer.h"
#include "support/e2e_support.h"
#include "support/temp_folder.h"
#include "support/window_report.h"
#include "timing_win.h"

enum { LISTS = 8, ENTRIES = 2000, SHOWN_ENTRY = 1234 };
static const DWORD TIMEOUT = 60000;

static bool write_photo(const std::wstring& path) {
    BmpWriter writer;
    bmp_writer_setup(&writer, 1920, 1080, 24, 2835, 2835);
    std::vector<uint8_t> pixels(writer.imageSize + 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (uint8_t)(i * 7 / 5);
    RGBQUAD palette[256] = {};
    return write_bmp_file(&writer, path.c_str(), palette, pixels.data());
}

// A portable program folder: Dorvex.exe, English.dll and a store whose lists
// hold files of photo-like names in folders of their own.
static bool make_app(const TempFolder& app, bool withLists, const std::wstring& otherBuild) {
    if (!e2e::make_app_folder(app, L"Dorvex.exe", true)) return false;
    if (!otherBuild.empty() &&
        !CopyFileW((otherBuild + L"\\Dorvex.exe").c_str(), app.file(L"Dorvex.exe").c_str(), FALSE))
        return false;
    const std::wstring& folder = app.path;
    assign(&settingsPath, app.file(L"Dorvex.ini").c_str());
    SettingsWriter writer = {};
    open_settings_writer(&writer);
    if (!writer.ready) return false;
    for (int list = 0; withLists && list < LISTS; ++list) {
        std::wstring pictures = folder + L"\\Pictures\\Holidays " + std::to_wstring(2010 + list);
        CreateDirectoryW((folder + L"\\Pictures").c_str(), nullptr);
        CreateDirectoryW(pictures.c_str(), nullptr);
        std::wstring entries;
        for (int k = 0; k < ENTRIES; ++k) {
            wchar_t name[64];
            swprintf(name, 64, L"\\IMG_%04d%02d%02d_%05d.bmp", 2010 + list, 1 + k % 12, 1 + k % 28, k);
            std::wstring path = pictures + name;
            bool written = list == 0 && k == SHOWN_ENTRY ? write_photo(path) : write_file(path, "");
            if (!written) return false;
            entries += path;
            entries.push_back(L'\0');
        }
        write_int_slot(&writer, slot::listCounts + list, ENTRIES);
        write_int_slot(&writer, slot::listPositions + list, SHOWN_ENTRY);
        write_blob_slot(&writer, slot::listEntries + list, entries.data(),
                        (uint32_t)(entries.size() * sizeof(wchar_t)));
    }
    close_settings_writer(&writer);
    return writer.saved;
}

struct StartTimes {
    double drawn = -1;     // ms from CreateProcess to the first complete paint, -1: none
    double answered = -1;  // ms to the answer to a message sent after it
};

// The window tree of a running Dorvex in the floor's file format (see
// start_floor_win.cpp): the main window and its descendants in creation
// order (first child first), each after its parent.
struct TreeWriter {
    FILE* file;
    HANDLE process;
    int count;
};

// A text on one line of the tree file.
static std::wstring one_line(std::wstring text) {
    for (wchar_t& c : text)
        if (c == L'\n' || c == L'\r' || c == L'\t') c = L' ';
    return text;
}

// The tab control's item texts, read through a buffer in its process.
static void write_tabs(TreeWriter* tree, HWND tabs, int index) {
    int count = (int)SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0);
    struct Remote {
        TCITEMW item;
        wchar_t text[128];
    };
    Remote* remote = (Remote*)VirtualAllocEx(tree->process, nullptr, sizeof(Remote), MEM_COMMIT, PAGE_READWRITE);
    if (!remote) return;
    for (int i = 0; i < count; ++i) {
        Remote local = {};
        local.item.mask = TCIF_TEXT;
        local.item.pszText = remote->text;
        local.item.cchTextMax = 128;
        SIZE_T moved = 0;
        WriteProcessMemory(tree->process, remote, &local, sizeof local, &moved);
        SendMessageW(tabs, TCM_GETITEMW, i, (LPARAM)&remote->item);
        ReadProcessMemory(tree->process, remote, &local, sizeof local, &moved);
        local.text[127] = 0;
        fwprintf(tree->file, L"tab %d %ls\n", index, one_line(local.text).c_str());
    }
    VirtualFreeEx(tree->process, remote, 0, MEM_RELEASE);
}

static void write_window(TreeWriter* tree, HWND window, int parent) {
    int index = tree->count++;
    std::wstring name = class_name(window);
    RECT r;
    GetWindowRect(window, &r);
    HWND parentWindow = GetParent(window);
    if (parent >= 0) MapWindowPoints(nullptr, parentWindow, (POINT*)&r, 2);
    fwprintf(tree->file, L"%d %d %d %lx %lx %ld %ld %ld %ld %ls\t%ls\n", index, parent,
             (int)GetWindowLongPtrW(window, GWLP_ID), (unsigned long)GetWindowLongW(window, GWL_STYLE),
             (unsigned long)GetWindowLongW(window, GWL_EXSTYLE), r.left, r.top, r.right - r.left, r.bottom - r.top,
             name.c_str(), one_line(window_text(window)).c_str());
    if (_wcsicmp(name.c_str(), WC_TABCONTROLW) == 0) write_tabs(tree, window, index);
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        write_window(tree, child, index);
}

static StartTimes time_start(const std::wstring& exe, const std::wstring& folder, const wchar_t* windowClass,
                             const std::wstring& treeOut = L"", const std::wstring& arguments = L"") {
    StartTimes times;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    std::wstring command = L"\"" + exe + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
    double start = now_ms();
    if (!CreateProcessW(exe.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                        &process))
        return times;
    WindowQuery query;
    query.className = windowClass;
    query.pid = process.dwProcessId;
    HWND window = nullptr;
    WaitForInputIdle(process.hProcess, TIMEOUT);
    while (now_ms() - start < TIMEOUT) {
        if (!window) window = find_window(query);
        if (window && nothing_to_paint(window)) {
            times.drawn = now_ms() - start;
            break;
        }
        Sleep(1);
    }
    DWORD_PTR result;
    if (times.drawn >= 0 && SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, TIMEOUT, &result))
        times.answered = now_ms() - start;
    // Answering, the start has made every window it makes.
    FILE* treeFile = times.answered >= 0 && !treeOut.empty() ? _wfopen(treeOut.c_str(), L"wt, ccs=UTF-8") : nullptr;
    if (treeFile) {
        TreeWriter tree = {treeFile, process.hProcess, 0};
        write_window(&tree, window, -1);
        fclose(treeFile);
        printf("Dorvex's window tree: %d windows\n", tree.count);
    }
    if (window) PostMessageW(window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process.hProcess, TIMEOUT) != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return times;
}

int main(int argc, char** argv) {
    int rounds = argc > 1 ? atoi(argv[1]) : 9;
    if (rounds < 1) rounds = 1;
    std::wstring otherBuild;
    if (argc > 2) {
        wchar_t path[MAX_PATH];
        MultiByteToWideChar(CP_ACP, 0, argv[2], -1, path, MAX_PATH);
        otherBuild = path;
    }
    TempFolder full, empty, otherFull, otherEmpty;
    if (!make_app(full, true, L"") || !make_app(empty, false, L"") ||
        (!otherBuild.empty() && (!make_app(otherFull, true, otherBuild) || !make_app(otherEmpty, false, otherBuild)))) {
        fprintf(stderr, "cannot make the program folders\n");
        return 1;
    }
    const std::wstring tree = full.file(L"tree.txt");
    if (time_start(full.file(L"Dorvex.exe"), full.path, L"Dorvex_main_class", tree).answered < 0) {
        fprintf(stderr, "cannot read Dorvex's window tree\n");
        return 1;
    }
    struct Case {
        const char* name;
        std::wstring exe, folder;
        const wchar_t* windowClass;
        std::wstring arguments;
        std::vector<double> drawn, answered;
    };
    std::vector<Case> cases = {
        {"window tree (floor)", e2e::output_folder() + L"\\start_floor_win.exe", empty.path, L"Dorvex_main_class",
         L"\"" + tree + L"\""},
        {"bare window", e2e::output_folder() + L"\\bare_window_win.exe", empty.path, L"Dorvex_bare_class"},
        {"Dorvex, 8 lists x 2000", full.file(L"Dorvex.exe"), full.path, L"Dorvex_main_class"},
        {"Dorvex, empty lists", empty.file(L"Dorvex.exe"), empty.path, L"Dorvex_main_class"},
    };
    if (!otherBuild.empty()) {
        cases.push_back(
            {"other, 8 lists x 2000", otherFull.file(L"Dorvex.exe"), otherFull.path, L"Dorvex_main_class", L""});
        cases.push_back(
            {"other, empty lists", otherEmpty.file(L"Dorvex.exe"), otherEmpty.path, L"Dorvex_main_class", L""});
    }
    for (Case& c : cases) time_start(c.exe, c.folder, c.windowClass, L"", c.arguments);  // warm-up: file cache, fonts
    for (int r = 0; r < rounds; ++r)
        for (Case& c : cases) {
            StartTimes t = time_start(c.exe, c.folder, c.windowClass, L"", c.arguments);
            if (t.drawn < 0 || t.answered < 0) {
                fprintf(stderr, "%s: no complete paint or no answer within the time limit\n", c.name);
                return 1;
            }
            c.drawn.push_back(t.drawn);
            c.answered.push_back(t.answered);
        }
    printf("interactive start to the first complete paint, and to the first answer, median of %d\n", rounds);
    // Beside the ratio of the medians, the median of the rounds' own ratios:
    // each round's starts share the load of their moment.
    double floor = median(cases[0].drawn);
    for (Case& c : cases) {
        std::vector<double> ratios;
        for (int r = 0; r < rounds; ++r) ratios.push_back(c.drawn[r] / cases[0].drawn[r]);
        printf("%-26s %8.1f ms  %5.2f x floor (rounds: %5.2f)   answers at %8.1f ms\n", c.name, median(c.drawn),
               median(c.drawn) / floor, median(ratios), median(c.answered));
    }
    return 0;
}
