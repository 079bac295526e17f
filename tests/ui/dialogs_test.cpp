// The options panel's dialogs through the running main window, answered from
// inside their modal loops and driven as a user drives them: the calendar
// settings, the enlargement and reduction options, About and Help.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <string.h>
#include <functional>
#include "base/language.h"
#include "base/monitors.h"
#include "base/paths.h"
#include "base/settings.h"
#include "image/image_loader.h"
#include "render/compose.h"
#include "support/dialog_watch.h"
#include "support/files.h"
#include "support/monitor_layout.h"
#include "support/shell_recording.h"
#include "ui/common/control_ids.h"
#include "ui/common/product.h"
#include "ui/dialogs/full_preview.h"
#include "ui/ui_session.h"
#include "ui/window_pixels.h"
#include "wallpaper/wallpaper_fixture.h"

using namespace ui_test;

namespace {

// A dialog as its user works it: clicks, choices, typing and leaving a field.
struct Dialog {
    HWND window;
    HWND item(int id) const { return GetDlgItem(window, id); }
    // SendMessageW returns after the button has told its dialog of the click, so a click that
    // opens a modal window returns once that window has closed.
    void click(int id) const { SendMessageW(item(id), BM_CLICK, 0, 0); }
    // CB_SETCURSEL changes the selection without notifying the parent. The CBN_SELCHANGE a user's
    // choice would cause is therefore sent by hand; without it the dialog would not react to the
    // new choice.
    void choose(int id, int index) const {
        SendMessageW(item(id), CB_SETCURSEL, (WPARAM)index, 0);
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), (LPARAM)item(id));
    }
    // Typing into a field and moving on with the focus, as Tab does.
    void type(int id, const wchar_t* text) const {
        // The field needs the focus first, because the dialog's handling of a left field hangs on
        // the focus moving away from it.
        SetFocus(item(id));
        SetWindowTextW(item(id), text);
        // Cancel is merely a place to put the focus: taking the focus does not press the button,
        // so the dialog stays open.
        SetFocus(item(IDCANCEL));
    }
    // Returns at most 127 characters. The buffer starts zeroed, so an empty field or a missing
    // control gives an empty string.
    std::wstring text(int id) const {
        wchar_t buffer[128] = {};
        GetWindowTextW(item(id), buffer, 128);
        return buffer;
    }
    bool checked(int id) const { return IsDlgButtonChecked(window, id) == BST_CHECKED; }
    bool enabled(int id) const { return IsWindowEnabled(item(id)) != FALSE; }
};

// Two records are equal field by field, the font face by its text.
void expect_same_settings(CalendarSettings a, CalendarSettings b) {
    // The face is compared by its characters and then blanked in both records, because the
    // whole-record comparison below would look at the bytes of the string object and not at its
    // text. The records come by value, so blanking the member leaves the caller's records with
    // their face.
    EXPECT_EQ(std::wstring(text_of(&a.calFontFace)), std::wstring(text_of(&b.calFontFace)));
    a.calFontFace = b.calFontFace = WideString{};
    // This covers all fields and the padding between them, so it holds for records taken from
    // settings_in_force, which zeroes the padding first.
    EXPECT_EQ(memcmp(&a, &b, sizeof a), 0);
    // A failed memcmp does not tell which field differs. These repeat a few fields by name, so
    // that a failure prints their two values.
    EXPECT_EQ(a.calTitleColour, b.calTitleColour);
    EXPECT_EQ(a.calPosition, b.calPosition);
    EXPECT_EQ(a.calFontSize, b.calFontSize);
    EXPECT_EQ(a.calDimming, b.calDimming);
}

CalendarSettings settings_in_force() {
    CalendarSettings s;
    memset(&s, 0, sizeof s);  // padding too: records are compared whole
    read_calendar_settings(&s);
    return s;
}

