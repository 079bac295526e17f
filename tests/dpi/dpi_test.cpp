// The windows at the prefix's DPI (run.sh sets it per prefix: 96, 120, 144,
// 192) with the 12-, 14- and 16-pixel fonts, in English and Japanese: no text
// wider or taller than the room its control gives it (measured here with the
// control's own font), no two sibling controls overlapping, every window in
// the work area, and a WM_DPICHANGED to another DPI and back laying a window
// out for that DPI and then as it was.
// With DORVEX_SCREENSHOTS set, the main window, the folder browser and the
// settings and calendar dialogs are saved there as bitmaps.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <functional>
#include <string>
#include <vector>
#include "ui/ui_session.h"
#include "base/dpi.h"
#include "base/settings.h"
#include "render/calendar.h"
#include "ui/common/ui_measures.h"
#include "render/calendar_layout.h"
#include "support/dialog_watch.h"
#include "ui/common/control_ids.h"
#include "ui/dialogs/settings_dialog.h"
#include "ui/folder_tree/folder_browser.h"

using namespace ui_test;

namespace {

std::string narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) out.push_back(c < 128 ? (char)c : '?');
    return out;
}

std::wstring class_of(HWND window) {
    wchar_t name[64] = L"";
    GetClassNameW(window, name, 64);
    return name;
}

std::wstring text_of_window(HWND window) {
    wchar_t text[256] = L"";
    GetWindowTextW(window, text, 256);
    return text;
}

RECT rect_in_parent(HWND window) {
    RECT r = {};
    GetWindowRect(window, &r);
    MapWindowPoints(nullptr, GetParent(window), (POINT*)&r, 2);
    return r;
}

// Width and height of a text in the control's own font, '&' prefixes hidden.
SIZE text_size(HWND control, const std::wstring& text) {
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageW(control, WM_GETFONT, 0, 0));
    RECT r = {};
    DrawTextW(dc, text.c_str(), (int)text.size(), &r, DT_CALCRECT | DT_SINGLELINE);
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return SIZE{r.right - r.left, metrics.tmHeight};
}

int at_dpi(int pixels) { return MulDiv(pixels, (int)system_dpi(), 96); }

// The room a control gives its text: its width less the check box, the
// frame or the drop-down button, and its height.
struct Room {
    int width, height;
    bool measured;
    bool wraps = false;  // a text of several lines: its words wrap at the width
};

int wrapped_height(HWND control, const std::wstring& text, int width) {
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageW(control, WM_GETFONT, 0, 0));
    RECT r = {0, 0, width, 0};
    DrawTextW(dc, text.c_str(), (int)text.size(), &r, DT_CALCRECT | DT_WORDBREAK);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return r.bottom;
}

