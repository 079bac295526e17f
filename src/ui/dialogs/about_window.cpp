// The About window: a small modal window over the main window with the
// product's name and version, its notice and a link to its web page. It runs
// its own message loop while the main window is disabled.
#include "ui/dialogs/about_window.h"
#include <windowsx.h>
#include "base/app_state.h"
#include "base/dpi.h"
#include "base/language.h"
#include "ui/common/controls.h"
#include "ui/common/layout_rules.h"
#include "ui/common/product.h"
#include "ui/common/shell_open.h"
#include "ui/common/ui_measures.h"

static const wchar_t ABOUT_CLASS[] = L"version_info_class";
static const wchar_t LINK_CLASS[] = L"version_url_class";

enum { ID_TITLE_LINE = 100, ID_NOTICE_LINE = 101, ID_HOME_PAGE = 102, ABOUT_CAPTION = 20100 };

// State of the one About window: aboutOpen keeps run_about_loop going until WM_DESTROY clears it,
// and the strings live from build_about_data to free_about_data within show_about.
struct AboutData {
    bool aboutOpen;
    WideString titleLine, noticeLine, homePage;
};
static AboutData about;

static void build_about_data() {
    assign(&about.titleLine, PRODUCT_NAME);
    append_text(&about.titleLine, L" version ");
    append_text(&about.titleLine, PRODUCT_VERSION);
    assign(&about.noticeLine, PRODUCT_NOTICE);
    assign(&about.homePage, PRODUCT_HOME_PAGE);
}

static void free_about_data() {
    free_wide_string(&about.titleLine);
    free_wide_string(&about.noticeLine);
    free_wide_string(&about.homePage);
}

static void paint_link(HWND link) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(link, &paint);
    RECT client;
    GetClientRect(link, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    HGDIOBJ oldFont = SelectObject(dc, ui_font_for(link));
    // A COLORREF holds blue in its highest colour byte, so this is pure blue.
    SetTextColor(dc, 0xFF0000);
    SetBkMode(dc, TRANSPARENT);
    // Half of what the text leaves free goes above it: in a client area 20 high, text 14 high
    // starts at 3.
    ExtTextOutW(dc, 0, (client.top + client.bottom - uiMeasures.textHeight) / 2, ETO_CLIPPED, &client,
                text_of(&about.homePage), about.homePage.length, nullptr);
    SelectObject(dc, oldFont);
    EndPaint(link, &paint);
}

static LRESULT CALLBACK link_proc(HWND link, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: paint_link(link); return 0;
        case WM_LBUTTONDOWN: open_web_page(text_of(&about.homePage)); return 0;
    }
    return DefWindowProcW(link, message, wParam, lParam);
}

// Its design at 96 dpi with the 12-pixel font, for the main window's.
static int at_scale(int pixels) { return scale_design(pixels, uiMeasures.fontPixels); }

// SS_CENTERIMAGE centres the text in the line's 20 design pixels, and SS_ENDELLIPSIS shortens one
// that is wider than 250.
static void create_line(HWND window, int id, int y, const WideString* text) {
    HWND line = create_control(window, L"STATIC", id, SS_LEFT | SS_CENTERIMAGE | SS_ENDELLIPSIS, 0, at_scale(12),
                               at_scale(y), at_scale(250), at_scale(20), 0);
    SetWindowTextW(line, text_of(text));
}

static void on_create(HWND window) {
    // A fixed window: no size, no minimising, no maximising.
    HMENU menu = GetSystemMenu(window, FALSE);
    static const UINT fixed[] = {SC_RESTORE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE};
    // GetSystemMenu with FALSE returns this window's own copy of the menu, so the deletions leave
    // other windows' menus alone.
    for (UINT command : fixed) DeleteMenu(menu, command, MF_BYCOMMAND);
    create_line(window, ID_TITLE_LINE, 7, &about.titleLine);
    create_line(window, ID_NOTICE_LINE, 27, &about.noticeLine);
    // The link has a class of its own, so that link_proc paints it and takes its clicks and the
    // pointer turns into a hand over it.
    CreateWindowExW(0, LINK_CLASS, L"", WS_CHILD | WS_VISIBLE, at_scale(12), at_scale(47), at_scale(250), at_scale(20),
                    window, (HMENU)(INT_PTR)ID_HOME_PAGE, moduleInstance, nullptr);
}

static void on_close(HWND window) {
    // The main window is raised while this one still exists; DestroyWindow then sends WM_DESTROY,
    // which ends the loop.
    SetWindowPos(mainWindow, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    DestroyWindow(window);
}

static LRESULT CALLBACK about_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: on_create(window); return 0;
        case WM_PAINT: paint_button_face(window); return 0;
        // The loop does not call IsDialogMessage, so Escape arrives as a plain key and has to be
        // handled here.
        case WM_KEYDOWN:
            if (wParam == VK_ESCAPE) on_close(window);
            return 0;
        case WM_CLOSE: on_close(window); return 0;
        case WM_DESTROY: about.aboutOpen = false; return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

static HWND create_about_window() {
    const UINT dpi = ui_dpi_of(mainWindow);
    const int frame = system_metric_for_dpi(SM_CYDLGFRAME, dpi);
    // The design's client area is 274 by 75: margins of 12 on both sides of the 250-wide lines,
    // and 8 below the link, which ends at 67. The frame counts twice, the caption once.
    const int width = at_scale(274) + 2 * frame,
              height = at_scale(75) + 2 * frame + system_metric_for_dpi(SM_CYCAPTION, dpi);
    RECT owner = {};
    GetWindowRect(mainWindow, &owner);
    wchar_t caption[TEXT_BUFFER];
    load_text_buffer(ABOUT_CAPTION, caption);
    // The owner's two edges less the size make twice the centred position: an owner from 100 to
    // 900 and a width of 300 put the left edge at 350.
    return CreateWindowExW(WS_EX_DLGMODALFRAME, ABOUT_CLASS, caption,
                           WS_CAPTION | WS_SYSMENU | WS_VISIBLE | WS_CLIPCHILDREN,
                           (owner.left + owner.right - width) / 2, (owner.top + owner.bottom - height) / 2, width,
                           height, mainWindow, nullptr, moduleInstance, nullptr);
}

// The window's own loop runs until it is destroyed; a quit request that
// comes meanwhile is handed on to the program's loop.
static void run_about_loop() {
    about.aboutOpen = true;
    MSG message;
    while (about.aboutOpen) {
        BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0) {
            // GetMessageW has already consumed the quit request, so it is posted again with its
            // exit code; otherwise the program's loop would not see it. An error (-1) ends this
            // loop with nothing posted.
            if (got == 0) PostQuitMessage((int)message.wParam);
            break;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// The strings must exist before the window, since on_create reads them while CreateWindowExW is
// still running, and they are freed last. The main window is enabled again even when the About
// window could not be made. Both classes are registered just for the duration of the call.
void show_about() {
    build_about_data();
    EnableWindow(mainWindow, FALSE);
    register_class(ABOUT_CLASS, about_proc, IDC_ARROW, nullptr);
    register_class(LINK_CLASS, link_proc, IDC_HAND, nullptr);
    if (create_about_window()) run_about_loop();
    UnregisterClassW(ABOUT_CLASS, moduleInstance);
    UnregisterClassW(LINK_CLASS, moduleInstance);
    EnableWindow(mainWindow, TRUE);
    free_about_data();
}