// Pumps this thread's messages until the window is gone (Alt+F4 closes
// through a posted command); one that stays is destroyed, so that the loop
// it belongs to ends.
bool closes_soon(HWND window) {
    // Waits two seconds at most. The filter on the window takes messages for it and its children
    // and leaves those of other windows in the queue for the loops they belong to.
    for (ULONGLONG end = GetTickCount64() + 2000; IsWindow(window) && GetTickCount64() < end;) {
        MSG message;
        while (PeekMessageW(&message, window, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        // A short pause between rounds keeps the wait from using a whole processor core.
        Sleep(10);
    }
    // The loop ends on closing and on running out of time alike, so the window is looked at once
    // more to tell the two apart.
    if (!IsWindow(window)) return true;
    DestroyWindow(window);
    // The window is gone by now as well, but it did not close by itself, and that is what the
    // caller asserts.
    return false;
}

// Keeps the low byte of each character, which is exact for ASCII text such as the captions,
// numbers and addresses passed here. Anything beyond that would come out changed.
std::string narrow(const wchar_t* text) {
    std::string out;
    for (; *text; ++text) out.push_back((char)*text);
    return out;
}

class DialogsTest : public ::testing::Test {
protected:
    DialogWatch watch;  // declared first: it outlives the session's closing
    UiSession ui;

    void TearDown() override {
        // A test that stopped before its session started has nothing to close.
        if (ui.running()) {
            EXPECT_TRUE(ui.close());
        }
    }
    // The dialog with this caption, owned by the main window, answered by
    // answer when button id of the options panel is clicked.
    void open(int id, const std::wstring& caption, std::function<void(const Dialog&)> answer) {
        // The expectation has to be in place before the click, since the click returns only when
        // the dialog has ended. The answer runs in between, from inside the dialog's modal loop,
        // and must close the dialog or the click does not return.
        watch.expect(dialog_query(caption, ui.main()), [answer](const WindowReport& r) { answer(Dialog{r.window}); });
        ui.click(id);
        // Checks inside the answer do not run if the dialog never appears, so its coming is
        // checked here, outside.
        EXPECT_TRUE(watch.met());
    }
};

// ------------------------------------------------------------------ calendar settings

class CalendarDialogTest : public DialogsTest {
protected:
    std::wstring caption;
    void SetUp() override {
        std::vector<std::wstring> images = {ui.folder.file(L"grey.bmp")};
        // The picture is a flat grey of 200, so that a box dimmed to one half has the exact colour
        // 100, which the preview test counts.
        ASSERT_TRUE(wallpaper_test::write_solid_bmp(images[0], 800, 600, RGB(200, 200, 200)));
        StoreBuilder store;
        UiSession::with_list(store, 0, images, 0);
        // Position 0 is the free placement, which shows the pair 100, 200. The offsets 7, -9 on
        // the next line belong to the anchored placements. All four numbers differ, so a test can
        // tell which pair a field shows.
        store.integer(slot::calPosition, 0).integer(slot::calX, 100).integer(slot::calY, 200);
        store.integer(slot::calOffsetX, 7).integer(slot::calOffsetY, -9);
        // The store is written before the session starts, so that the program comes up with these
        // settings.
        ui.write_store(store);
        ASSERT_TRUE(ui.start());
        caption = L"Calendar settings";
    }
    void open_calendar(std::function<void(const Dialog&)> answer) { open(ID_CALENDAR_SETTINGS, caption, answer); }
    // The colour chooser, opened by button, answered with the colour given.
    void choose_colour(const Dialog& d, int button, COLORREF colour) {
        // The chooser is owned by the calendar dialog and not by the main window, so the query
        // names d.window. This expectation is nested: it is set and met while the answer to the
        // outer dialog is still running.
        watch.expect(dialog_query(L"", d.window), [colour](const WindowReport& chooser) {
            const int red = 706, green = 707, blue = 708;  // the chooser's own edit fields
            EXPECT_TRUE(set_control_text(chooser, red, std::to_wstring(GetRValue(colour))));
            EXPECT_TRUE(set_control_text(chooser, green, std::to_wstring(GetGValue(colour))));
            EXPECT_TRUE(set_control_text(chooser, blue, std::to_wstring(GetBValue(colour))));
            EXPECT_TRUE(press_button(chooser, IDOK));
        });
        // Returns after the chooser has been closed with OK, so the callers can go on with the
        // dialog straight away.
        d.click(button);
    }
};

TEST_F(CalendarDialogTest, NumbersAreHeldToTheirRangesWhenTheFieldIsLeft) {
    open_calendar([](const Dialog& d) {
        // The cases run in order on one open dialog. Field 2163 takes 40 down to 36 and 5 up to 8,
        // and a lone minus sign, which is no number, also shows 8. Field 2172 is held between 2
        // and 36, while 2154 accepts a negative number. What the fields hold last is what OK
        // stores.
        struct Case {
            int id;
            const wchar_t *typed, *shown;
        } cases[] = {
            {2163, L"40", L"36"}, {2163, L"5", L"8"},   {2163, L"-", L"8"},         {2172, L"1", L"2"},
            {2172, L"99", L"36"}, {2175, L"12", L"12"}, {2154, L"-1234", L"-1234"},
        };
        for (const Case& c : cases) {
            d.type(c.id, c.typed);
            EXPECT_EQ(d.text(c.id), c.shown) << c.id << " " << narrow(c.typed);
        }
        // Enter presses OK with the focus still in a field: what it holds counts.
        SetFocus(d.item(2163));
        // The text is set without moving the focus, so leaving the field has not processed it yet.
        SetWindowTextW(d.item(2163), L"20");
        // The command is sent as Enter would send it. A click on OK would first move the focus to
        // the button, and the field would have been left before OK was handled.
        SendMessageW(d.window, WM_COMMAND, IDOK, (LPARAM)d.item(IDOK));
    });
    // The 20 replaces the 8 left by the cases above; the three values below are the last ones
    // typed into their fields.
    EXPECT_EQ(calFontSize, 20);
    EXPECT_EQ(calColumnGap, 36);
    EXPECT_EQ(calRowGap, 12);
    EXPECT_EQ(calX, -1234);
}

TEST_F(CalendarDialogTest, FreeAndAnchoredPositionsEachKeepTheirPair) {
    open_calendar([](const Dialog& d) {
        // Index 0 is the free placement from the store, so the two fields start with calX and
        // calY.
        EXPECT_EQ(SendMessageW(d.item(2151), CB_GETCURSEL, 0, 0), 0);
        EXPECT_EQ(d.text(2152), loaded_text(20207));
        EXPECT_EQ(d.text(2154), L"100");
        EXPECT_EQ(d.text(2157), L"200");
        d.choose(2151, 3);  // bottom right: the offsets
        EXPECT_EQ(d.text(2152), loaded_text(20208));
        EXPECT_EQ(d.text(2154), L"7");
        EXPECT_EQ(d.text(2157), L"-9");
        // Typed while an anchor is chosen, so the 12 belongs to the offsets. Going back to index 0
        // must show 100 again and not 12.
        d.type(2154, L"12");
        d.choose(2151, 0);
        EXPECT_EQ(d.text(2154), L"100");
        EXPECT_EQ(d.text(2157), L"200");
        // The same check the other way: -30 goes to the free pair, and the anchor chosen next
        // shows the 12 typed earlier. Indexes 3 and 5 share one pair of offsets.
        d.type(2157, L"-30");
        d.choose(2151, 5);
        EXPECT_EQ(d.text(2154), L"12");
        d.click(IDOK);
    });
    // OK stores both pairs, also the free one that was not on show. The fields nobody typed into
    // keep 100 and -9.
    EXPECT_EQ(calPosition, 5);
    EXPECT_EQ(calX, 100);
    EXPECT_EQ(calY, -30);
    EXPECT_EQ(calOffsetX, 12);
    EXPECT_EQ(calOffsetY, -9);
}

TEST_F(CalendarDialogTest, ControlsThatOthersSwitchOnAndOff) {
    // The settings are put into a known state before the dialog opens, because the clicks below
    // toggle and their outcome depends on where they start.
    calTodayFrameInvert = false;
    calShowYear = true;
    calMonthNames = true;
    calShortMonthNames = true;
    open_calendar([](const Dialog& d) {
        EXPECT_TRUE(d.enabled(2136));
        d.click(2118);  // an inverted frame has no colour
        EXPECT_FALSE(d.enabled(2136));
        d.click(2118);
        EXPECT_TRUE(d.enabled(2136));

        // The two choices for the year's place mean nothing without a year, so they follow the
        // check box 2181.
        EXPECT_TRUE(d.enabled(2182) && d.enabled(2183));
        d.click(2181);
        EXPECT_FALSE(d.enabled(2182) || d.enabled(2183));

        // Month numbers: no short names, but the box keeps its check.
        EXPECT_TRUE(d.enabled(2193) && d.checked(2193));
        d.click(2191);
        EXPECT_FALSE(d.enabled(2193));
        EXPECT_TRUE(d.checked(2193));
        d.click(IDOK);
    });
    EXPECT_FALSE(calMonthNames);
    // The disabled box kept its check, so OK stores true for it although month numbers are in use.
    // Choosing names again later brings the short ones back.
    EXPECT_TRUE(calShortMonthNames);
    EXPECT_FALSE(calShowYear);
}

// A colour changed and previewed, then Cancel: nothing changed. While the
// preview shows, the copy is in force (its dimming darkens the calendar's
// box) and the settings are already back.
TEST_F(CalendarDialogTest, CancelAfterAColourChangeAndPreviewLeavesEverySetting) {
    // One monitor of the same size as the picture, so that the grey needs no scaling and its
    // pixels keep the value 200.
    set_monitors({{0, 0, 800, 600}});
    calDimming = 0;
    calShadow = false;
    // Taken after the two assignments above, so that it describes the state Cancel has to leave
    // behind.
    CalendarSettings before = settings_in_force();
    open_calendar([&](const Dialog& d) {
        choose_colour(d, 2130, RGB(250, 10, 10));
        // Half of the picture's 200 is 100, the grey counted below.
        d.choose(2141, 3);  // dim the box to one half
        d.click(2101);
        HWND preview = FindWindowW(FULL_PREVIEW_CLASS, nullptr);
        ASSERT_NE(preview, nullptr);
        WindowPixels composed = read_bitmap_pixels(composedBitmap);
        int dimmed = 0, title = 0;
        // Each comparison adds 1 or 0. The dimmed grey and the title's red do not occur in the
        // plain picture, so finding them shows that the dialog's unsaved values were used for the
        // drawing.
        for (COLORREF c : composed.pixels) {
            dimmed += c == RGB(100, 100, 100);
            title += c == RGB(250, 10, 10);
        }
        EXPECT_GT(dimmed, 100);
        EXPECT_GT(title, 0);
        // Checked while the preview is still open: its values were in force for the drawing and
        // must already have been taken back.
        expect_same_settings(settings_in_force(), before);
        EXPECT_TRUE(IsWindow(preview));  // it stays open when the dialog goes on
        SendMessageW(preview, WM_KEYDOWN, VK_ESCAPE, 0);
        d.click(IDCANCEL);
    });
    expect_same_settings(settings_in_force(), before);
}

TEST_F(CalendarDialogTest, OkCopiesEveryField) {
    // Starts from the settings in force and changes them one by one, so a field the dialog drops
    // or mixes up shows as a difference. The flags are inverted and not set, so that one click
    // gives the expected value whatever the start was.
    CalendarSettings expected = settings_in_force();
    expected.calTitleColour = RGB(1, 2, 3);
    expected.calTodayColour = RGB(200, 100, 50);
    expected.calShadow = !expected.calShadow;
    expected.calTodayFrame = !expected.calTodayFrame;
    expected.calTodayFrameInvert = !expected.calTodayFrameInvert;
    expected.calDimming = 2;
    expected.calPosition = 6;
    expected.calOffsetX = -40;
    expected.calOffsetY = 33;
    expected.calFontSize = 17;
    expected.calColumnGap = 9;
    expected.calRowGap = 11;
    expected.calFontWeight = 700;
    expected.calFontItalic = !expected.calFontItalic;
    expected.calShowYear = !expected.calShowYear;
    expected.calYearAfterMonth = !expected.calYearAfterMonth;
    expected.calMonthNames = !expected.calMonthNames;
    expected.calMonths = 3;
    expected.calStartPreviousMonth = !expected.calStartPreviousMonth;
    expected.calMondayFirst = !expected.calMondayFirst;
    expected.builtinHolidays = !expected.builtinHolidays;
    expected.holidayFile = !expected.holidayFile;
    std::wstring face;
    open_calendar([&](const Dialog& d) {
        choose_colour(d, 2130, expected.calTitleColour);
        choose_colour(d, 2136, expected.calTodayColour);
        // One click for each of the eight inverted flags that have a check box of their own.
        for (int id : {2116, 2117, 2118, 2178, 2181, 2221, 2231, 2232}) d.click(id);
        d.click(2177);
        // These flags are pairs of radio buttons. The button is picked by the value wanted, and
        // since that is the opposite of the present one, it is the one not selected yet.
        d.click(expected.calYearAfterMonth ? 2183 : 2182);
        d.click(expected.calMonthNames ? 2192 : 2191);
        d.click(2203);
        d.click(expected.calStartPreviousMonth ? 2212 : 2211);
        d.choose(2141, 2);
        // The position must be chosen before the two numbers are typed, since the fields belong to
        // the offsets only while an anchor is selected. At index 0 the -40 and 33 would go to calX
        // and calY.
        d.choose(2151, 6);
        d.type(2154, L"-40");
        d.type(2157, L"33");
        d.type(2163, L"17");
        d.type(2172, L"9");
        d.type(2175, L"11");
        // Another face than the one in force.
        HWND faces = d.item(2161);
        // Takes the first entry unless it is the current one, then the second. The list therefore
        // has to hold at least two faces, which the next line checks.
        int index = SendMessageW(faces, CB_GETCURSEL, 0, 0) == 0 ? 1 : 0;
        ASSERT_GT(SendMessageW(faces, CB_GETCOUNT, 0, 0), 1);
        d.choose(2161, index);
        // Read while the dialog is open; after OK the control no longer exists.
        face = d.text(2161);
        d.click(IDOK);
    });
    assign(&expected.calFontFace, face.c_str());
    expect_same_settings(settings_in_force(), expected);
}

// ------------------------------------------------------------------ scaling options

TEST_F(DialogsTest, ScalingOptionsChangeTheirSettingsAtOnce) {
    ASSERT_TRUE(ui.start());
    // The pointers lead to the settings themselves, so the answers can see a change while the
    // dialog is still open.
    struct Case {
        int button;
        const wchar_t* caption;
        int keepBox, fitBox;
        bool *scaled, *keep, *fit;
    } cases[] = {
        {ID_ENLARGE_OPTIONS, L"Enlarging small images", 2302, 2303, &enlargeSmall, &enlargeKeepAspect, &enlargeFit},
        {ID_SHRINK_OPTIONS, L"Reducing large images", 2352, 2353, &shrinkLarge, &shrinkKeepAspect, &shrinkFit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(c.caption));
        *c.scaled = true;
        *c.keep = true;
        *c.fit = true;
        // Capturing c by reference is fine because open returns after the answer has run, within
        // the same turn of the loop.
        open(c.button, c.caption, [&c](const Dialog& d) {
            EXPECT_TRUE(d.checked(c.keepBox) && d.checked(c.fitBox) && d.enabled(c.keepBox) && d.enabled(c.fitBox));
            d.click(c.keepBox);  // the fit only counts with the proportions kept
            EXPECT_FALSE(*c.keep);
            EXPECT_TRUE(*c.fit);
            EXPECT_FALSE(d.enabled(c.fitBox));
            // The proportions are switched on again first, because the box for the fit is disabled
            // without them.
            d.click(c.keepBox);
            d.click(c.fitBox);
            EXPECT_TRUE(*c.keep);
            EXPECT_FALSE(*c.fit);
            d.click(IDCANCEL);  // Close
        });
        // The dialog was left through IDCANCEL, yet the changes stay: they were made at the click
        // and closing does not undo them.
        EXPECT_TRUE(*c.keep);
        EXPECT_FALSE(*c.fit);
        // With its drop-down at "As is" nothing of the dialog applies.
        *c.scaled = false;
        open(c.button, c.caption, [&c](const Dialog& d) {
            EXPECT_FALSE(d.enabled(c.keepBox));
            EXPECT_FALSE(d.enabled(c.fitBox));
            d.click(IDCANCEL);
        });
    }
}

// ------------------------------------------------------------------ About

TEST_F(DialogsTest, AboutIsAFixedModalWindowOverTheMainWindow) {
    ASSERT_TRUE(ui.start());
    RecordingShellOpen web(ui.folder, L"https");
    WindowQuery about;
    about.className = L"version_info_class";
    about.owner = ui.main();
    const int frame = GetSystemMetrics(SM_CYDLGFRAME);
    // The client area is 274 by 75. The frame counts twice in each direction and the caption once
    // in the height.
    const int width = 274 + 2 * frame, height = 75 + 2 * frame + GetSystemMetrics(SM_CYCAPTION);
    RECT main = {};
    GetWindowRect(ui.main(), &main);

    struct Way {
        const char* name;
        UINT message;
        WPARAM key;
        LPARAM flags;
    } ways[] = {{"Escape", WM_KEYDOWN, VK_ESCAPE, 0}, {"Alt+F4", WM_SYSKEYDOWN, VK_F4, (LPARAM)KF_ALTDOWN << 16}};
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // The link is tried on the first turn only; the second turn is there for the other way of
        // closing.
        bool first = &way == ways;
        HWND window = nullptr;
        watch.expect(about, [&](const WindowReport& r) {
            window = r.window;
            EXPECT_EQ(r.title, loaded_text(20100));
            RECT placed = {};
            GetWindowRect(window, &placed);
            EXPECT_EQ(placed.right - placed.left, width);
            EXPECT_EQ(placed.bottom - placed.top, height);
            // Centred on the main window: with main from 100 to 900 and a width of 280, left is
            // (1000 - 280) / 2 = 360, which leaves 260 on either side.
            EXPECT_EQ(placed.left, (main.left + main.right - width) / 2);
            EXPECT_EQ(placed.top, (main.top + main.bottom - height) / 2);
            // A disabled owner is what makes the window modal.
            EXPECT_FALSE(IsWindowEnabled(ui.main()));
            EXPECT_EQ(std::wstring(r.control(100)->text), std::wstring(L"Dorvex version ") + PRODUCT_VERSION);
            EXPECT_EQ(r.control(101)->text, PRODUCT_NOTICE);
            ASSERT_NE(r.control(102), nullptr);
            EXPECT_EQ(r.control(102)->className, L"version_url_class");

            // No frame to size, no minimise or maximise, in the menu either.
            LONG style = GetWindowLongW(window, GWL_STYLE);
            EXPECT_EQ(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0);
            HMENU menu = GetSystemMenu(window, FALSE);
            // GetMenuState returns -1 for a command the menu does not have, so the entries must be
            // gone and not just greyed.
            for (UINT command : {SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE})
                EXPECT_EQ(GetMenuState(menu, command, MF_BYCOMMAND), (UINT)-1) << command;
            EXPECT_NE(GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND), (UINT)-1);

            // Other keys do nothing; the link opens the page and the window stays.
            SendMessageW(window, WM_KEYDOWN, 'A', 0);
            if (first) {
                HWND link = r.control(102)->window;
                SendMessageW(link, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
                SendMessageW(link, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
                // A find result of 0 means that the recorded text begins with the address;
                // whatever follows it does not matter.
                EXPECT_EQ(web.opened().find(narrow(PRODUCT_HOME_PAGE)), 0u) << web.opened();
            }
            EXPECT_TRUE(IsWindow(window));
            // For Alt+F4 the flags carry bit 29, the sign that Alt is down: KF_ALTDOWN is 0x2000,
            // shifted by 16 it is 0x20000000.
            SendMessageW(window, way.message, way.key, way.flags);
            EXPECT_TRUE(closes_soon(window));
        });
        ui.click(ID_ABOUT);  // returns once the window's own loop has ended
        EXPECT_TRUE(watch.met());
        EXPECT_FALSE(IsWindow(window));
        EXPECT_TRUE(IsWindowEnabled(ui.main()));
        WNDCLASSEXW unregistered = {sizeof unregistered};
        // The class is gone once the window has closed, so the second turn also shows that it can
        // be registered anew.
        EXPECT_FALSE(GetClassInfoExW(GetModuleHandleW(nullptr), L"version_info_class", &unregistered));
    }
}

// ------------------------------------------------------------------ Help

// The help file is the executable's path with .chm; this program's is ui_tests.chm.
std::wstring help_file_of_this_program() {
    WideString path = {};
    module_path(&path);
    extension_to_help(&path);
    // Copied before the wide string is freed on the next line.
    std::wstring text = text_of(&path);
    free_wide_string(&path);
    return text;
}

std::vector<std::wstring> tree_items(HWND tree) {
    std::vector<std::wstring> names;
    // Walks the siblings from the first root item, so the names are those of the top level; items
    // nested below them are left out.
    for (HTREEITEM item = TreeView_GetRoot(tree); item; item = TreeView_GetNextSibling(tree, item)) {
        wchar_t text[128] = {};
        TVITEMW read = {};
        read.mask = TVIF_TEXT;
        read.hItem = item;
        read.pszText = text;
        read.cchTextMax = 128;
        SendMessageW(tree, TVM_GETITEMW, 0, (LPARAM)&read);
        names.push_back(text);
    }
    return names;
}

// EnumChildWindows also visits nested children, and returning FALSE ends the search at the first
// tree. The caller's handle stays null if there is none.
BOOL CALLBACK find_tree(HWND child, LPARAM found) {
    if (class_name(child) != L"SysTreeView32") return TRUE;
    *(HWND*)found = child;
    return FALSE;
}

TEST_F(DialogsTest, HelpOpensTheHelpFileOrElseTheOnlinePage) {
    ASSERT_TRUE(ui.start());
    const std::wstring help = help_file_of_this_program();
    std::wstring bin = help.substr(0, help.rfind(L'\\'));
    // FALSE lets the copy replace a file left by an earlier run that stopped halfway.
    ASSERT_TRUE(CopyFileW((bin + L"\\Dorvex.chm").c_str(), help.c_str(), FALSE));

    ui.click(ID_HELP);
    WindowQuery viewer;
    viewer.className = L"HH Parent";
    // The viewer has to be a window of this process: reading the tree's items passes pointers,
    // which would mean nothing in another process.
    viewer.pid = GetCurrentProcessId();
    HWND window = nullptr;
    // Looks up to 100 times with 50 ms of pumping in between, about five seconds. The pumping
    // matters, because the viewer's windows need this process to handle messages.
    for (int i = 0; i < 100 && !window; ++i, ui.pump(50)) window = find_window(viewer);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window_text(window), L"Dorvex Help");
    HWND tree = nullptr;
    EnumChildWindows(window, find_tree, (LPARAM)&tree);
    ASSERT_NE(tree, nullptr);
    std::vector<std::wstring> contents = {
        L"What Dorvex does",
        L"The image lists",
        L"Adding folders",
        L"The options",
        L"The calendar and Holiday.txt",
        L"Switches and shortcuts",
        L"Changing on a schedule",
        L"Plug-ins",
        L"Settings files and portable use",
    };
    EXPECT_EQ(tree_items(tree), contents);
    // The viewer is closed and given time to finish before the file is deleted, since a help file
    // still open could not be removed.
    SendMessageW(window, WM_CLOSE, 0, 0);
    ui.pump(100);

    // Without the file, the online page goes to the shell.
    ASSERT_TRUE(DeleteFileW(help.c_str()));
    {
        // The block ends this recording before the one for F1 begins.
        RecordingShellOpen web(ui.folder, L"https");
        ui.click(ID_HELP);
        EXPECT_EQ(web.opened().find(narrow(ONLINE_HELP_PAGE)), 0u) << web.opened();
    }

    // F1 is the Help button, wherever the focus is in the window.
    RecordingShellOpen key(ui.folder, L"https");
    HWND list = ui.control(ID_FIRST_LIST_BOX);
    SetFocus(list);
    // Posted and not sent, so that the key passes through the message loop, where it can be caught
    // before the list gets it. The help file is still missing, so the online page is expected here
    // too.
    PostMessageW(list, WM_KEYDOWN, VK_F1, 1);
    ui.pump(100);
    EXPECT_EQ(key.opened().find(narrow(ONLINE_HELP_PAGE)), 0u) << key.opened();
}

}  // namespace
