// The interactive program started inside the test process on a temporary
// store, driven with the messages its controls send, and closed again:
//
//   UiSession ui;
//   std::vector<std::wstring> images = ui.make_images(3);
//   ui.write_store(StoreBuilder().integer(slot::tile, 1).list(...));
//   ASSERT_TRUE(ui.start());
//   ui.click(ID_TILE);                      // BM_CLICK on the options panel's box
//   EXPECT_FALSE(tile);
//   ASSERT_TRUE(ui.close());                // WM_CLOSE, then the loop runs until WM_QUIT
//   EXPECT_TRUE(ui.stored().has_int(slot::tile, 0));
//
// The test thread is the user-interface thread: every message is handled
// before the call that sent it returns. Every wait has a time limit.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "base/store_support.h"
#include "support/temp_folder.h"

namespace ui_test {

using store_test::ParsedStore;
using store_test::StoreBuilder;

class UiSession {
public:
    UiSession();
    ~UiSession();  // closes a window still open
    UiSession(const UiSession&) = delete;
    UiSession& operator=(const UiSession&) = delete;

    TempFolder folder;
    std::wstring store;             // the settings store: Dorvex.ini in the folder
    std::wstring language = L"English";  // the language module start() loads

    // Solid images img0.bmp .. in the folder, each of colour_of(k).
    std::vector<std::wstring> make_images(int count, int width = 32, int height = 24);
    static COLORREF colour_of(int k) { return RGB(30 + 40 * k, 200 - 30 * k, 60 + 20 * k); }
    void write_store(const StoreBuilder& builder);
    // A store with list `list` holding the paths and current index `current`.
    static StoreBuilder& with_list(StoreBuilder& builder, int list, const std::vector<std::wstring>& paths,
                                   int current);

    // The start of the interactive program as Dorvex.exe makes it, after the
    // settings location: language module, monitors, settings, main window.
    bool start(int showCommand = SW_SHOWNORMAL);
    // The same start without handling any message after it.
    bool begin(int showCommand = SW_SHOWNORMAL);
    // Handles every message waiting, then waits up to ms for more.
    void pump(DWORD ms = 0);
    // The close box's way out (WM_SYSCOMMAND SC_CLOSE); true once the message
    // loop has seen WM_QUIT within the time limit.
    bool close();
    bool running() const { return window != nullptr; }
    ParsedStore stored() const;

    HWND main() const { return window; }
    // A control of the main window or of either panel.
    HWND control(int id) const;
    bool checked(int id) const;
    bool enabled(int id) const;
    std::wstring text(int id) const;
    // The control's rectangle in its parent's client coordinates.
    RECT place(int id) const;

    void click(int id);  // BM_CLICK
    // CB_SETCURSEL and the CBN_SELCHANGE a user's choice sends.
    void choose(int id, int index);
    // TCM_SETCURSEL and the TCN_SELCHANGE a user's click sends.
    void select_tab(int index);
    // The client size the window gets through SetWindowPos (WM_SIZE follows).
    void resize_client(int width, int height);

private:
    HWND window = nullptr;
    bool quit = false;
};

// String id of the English module that the session loads.
std::wstring loaded_text(UINT id);

// The start-up shortcut of the test program (ui_tests.lnk in the Startup
// folder): removed before and after each test that looks at it.
std::wstring startup_shortcut();

}  // namespace ui_test