Room room_of(HWND control) {
    RECT r = {};
    GetWindowRect(control, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    const std::wstring cls = class_of(control);
    const DWORD style = (DWORD)GetWindowLongW(control, GWL_STYLE);
    if (lstrcmpiW(cls.c_str(), L"Button") == 0) {
        const bool wraps = (style & BS_MULTILINE) && h >= 2 * text_size(control, L"X").cy;
        switch (style & BS_TYPEMASK) {
            case BS_PUSHBUTTON:
            case BS_DEFPUSHBUTTON: return {w - at_dpi(6), h, true, wraps};
            case BS_CHECKBOX:
            case BS_AUTOCHECKBOX:
            case BS_RADIOBUTTON:
            case BS_AUTORADIOBUTTON:
            case BS_3STATE:
            // The box as large as at the DPI the window is laid out for.
            case BS_AUTO3STATE:
                return {w - system_metric_for_dpi(SM_CXMENUCHECK, ui_dpi_of(control)) - at_dpi(3), h, true, wraps};
            case BS_GROUPBOX: return {w - at_dpi(12), 1 << 20, true};
        }
        return {0, 0, false};
    }
    if (lstrcmpiW(cls.c_str(), L"Static") == 0) {
        const DWORD type = style & SS_TYPEMASK;
        bool text = type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_SIMPLE ||
                    type == SS_LEFTNOWORDWRAP;
        // A label of several lines wraps its words.
        const bool wraps = type != SS_LEFTNOWORDWRAP && type != SS_SIMPLE && h >= 2 * text_size(control, L"X").cy;
        return {w, h, text, wraps};
    }
    return {0, 0, false};
}

struct Checker {
    std::string where;
    int controls = 0;

    void texts_fit(HWND control) {
        Room room = room_of(control);
        if (!room.measured || !IsWindowVisible(control)) return;
        std::wstring text = text_of_window(control);
        if (text.empty()) return;
        ++controls;
        if (room.wraps) {
            EXPECT_LE(wrapped_height(control, text, room.width), room.height)
                << where << ": the lines of \"" << narrow(text) << "\" (" << GetDlgCtrlID(control) << ") are cut";
            return;
        }
        SIZE need = text_size(control, text);
        EXPECT_LE(need.cx, room.width) << where << ": \"" << narrow(text) << "\" (" << GetDlgCtrlID(control)
                                       << ") is cut";
        EXPECT_LE(need.cy, room.height) << where << ": \"" << narrow(text) << "\" (" << GetDlgCtrlID(control)
                                        << ") is cut at the bottom";
    }

    // A drop-down list's chosen item against its selection field, every item
    // against the open list.
    void items_fit(HWND combo) {
        if (!IsWindowVisible(combo)) return;
        RECT r = {};
        GetWindowRect(combo, &r);
        // The selection field's item rectangle, less the 2 pixels before the text.
        COMBOBOXINFO box = {};
        box.cbSize = sizeof box;
        ASSERT_TRUE(GetComboBoxInfo(combo, &box));
        const int field = box.rcItem.right - box.rcItem.left - 2;
        const int chrome = r.right - r.left - field;
        int open = (int)SendMessageW(combo, CB_GETDROPPEDWIDTH, 0, 0) - chrome;
        if (open < field) open = field;
        const bool strings = (GetWindowLongW(combo, GWL_STYLE) & CBS_HASSTRINGS) != 0;
        const int count = (int)SendMessageW(combo, CB_GETCOUNT, 0, 0);
        const int chosen = (int)SendMessageW(combo, CB_GETCURSEL, 0, 0);
        for (int i = 0; i < count; ++i) {
            wchar_t text[256] = L"";
            if (strings) {
                SendMessageW(combo, CB_GETLBTEXT, i, (LPARAM)text);
            } else {
                LoadStringW(languageModuleHandle, (UINT)SendMessageW(combo, CB_GETITEMDATA, i, 0), text, 256);
            }
            ++controls;
            const int width = text_size(combo, text).cx;
            EXPECT_LE(width, i == chosen ? field : open)
                << where << ": item \"" << narrow(text) << "\" of " << GetDlgCtrlID(combo) << " is cut";
        }
    }

    // Visible siblings apart, unless one holds the other (a group box, a page).
    void siblings_apart(HWND parent) {
        std::vector<HWND> children;
        // An up-down control sits on its buddy's edge by design.
        for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            if (IsWindowVisible(c) && lstrcmpiW(class_of(c).c_str(), UPDOWN_CLASSW) != 0) children.push_back(c);
        for (size_t a = 0; a < children.size(); ++a) {
            for (size_t b = a + 1; b < children.size(); ++b) {
                RECT ra = rect_in_parent(children[a]), rb = rect_in_parent(children[b]), both;
                if (!IntersectRect(&both, &ra, &rb)) continue;
                RECT joined;
                UnionRect(&joined, &ra, &rb);
                if (EqualRect(&joined, &ra) || EqualRect(&joined, &rb)) continue;
                ADD_FAILURE() << where << ": " << GetDlgCtrlID(children[a]) << " \""
                              << narrow(text_of_window(children[a])) << "\" overlaps " << GetDlgCtrlID(children[b])
                              << " \"" << narrow(text_of_window(children[b])) << "\"";
            }
        }
    }

    // Every control below window, and window itself inside the work area.
    void check_window(HWND window) {
        std::vector<HWND> all;
        EnumChildWindows(
            window, [](HWND c, LPARAM p) { ((std::vector<HWND>*)p)->push_back(c); return TRUE; }, (LPARAM)&all);
        siblings_apart(window);
        for (HWND c : all) {
            texts_fit(c);
            if (lstrcmpiW(class_of(c).c_str(), L"ComboBox") == 0 &&
                (GetWindowLongW(c, GWL_STYLE) & 3) == CBS_DROPDOWNLIST)
                items_fit(c);
            if (GetWindow(c, GW_CHILD) && IsWindowVisible(c)) siblings_apart(c);
        }
        RECT r = {};
        GetWindowRect(window, &r);
        MONITORINFO info = {};
        info.cbSize = sizeof info;
        ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info));
        RECT inside;
        IntersectRect(&inside, &r, &info.rcWork);
        EXPECT_TRUE(EqualRect(&inside, &r)) << where << ": the window (" << r.right - r.left << " x "
                                            << r.bottom - r.top << ") leaves the work area";
    }
};

// Every child's place, for comparing layouts.
std::vector<RECT> places(HWND window) {
    std::vector<HWND> all;
    EnumChildWindows(
        window, [](HWND c, LPARAM p) { ((std::vector<HWND>*)p)->push_back(c); return TRUE; }, (LPARAM)&all);
    std::vector<RECT> out;
    for (HWND c : all) out.push_back(rect_in_parent(c));
    return out;
}

