#include "app/command_line.h"

#include <windows.h>
#include <shellapi.h>
#include <shlwapi.h>

#include "base/monitors.h"
#include "base/settings.h"
#include "base/settings_store.h"
#include "wallpaper/apply_wallpaper.h"
#include "base/image_lists.h"
#include "wallpaper/selection.h"

// The switches wait startDelay seconds unless argument 2 begins with "/z".
static void start_delay(int argc, wchar_t** argv) {
    if (argc > 2 && argv[2][0] == L'/' && argv[2][1] == L'z') return;
    if (startDelay <= 0) return;
    uint64_t ms = (uint64_t)startDelay * 1000;
    Sleep(ms < INFINITE ? (DWORD)ms : INFINITE - 1);
}

// "/s": move on to the next image (at most once a day with startupOncePerDay).
static void scheduled_change(SettingsReader* reader, int argc, wchar_t** argv) {
    if (startupOncePerDay && !is_new_day(reader)) {
        close_settings_reader(reader);
        return;
    }
    start_delay(argc, argv);
    int32_t step = read_int_slot(reader, slot::lastChangeImageCount, 1);
    int32_t counts[LIST_COUNT];
    for (int i = 0; i < LIST_COUNT; ++i) counts[i] = read_int_slot(reader, slot::listCounts + i, 0);
    close_settings_reader(reader);
    run_scheduled_change(counts, step);
}

// "/d": redraw the current image with a new day's calendar. Records nothing,
// so every later "/d" of the same day redraws again.
static void date_refresh(SettingsReader* reader, int argc, wchar_t** argv) {
    if (!is_new_day(reader)) {
        close_settings_reader(reader);
        return;
    }
    start_delay(argc, argv);
    currentList = valid_list_number(currentList);
    int32_t count = read_int_slot(reader, slot::listCounts + currentList, 0);
    close_settings_reader(reader);
    int32_t position = imageLists[currentList].currentIndex;
    if (position >= 0 && position < count && fill_monitor_paths_from_store(position, count))
        apply_wallpaper(sameImageAllMonitors);
}

// Decides by arguments 1 and 2 only; true when the start was handled headless.
static bool run_mode(SettingsReader* reader, int argc, wchar_t** argv) {
    const wchar_t* mode = argv[1];
    if (mode[0] == L'/') {
        if (mode[1] == L's') {
            scheduled_change(reader, argc, argv);
            return true;
        }
        if (mode[1] == L'd') {
            date_refresh(reader, argc, argv);
            return true;
        }
        return false;
    }
    if (!mode[0] || !PathFileExistsW(mode)) return false;
    // One image on every monitor; the lists and the change record stay as they are.
    assign(&monitorImagePaths[0], mode);
    apply_wallpaper(true);
    close_settings_reader(reader);
    return true;
}

bool run_command_line(SettingsReader* reader) {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv) return false;
    bool handled = argc > 1 && run_mode(reader, argc, argv);
    LocalFree(argv);
    return handled;
}
