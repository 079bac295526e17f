// The headless start of Dorvex.exe: "/s /z" on a list of one 1920 x 1080
// JPEG, from creating the process to its end, against a bare Win32 program
// that starts and exits (bare_exit_win.exe) and against the change itself:
// made by a program that does nothing else (change_only_win.exe: the
// libraries the change needs, none of Dorvex's start-up), and made in this
// process again and again. Rounds alternate them. Meant for the package's
// Dorvex.exe (its folder is the argument), run under Wine:
// wine-run bin/headless_start_win.exe PACKAGE_FOLDER [rounds]
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <vector>

#include "support/jpeg_test_support.h"
#include "base/app_state.h"
#include "base/monitors.h"
#include "base/settings_store.h"
#include "support/temp_folder.h"
#include "scheduled_change_win.h"
#include "timing_win.h"

static const int WIDTH = 1920, HEIGHT = 1080;

static std::wstring own_folder() {
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, n < MAX_PATH ? n : 0);
    return folder.substr(0, folder.find_last_of(L'\\'));
}

// Milliseconds from CreateProcess to the end of the process; negative when it
// could not be started or did not end within a minute.
static double time_process(const std::wstring& program, const std::wstring& arguments, const std::wstring& folder) {
    std::wstring line = L"\"" + program + L"\" " + arguments;
    std::vector<wchar_t> buffer(line.begin(), line.end());
    buffer.push_back(0);
    STARTUPINFOW startup = {sizeof startup};
    PROCESS_INFORMATION info = {};
    double start = now_ms();
    if (!CreateProcessW(program.c_str(), buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                        &info))
        return -1;
    DWORD waited = WaitForSingleObject(info.hProcess, 60000);
    double elapsed = now_ms() - start;
    if (waited != WAIT_OBJECT_0) TerminateProcess(info.hProcess, 1);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return waited == WAIT_OBJECT_0 ? elapsed : -1;
}

static double time_change_in_process() {
    double start = now_ms();
    make_scheduled_change(open_settings_reader());
    return now_ms() - start;
}

struct Series {
    std::vector<double> ms;
    void print(const char* name) const {
        std::vector<double> v = ms;
        std::sort(v.begin(), v.end());
        printf("%-34s %8.1f %8.1f %8.1f\n", name, v.front(), median(v), v.back());
    }
};

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 2) {
        fprintf(stderr, "usage: headless_start_win PACKAGE_FOLDER [rounds]\n");
        return 1;
    }
    int rounds = argc > 2 ? std::max(1, _wtoi(argv[2])) : 15;
    std::wstring package = argv[1];
    TempFolder temp;
    const std::wstring& folder = temp.path;
    for (const wchar_t* name : {L"Dorvex.exe", L"English.dll"})
        if (!CopyFileW((package + L"\\" + name).c_str(), temp.file(name).c_str(), FALSE)) {
            fprintf(stderr, "no %ls in %ls\n", name, package.c_str());
            return 1;
        }
    std::vector<uint8_t> jpeg =
        write_jpeg(photo_like_samples(WIDTH, HEIGHT, 3, 11), WIDTH, HEIGHT, JCS_RGB, 3, JpegWriteOptions{});
    std::wstring photo = temp.write(L"photo.jpg", jpeg);
    // One list of one image that stays the current list: every "/s" shows it again.
    std::vector<wchar_t> entry(photo.begin(), photo.end());
    entry.push_back(0);
    assign(&settingsPath, temp.file(L"Dorvex.ini").c_str());
    SettingsWriter writer = {};
    open_settings_writer(&writer);
    write_int_slot(&writer, slot::fixedList, 1);
    write_int_slot(&writer, slot::listCounts, 1);
    write_blob_slot(&writer, slot::listEntries, entry.data(), (uint32_t)(entry.size() * sizeof(wchar_t)));
    close_settings_writer(&writer);
    if (!writer.saved) {
        fprintf(stderr, "cannot write the store\n");
        return 1;
    }

    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    enumerate_monitors();
    std::wstring changeOnly = temp.file(L"change_only_win.exe");  // beside the store it uses
    if (!CopyFileW((own_folder() + L"\\change_only_win.exe").c_str(), changeOnly.c_str(), FALSE)) {
        fprintf(stderr, "no change_only_win.exe beside this program\n");
        return 1;
    }
    std::wstring bare = own_folder() + L"\\bare_exit_win.exe", dorvex = temp.file(L"Dorvex.exe");
    // One of each first: the file cache, the desktop's first wallpaper, the first change in a process.
    double coldChange = time_change_in_process();
    if (time_process(bare, L"", folder) < 0 || time_process(changeOnly, L"", folder) < 0 ||
        time_process(dorvex, L"/s /z", folder) < 0) {
        fprintf(stderr, "cannot run %ls, change_only_win.exe or Dorvex.exe\n", bare.c_str());
        return 1;
    }
    Series bareRuns, changeRuns, dorvexRuns, changes;
    for (int r = 0; r < rounds; ++r) {
        bareRuns.ms.push_back(time_process(bare, L"", folder));
        changeRuns.ms.push_back(time_process(changeOnly, L"", folder));
        dorvexRuns.ms.push_back(time_process(dorvex, L"/s /z", folder));
        changes.ms.push_back(time_change_in_process());
    }
    printf("%d rounds on a %d x %d desktop, %d monitor(s); ms      min   median      max\n", rounds, desktop_width,
           desktop_height, monitor_count);
    bareRuns.print("bare_exit_win, start to exit");
    changeRuns.print("change_only_win, start to exit");
    dorvexRuns.print("Dorvex.exe /s /z, start to exit");
    changes.print("the change in this process");
    printf("%-34s %8.1f\n", "the first change in this process", coldChange);
    // The change itself: what the change program takes beyond a bare start.
    double bareMs = median(bareRuns.ms), change = median(changeRuns.ms) - bareMs;
    double own = median(dorvexRuns.ms) - change;
    printf("Dorvex.exe less the change: %.1f ms = %.2f x the bare start (target at most 1.5)\n", own, own / bareMs);
    printf("(less the change made in process: %.2f x)\n", (median(dorvexRuns.ms) - median(changes.ms)) / bareMs);
    return 0;
}