// The DPI of a monitor the window could move to.
UINT other_dpi() { return system_dpi() == 144 ? 96 : 144; }

// WM_DPICHANGED as Windows sends it after a move between monitors: the new
// DPI and the rectangle scaled to it.
void send_dpi_change(HWND window, UINT from, UINT to, const RECT& at) {
    RECT suggested = {at.left, at.top, at.left + MulDiv(at.right - at.left, (int)to, (int)from),
                      at.top + MulDiv(at.bottom - at.top, (int)to, (int)from)};
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(to, to), (LPARAM)&suggested);
}

// A move to a monitor of another DPI lays the window out for that DPI (its
// texts hold there too), and the move back lays it out as it was. A dialog
// only grows for its texts, so for it the way back is not compared.
void dpi_change_relays_out(HWND window, const std::string& where, bool back = true) {
    std::vector<RECT> before = places(window);
    RECT r = {};
    GetWindowRect(window, &r);
    const UINT dpi = system_dpi(), other = other_dpi();
    send_dpi_change(window, dpi, other, r);
    Checker there{where + ", moved to " + std::to_string(other) + " dpi"};
    there.siblings_apart(window);
    std::vector<HWND> all;
    EnumChildWindows(
        window, [](HWND c, LPARAM p) { ((std::vector<HWND>*)p)->push_back(c); return TRUE; }, (LPARAM)&all);
    for (HWND c : all) {
        there.texts_fit(c);
        if (GetWindow(c, GW_CHILD) && IsWindowVisible(c)) there.siblings_apart(c);
    }
    // Back where it came from: Windows suggests the rectangle it had there.
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), (LPARAM)&r);
    if (!back) return;
    std::vector<RECT> after = places(window);
    ASSERT_EQ(before.size(), after.size()) << where;
    for (size_t k = 0; k < before.size(); ++k)
        EXPECT_TRUE(EqualRect(&before[k], &after[k]))
            << where << ": child " << k << " is not where it was: (" << after[k].left << ", " << after[k].top << ", "
            << after[k].right << ", " << after[k].bottom << ") for (" << before[k].left << ", " << before[k].top
            << ", " << before[k].right << ", " << before[k].bottom << ")";
    RECT now = {};
    GetWindowRect(window, &now);
    EXPECT_EQ(now.right - now.left, r.right - r.left) << where << ": the suggested rectangle was not taken";
}

