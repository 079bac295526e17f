/*
 * Runs the interactive program on the test's own thread and drives it through window messages.
 * Starting points the program's global settings path at the temporary store, then loads language,
 * monitors and settings before the main window is made. Each action on a control sends its message
 * and then pumps, so that posted follow-up work is done before the test looks at the result.
 * Closing runs the same pump until the quit message has been seen, then stops the folder tree and
 * releases the language module. The program's state is global, so sessions must follow one another
 * and not overlap.
 */
#include "ui/ui_session.h"
#include <commctrl.h>
#include <shlobj.h>
#include "app/interactive.h"
#include "base/app_state.h"
#include "base/image_lists.h"
#include "base/language.h"
#include "base/monitors.h"
#include "base/settings.h"
#include "base/settings_store.h"
#include "base/shortcuts.h"
#include "ui/common/control_ids.h"
#include "ui/folder_tree/folder_tree.h"
#include "ui/folder_tree/folder_tree_worker.h"
#include "ui/main_window/main_window.h"
#include "wallpaper/wallpaper_fixture.h"

namespace ui_test {

static const DWORD CLOSE_TIMEOUT = 10000;

UiSession::UiSession() {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    store = folder.file(L"Dorvex.ini");
}

// The window is closed while COM is still initialised. The temporary folder is a member, so it is
// destroyed only after this body and the store is still there during the close.
UiSession::~UiSession() {
    if (window) close();
    CoUninitialize();
}

std::vector<std::wstring> UiSession::make_images(int count, int width, int height) {
    std::vector<std::wstring> paths;
    for (int k = 0; k < count; ++k) {
        paths.push_back(folder.file(L"img" + std::to_wstring(k) + L".bmp"));
        EXPECT_TRUE(wallpaper_test::write_solid_bmp(paths.back(), width, height, colour_of(k)));
    }
    return paths;
}

void UiSession::write_store(const StoreBuilder& builder) { write_file(store, builder.bytes()); }

// The slots of the lists lie side by side, so the list number is added to each base slot: list 2
// has its count at listCounts + 2.
StoreBuilder& UiSession::with_list(StoreBuilder& builder, int list, const std::vector<std::wstring>& paths,
                                   int current) {
    return builder.integer(slot::listCounts + list, (int32_t)paths.size())
        .integer(slot::listPositions + list, current)
        .list(slot::listEntries + list, paths);
}

bool UiSession::start(int showCommand) {
    if (!begin(showCommand)) return false;
    pump();
    return true;
}

bool UiSession::begin(int showCommand) {
    // The settings path is set before the reader is opened, as the reader is given no path of its
    // own.
    assign(&settingsPath, store.c_str());
    WideString language = {};
    assign(&language, this->language.c_str());
    bool loaded = load_language_module(&language);
    free_wide_string(&language);
    if (!loaded) return false;
    SettingsReader* reader = open_settings_reader();
    if (!reader) return false;
    enumerate_monitors();
    load_settings(reader);
    // Cleared here because an earlier close leaves it set, and the next close would then stop
    // waiting at once.
    quit = false;
    start_folder_tree();
    start_interactive(reader, showCommand);
    window = mainWindow;
    return window != nullptr;
}

// Empties the queue at least once, even with 0 ms. WM_QUIT is only noted, so messages behind it
// are still handled.
void UiSession::pump(DWORD ms) {
    ULONGLONG end = GetTickCount64() + ms;
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                quit = true;
                continue;
            }
            // A message the main window has taken is finished with and must not be dispatched
            // again.
            if (take_main_window_message(&message)) continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        ULONGLONG now = GetTickCount64();
        if (now >= end) return;
        // Wakes early when input arrives and waits only for the time left: in pump(20), a message
        // after 5 ms is handled and up to 15 ms remain.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, (DWORD)(end - now), QS_ALLINPUT);
    }
}

bool UiSession::close() {
    if (!window) return false;
    // Posted, not sent, so the command passes through the pump like a user's. The clean-up below
    // also runs after a timeout, and then the result is false.
    PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    ULONGLONG end = GetTickCount64() + CLOSE_TIMEOUT;
    while (!quit && GetTickCount64() < end) pump(20);
    bool closed = quit && !IsWindow(window);
    stop_folder_tree();
    window = nullptr;
    free_language_module();
    return closed;
}

ParsedStore UiSession::stored() const { return ParsedStore{read_file(store)}; }

// GetDlgItem finds direct children only, so the window and then each panel is searched. The first
// match wins; null means none has the id.
HWND UiSession::control(int id) const {
    if (!window) return nullptr;
    HWND found = GetDlgItem(window, id);
    if (found) return found;
    found = GetDlgItem(GetDlgItem(window, ID_LIST_PANEL), id);
    if (found) return found;
    return GetDlgItem(GetDlgItem(window, ID_OPTIONS_PANEL), id);
}

bool UiSession::checked(int id) const { return SendMessageW(control(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

bool UiSession::enabled(int id) const { return IsWindowEnabled(control(id)) != FALSE; }

std::wstring UiSession::text(int id) const {
    wchar_t buffer[256] = {};
    SendMessageW(control(id), WM_GETTEXT, 256, (LPARAM)buffer);
    return buffer;
}

RECT UiSession::place(int id) const {
    HWND c = control(id);
    RECT r = {};
    GetWindowRect(c, &r);
    // The rectangle is mapped as two points, from the screen to the parent's client area.
    MapWindowPoints(nullptr, GetParent(c), (POINT*)&r, 2);
    return r;
}

void UiSession::click(int id) {
    SendMessageW(control(id), BM_CLICK, 0, 0);
    pump();
}

void UiSession::choose(int id, int index) {
    HWND combo = control(id);
    SendMessageW(combo, CB_SETCURSEL, (WPARAM)index, 0);
    // CB_SETCURSEL sends no notification itself, so the combo's parent, which may be a panel, is
    // told here.
    SendMessageW(GetParent(combo), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), (LPARAM)combo);
    pump();
}

void UiSession::select_tab(int index) {
    HWND tabs = control(ID_TABS);
    SendMessageW(tabs, TCM_SETCURSEL, (WPARAM)index, 0);
    NMHDR header = {tabs, (UINT_PTR)ID_TABS, (UINT)TCN_SELCHANGE};
    SendMessageW(window, WM_NOTIFY, ID_TABS, (LPARAM)&header);
    pump();
}

void UiSession::resize_client(int width, int height) {
    RECT r = {0, 0, width, height};
    AdjustWindowRectEx(&r, MAIN_WINDOW_STYLE, FALSE, MAIN_WINDOW_EX_STYLE);
    // The adjusted rectangle may start below zero, so the size is a difference: edges at -8 and
    // 408 make 416 for a client width of 400.
    SetWindowPos(window, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
    pump();
}

std::wstring loaded_text(UINT id) {
    wchar_t text[TEXT_BUFFER];
    load_text_buffer(id, text);
    return text;
}

std::wstring startup_shortcut() {
    WideString link = {}, exe = {};
    shortcut_path(CSIDL_STARTUP, &link, &exe, nullptr);
    std::wstring path = text_of(&link);
    free_wide_string(&link);
    free_wide_string(&exe);
    return path;
}

}  // namespace ui_test
