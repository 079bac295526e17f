#include "ui/common/help.h"
#include "base/paths.h"
#include "ui/common/product.h"
#include "ui/common/shell_open.h"

typedef HWND(WINAPI* HtmlHelpEntry)(HWND, LPCWSTR, UINT, DWORD_PTR);

static HMODULE helpModule;
static HtmlHelpEntry helpEntry;
static bool helpUnavailable;
static bool helpStarted;
static DWORD_PTR helpCookie;

enum { HTML_HELP_W_ORDINAL = 15, MODULE_PATH_BYTES = 260 };

// The module COM has registered for the HTML Help control, as an ANSI path.
static bool registered_help_module(char path[MODULE_PATH_BYTES]) {
    HKEY key;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLSID\\{ADB880A6-D8FF-11CF-9377-00AA003B7A11}\\InprocServer32", 0, KEY_READ,
                      &key) != ERROR_SUCCESS)
        return false;
    char value[MODULE_PATH_BYTES] = {};
    DWORD size = sizeof value, type = 0;
    LONG status = RegQueryValueExA(key, nullptr, nullptr, &type, (BYTE*)value, &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) return false;
    value[MODULE_PATH_BYTES - 1] = 0;
    if (type == REG_EXPAND_SZ) {
        DWORD n = ExpandEnvironmentStringsA(value, path, MODULE_PATH_BYTES);
        return n >= 1 && n <= MODULE_PATH_BYTES;
    }
    memcpy(path, value, sizeof value);
    return true;
}

// Never by bare name: the search would look beside the executable first, and
// a portable Dorvex may sit in a folder where anyone can leave a DLL.
static HMODULE load_system_help_module() {
    HMODULE module = LoadLibraryExW(L"hhctrl.ocx", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (module || GetLastError() != ERROR_INVALID_PARAMETER) return module;
    // A system without the search flags: the system folder's full path.
    wchar_t path[MAX_PATH];
    UINT n = GetSystemDirectoryW(path, MAX_PATH - 12);
    if (n == 0 || n >= MAX_PATH - 12) return nullptr;
    lstrcatW(path, L"\\hhctrl.ocx");
    return LoadLibraryW(path);
}

static bool bind_html_help() {
    char registered[MODULE_PATH_BYTES];
    if (registered_help_module(registered)) helpModule = LoadLibraryA(registered);
    if (!helpModule) helpModule = load_system_help_module();
    if (helpModule) helpEntry = (HtmlHelpEntry)(void*)GetProcAddress(helpModule, MAKEINTRESOURCEA(HTML_HELP_W_ORDINAL));
    if (!helpEntry && helpModule) FreeLibrary(helpModule);
    helpUnavailable = !helpEntry;
    return helpEntry != nullptr;
}

HWND html_help(HWND caller, const wchar_t* file, UINT command, DWORD_PTR data) {
    if (!helpEntry && (helpUnavailable || !bind_html_help())) return nullptr;
    return helpEntry(caller, file, command, data);
}

void start_help_engine() {
    if (helpStarted) return;
    helpStarted = true;
    html_help(nullptr, nullptr, HELP_INITIALIZE, (DWORD_PTR)&helpCookie);
}

void stop_help_engine() {
    if (!helpStarted) return;
    helpStarted = false;
    html_help(nullptr, nullptr, HELP_UNINITIALIZE, helpCookie);
}

void show_help() {
    WideString path = {};
    module_path(&path);
    extension_to_help(&path);
    DWORD attributes = GetFileAttributesW(text_of(&path));
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        html_help(nullptr, text_of(&path), HELP_DISPLAY_TOPIC, 0);
    else
        open_web_page(ONLINE_HELP_PAGE);
    free_wide_string(&path);
}
