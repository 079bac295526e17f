// The program's entry and exit: process-wide resources, the checks that decide
// whether Dorvex may run, the settings location, the language module, the
// single-instance handover, then the headless modes or the interactive start.
#include "app/startup.h"
#include "base/paths.h"
#include "base/app_state.h"
#include "app/command_line.h"
#include "app/interactive.h"
#include "base/heap.h"
#include "base/language.h"
#include "base/monitors.h"
#include "base/schedule_check.h"
#include "app/os_version.h"
#include "wallpaper/apply_wallpaper.h"
#include "base/settings.h"
#include "base/settings_store.h"
#include "ui/common/help.h"
#include "ui/common/product.h"
#include "ui/folder_tree/folder_tree.h"
#include "ui/folder_tree/folder_tree_worker.h"
#include "ui/main_window/main_window.h"
#include <objbase.h>
#include <shlobj.h>

// The only texts the executable carries itself: without a language module
// there is nothing else to show them with.
static const wchar_t ERROR_CANNOT_RUN[] = L"Failed to execute file.";    // error A
static const wchar_t ERROR_NO_LANGUAGE[] = L"Language file not found.";  // error B

static void show_startup_error(const wchar_t* text) {
    MessageBoxW(nullptr, text, L"Error", MB_ICONERROR | MB_SETFOREGROUND);
}

static bool is_directory(const wchar_t* path) {
    DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

static bool is_file(const wchar_t* path) {
    DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool locate_settings() {
    module_path(&settingsPath);
    strip_extension(&settingsPath);
    // The program runs only under its own name, whatever the case of the letters.
    const wchar_t* path = text_of(&settingsPath);
    const wchar_t* name = wcsrchr(path, L'\\');
    if (!equals_ascii_nocase(name ? name + 1 : path, PRODUCT_NAME)) return false;
    strip_file_name(&settingsPath);
    SetCurrentDirectoryW(text_of(&settingsPath));

    static const wchar_t STORE_NAME[] = L"Dorvex.ini";
    path_append(&settingsPath, STORE_NAME, 10);
    // A store beside the executable keeps everything in that folder.
    if (is_file(text_of(&settingsPath))) return true;

    // Without an application-data folder the path stays empty, and the
    // product's folder lands in the current directory, the executable's folder.
    special_folder(&settingsPath, CSIDL_APPDATA);
    path_append(&settingsPath, PRODUCT_NAME, (sizeof PRODUCT_NAME / sizeof *PRODUCT_NAME) - 1);
    if (!is_directory(text_of(&settingsPath)) && !CreateDirectoryW(text_of(&settingsPath), nullptr)) return false;
    path_append(&settingsPath, STORE_NAME, 10);
    return true;
}

// A window of the main class means an interactive instance runs already: it
// is brought to the front instead of starting a second one. A "/s" or "/d"
// beside it changes nothing (the program owns the store until it closes) and
// leaves it where it is: the Task Scheduler starts one every few minutes.
static bool hand_over_to_running_instance() {
    HWND running = FindWindowW(MAIN_WINDOW_CLASS, nullptr);
    if (!running) return false;
    if (wants_unattended_change()) return true;
    if (IsIconic(running)) ShowWindowAsync(running, SW_RESTORE);
    SetForegroundWindow(running);
    return true;
}

static bool is_starter_edition() { return osClass == 3 && GetSystemMetrics(SM_STARTER) != 0; }

bool start_instance(int showCommand, int* exitCode) {
    if (osClass == 0 || is_starter_edition() || !locate_settings()) {
        show_startup_error(ERROR_CANNOT_RUN);
        return false;
    }
    // A headless change holds the change lock from its reading of the store to
    // its record; a run that waits in vain changes nothing.
    ChangeLock lock;
    if (wants_headless_change() && !take_change_lock(&lock)) {
        *exitCode = CHANGE_BUSY;
        return false;
    }
    // A missing or unreadable store is a first start: the reader then holds
    // nothing and every setting keeps its default.
    SettingsReader* reader = open_settings_reader();
    if (!reader) {
        show_startup_error(ERROR_CANNOT_RUN);
        return false;
    }
    read_string_slot(reader, slot::languageModule, &languageModule);
    if (!load_language_module(&languageModule)) {
        close_settings_reader(reader);
        show_startup_error(ERROR_NO_LANGUAGE);
        return false;
    }
    if (hand_over_to_running_instance()) {
        close_settings_reader(reader);
        free_language_module();
        return false;
    }

    enumerate_monitors();
    load_settings(reader);
    if (run_command_line(reader, exitCode)) {  // headless: the reader is closed there
        free_language_module();
        return false;
    }
    start_interactive(reader, showCommand);
    return true;
}

int run_message_loop(MessageSource getMessage) {
    MSG message = {};
    BOOL got;
    while ((got = getMessage(&message, nullptr, 0, 0)) > 0) {
        if (take_main_window_message(&message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // On a failure (-1) message still holds the last message dispatched.
    return got == 0 ? (int)(uint32_t)message.wParam : 0;
}

// Libraries loaded by name are looked for in the executable's folder and the
// system folder only, never in the current folder or along PATH; where the
// system lacks the call, its standard search stays.
static void restrict_library_search() {
    typedef BOOL(WINAPI * SetDirectories)(DWORD);
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    SetDirectories set = kernel ? (SetDirectories)(void*)GetProcAddress(kernel, "SetDefaultDllDirectories") : nullptr;
    if (set) set(LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
}

int dorvex_main(HINSTANCE instance, int showCommand) {
    restrict_library_search();
    if (!create_private_heap()) return 0;
    moduleInstance = instance;
    osClass = current_os_class();
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (!start_folder_tree()) return 0;

    int exitCode = 0;
    if (start_instance(showCommand, &exitCode)) {
        exitCode = run_message_loop();
        finish_schedule_check();
        free_language_module();
    }
    stop_help_engine();
    stop_folder_tree();

    destroy_private_heap();
    CoUninitialize();
    if (uiFont) DeleteObject(uiFont);
    return exitCode;
}