// The window's pixels as a 24-bit bottom-up BMP.
void save_screenshot(HWND window, const std::wstring& name) {
    wchar_t folder[MAX_PATH];
    if (!GetEnvironmentVariableW(L"DORVEX_SCREENSHOTS", folder, MAX_PATH)) return;
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RECT r = {};
    GetWindowRect(window, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    GdiFlush();
    const DWORD stride = ((DWORD)w * 3 + 3) & ~3u, size = stride * (DWORD)h;
    BITMAPFILEHEADER file = {0x4D42, (DWORD)(sizeof file + sizeof info.bmiHeader) + size, 0, 0,
                             (DWORD)(sizeof file + sizeof info.bmiHeader)};
    std::wstring path = std::wstring(folder) + L"\\" + name + L".bmp";
    HANDLE out = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written;
    WriteFile(out, &file, sizeof file, &written, nullptr);
    WriteFile(out, &info.bmiHeader, sizeof info.bmiHeader, &written, nullptr);
    WriteFile(out, bits, size, &written, nullptr);
    CloseHandle(out);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

struct Variant {
    const wchar_t* language;
    int fontHeight;
    bool largeDialogFont;
};

class DpiTest : public ::testing::TestWithParam<Variant> {
protected:
    DialogWatch watch;
    UiSession ui;

    std::string where(const char* window) const {
        return std::string(window) + " at " + std::to_string(system_dpi()) + " dpi, " + narrow(GetParam().language) +
               " " + std::to_string(-GetParam().fontHeight) + " px" +
               (GetParam().largeDialogFont ? ", 11-point dialogs" : "");
    }
    bool screenshots() const {
        return GetParam().fontHeight == -12 && GetParam().language[0] == L'E' && !GetParam().largeDialogFont;
    }

    void SetUp() override {
        ui.language = GetParam().language;
        StoreBuilder store;
        UiSession::with_list(store, 0, ui.make_images(3, 320, 240), 1);
        store.integer(slot::uiFontHeight, GetParam().fontHeight);
        store.integer(slot::largeDialogFont, GetParam().largeDialogFont ? 1 : 0);
        ui.write_store(store);
        ASSERT_TRUE(ui.start());
    }
    void TearDown() override {
        if (ui.running()) {
            EXPECT_TRUE(ui.close());
        }
    }

    // The dialog the options panel's button opens, checked as it comes.
    void check_dialog(int button, HWND panelOwner, const char* name, std::function<void(HWND)> more = nullptr) {
        watch.expect(dialog_query(L"", panelOwner), [&](const WindowReport& r) {
            Checker c{where(name)};
            c.check_window(r.window);
            EXPECT_GT(c.controls, 0) << c.where;
            dpi_change_relays_out(r.window, c.where, false);
            if (more) more(r.window);
            PostMessageW(r.window, WM_COMMAND, IDCANCEL, 0);
        });
        ui.click(button);
        EXPECT_TRUE(watch.met()) << name;
    }
};

TEST_P(DpiTest, EveryWindowHoldsItsTexts) {
    const std::string main = where("main window");
    Checker c{main};
    c.check_window(ui.main());
    EXPECT_GT(c.controls, 30) << main;
    // The window can be made no smaller than its parts need.
    ui.resize_client(100, 100);
    Checker small{main + " at its smallest"};
    small.check_window(ui.main());
    RECT client = {};
    GetClientRect(ui.main(), &client);
    EXPECT_GE(client.right, MulDiv(645, (int)system_dpi(), 96) * -GetParam().fontHeight / 12 - 1);
    ui.resize_client(MulDiv(645, (int)system_dpi(), 96) * -GetParam().fontHeight / 12 + 40,
                     MulDiv(558, (int)system_dpi(), 96) * -GetParam().fontHeight / 12 + 40);
    dpi_change_relays_out(ui.main(), main);
    if (screenshots()) save_screenshot(ui.main(), L"main_window");

    ui.click(ID_FOLDER_BROWSER);
    ui.pump(50);
    ASSERT_TRUE(IsWindowVisible(folderBrowser));
    Checker browser{where("folder browser")};
    browser.check_window(folderBrowser);
    if (screenshots()) save_screenshot(folderBrowser, L"folder_browser");
    dpi_change_relays_out(folderBrowser, browser.where);
    // The longest preset chosen: the field grows for it.
    HWND presets = GetDlgItem(folderBrowser, ID_MIN_SIZE);
    SendMessageW(presets, CB_SETCURSEL, 4, 0);
    SendMessageW(folderBrowser, WM_COMMAND, MAKEWPARAM(ID_MIN_SIZE, CBN_SELCHANGE), (LPARAM)presets);
    Checker chosen{browser.where + ", the last preset chosen"};
    chosen.check_window(folderBrowser);
    ShowWindow(folderBrowser, SW_HIDE);

    check_dialog(ID_CALENDAR_SETTINGS, ui.main(), "calendar settings", [&](HWND d) {
        if (screenshots()) save_screenshot(d, L"calendar_dialog");
    });
    check_dialog(ID_ENLARGE_OPTIONS, ui.main(), "enlargement options");
    check_dialog(ID_SHRINK_OPTIONS, ui.main(), "reduction options");
    check_dialog(ID_RENAME_LIST, ui.main(), "rename");
    check_dialog(ID_SETTINGS, ui.main(), "settings", [&](HWND d) {
        // Each page in turn.
        for (int page = ID_PAGE_GENERAL; page <= ID_PAGE_APPEARANCE; ++page) {
            SendDlgItemMessageW(d, page, BM_CLICK, 0, 0);
            Checker p{where("settings page") + " " + std::to_string(page)};
            p.check_window(d);
            if (screenshots() && page == ID_PAGE_APPEARANCE) save_screenshot(d, L"settings_dialog");
        }
    });
}

// The calendar's points are drawn at the DPI of its monitor.
TEST_P(DpiTest, CalendarPointsAtTheMonitorsDpi) {
    CalendarSettings s = {};
    read_calendar_settings(&s);
    EXPECT_EQ(calendar_dpi(s), (int)system_dpi());
    HFONT font = create_calendar_font(calendar_dpi(s), s);
    LOGFONTW made = {};
    GetObjectW(font, sizeof made, &made);
    DeleteObject(font);
    EXPECT_EQ(made.lfHeight, calendar_font_height((int)system_dpi(), s.calFontSize));
    free_calendar_settings(&s);
}

INSTANTIATE_TEST_SUITE_P(Fonts, DpiTest,
                         ::testing::Values(Variant{L"English", -12, false}, Variant{L"English", -14, false},
                                           Variant{L"English", -16, false}, Variant{L"English", -16, true},
                                           Variant{L"Japanese", -12, false}, Variant{L"Japanese", -14, false},
                                           Variant{L"Japanese", -16, false}, Variant{L"Japanese", -16, true}));

}  // namespace
