#include "app/command_line.h"

#include <windows.h>
#include <shellapi.h>
#include <shlwapi.h>

#include "base/app_state.h"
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
static ChangeOutcome scheduled_change(SettingsReader* reader, int argc, wchar_t** argv) {
    if (startupOncePerDay && !is_new_day(reader)) {
        close_settings_reader(reader);
        return CHANGE_DONE;
    }
    start_delay(argc, argv);
    int32_t step = read_int_slot(reader, slot::lastChangeImageCount, 1);
    int32_t counts[LIST_COUNT];
    for (int i = 0; i < LIST_COUNT; ++i) counts[i] = read_int_slot(reader, slot::listCounts + i, 0);
    close_settings_reader(reader);
    return run_scheduled_change(counts, step);
}

// "/d": redraw the current image with a new day's calendar. Records nothing,
// so every later "/d" of the same day redraws again; an image that can no
// longer be read leaves the wallpaper as it is.
static ChangeOutcome date_refresh(SettingsReader* reader, int argc, wchar_t** argv) {
    if (!is_new_day(reader)) {
        close_settings_reader(reader);
        return CHANGE_DONE;
    }
    start_delay(argc, argv);
    currentList = valid_list_number(currentList);
    int32_t count = read_int_slot(reader, slot::listCounts + currentList, 0);
    close_settings_reader(reader);
    int32_t position = imageLists[currentList].currentIndex;
    if (position < 0) return CHANGE_DONE;  // nothing was ever shown: nothing to redraw
    ChangeOutcome outcome = CHANGE_NOT_SHOWN;
    if (position < count && fill_monitor_paths_from_store(position, count))
        apply_wallpaper(sameImageAllMonitors, nullptr, &outcome);
    return outcome;
}

// The headless mode that arguments 1 and 2 ask for, or none: the
// interactive program. Only arguments 1 and 2 decide.
enum HeadlessMode { NOT_HEADLESS, SCHEDULED_CHANGE, DATE_REFRESH, ONE_IMAGE };

static HeadlessMode headless_mode(int argc, wchar_t** argv) {
    if (argc < 2) return NOT_HEADLESS;
    const wchar_t* mode = argv[1];
    if (mode[0] == L'/') return mode[1] == L's' ? SCHEDULED_CHANGE : mode[1] == L'd' ? DATE_REFRESH : NOT_HEADLESS;
    return mode[0] && PathFileExistsW(mode) ? ONE_IMAGE : NOT_HEADLESS;
}

static ChangeOutcome run_mode(HeadlessMode mode, SettingsReader* reader, int argc, wchar_t** argv) {
    if (mode == SCHEDULED_CHANGE) return scheduled_change(reader, argc, argv);
    if (mode == DATE_REFRESH) return date_refresh(reader, argc, argv);
    // One image on every monitor; the lists and the change record stay as they are.
    close_settings_reader(reader);
    assign(&monitorImagePaths[0], argv[1]);
    ChangeOutcome outcome;
    apply_wallpaper(true, nullptr, &outcome);
    return outcome;
}

// The process's own arguments; argv is null when they cannot be had.
struct Arguments {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    ~Arguments() { LocalFree(argv); }
};

static HeadlessMode requested_mode() {
    Arguments arguments;
    return arguments.argv ? headless_mode(arguments.argc, arguments.argv) : NOT_HEADLESS;
}

bool wants_headless_change() { return requested_mode() != NOT_HEADLESS; }

bool wants_unattended_change() {
    HeadlessMode mode = requested_mode();
    return mode == SCHEDULED_CHANGE || mode == DATE_REFRESH;
}

// The store's temporary file left by a run ended in the middle of a save. No
// other run saves meanwhile: headless changes hold the change lock, and one
// beside the interactive program has handed over to it.
static void remove_store_leftover() {
    WideString temp = {};
    assign_copy(&temp, &settingsPath);
    append_text(&temp, L".tmp");
    DeleteFileW(text_of(&temp));  // never a folder
    free_wide_string(&temp);
}

bool run_command_line(SettingsReader* reader, int* exitCode) {
    Arguments arguments;
    HeadlessMode mode = arguments.argv ? headless_mode(arguments.argc, arguments.argv) : NOT_HEADLESS;
    if (mode == NOT_HEADLESS) return false;
    remove_store_leftover();
    *exitCode = run_mode(mode, reader, arguments.argc, arguments.argv);
    return true;
}

// One name for every Dorvex of the session: the store and save_wp.bmp are
// the user's, whichever shortcut started the run.
static const wchar_t CHANGE_MUTEX_NAME[] = L"Local\\Dorvex_wallpaper_change";

bool take_change_lock(ChangeLock* lock, DWORD timeoutMs) {
    lock->mutex = CreateMutexW(nullptr, FALSE, CHANGE_MUTEX_NAME);
    if (!lock->mutex) return false;
    // An abandoned lock (a run killed during its change) passes to the next one.
    DWORD waited = WaitForSingleObject(lock->mutex, timeoutMs);
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
        lock->held = true;
        return true;
    }
    CloseHandle(lock->mutex);
    lock->mutex = nullptr;
    return false;
}

ChangeLock::~ChangeLock() {
    if (held) ReleaseMutex(mutex);
    if (mutex) CloseHandle(mutex);
}
