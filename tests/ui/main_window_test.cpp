// The main window started in this process on temporary stores and driven
// with the messages its controls send: children, places and texts, the
// options and their enabled rules, resizing and placement, the preview, a
// change from the list, and what the closing saves.
#include <gtest/gtest.h>
#include <shlobj.h>
#include <shlwapi.h>
#include "base/app_state.h"
#include "base/image_lists.h"
#include "base/language.h"
#include "base/settings.h"
#include "image/image_loader.h"
#include "ui/common/control_ids.h"
#include "ui/common/tooltips.h"
#include "ui/common/ui_measures.h"
#include "ui/lists/list_boxes.h"
#include "ui/lists/preview.h"
#include "ui/main_window/main_window.h"
#include "ui/panels/list_panel.h"
#include "ui/panels/options_panel.h"
#include "base/monitors.h"
#include "support/dialog_watch.h"
#include "support/monitor_layout.h"
#include "ui/ui_session.h"
#include "wallpaper/wallpaper_fixture.h"

using namespace ui_test;

namespace {

// Turns a place and a size into edges: rect_of(537, 0, 108, 400) gives right 645 and bottom 400.
// The tables below can so state widths and heights while the window functions report edges.
RECT rect_of(int x, int y, int width, int height) { return RECT{x, y, x + width, y + height}; }

// Compares edge by edge with EXPECT, so a wrong rectangle reports each edge that differs and the
// test goes on. The label tells the calls apart in the output.
void expect_rect(const RECT& got, const RECT& wanted, const char* what) {
    EXPECT_EQ(got.left, wanted.left) << what;
    EXPECT_EQ(got.top, wanted.top) << what;
    EXPECT_EQ(got.right, wanted.right) << what;
    EXPECT_EQ(got.bottom, wanted.bottom) << what;
}

// A client rectangle starts at 0, 0, so its right and bottom edges are the width and height.
SIZE client_size(HWND window) {
    RECT r;
    GetClientRect(window, &r);
    return SIZE{r.right, r.bottom};
}

// The monitor's area without the taskbar. The structure's size must be set before the call, and
// the nearest monitor is taken, so even a window outside every monitor gets one.
RECT work_area_of(HWND window) {
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info);
    return info.rcWork;
}

// The tab control copies the caption into the buffer given here, at most 63 characters and the
// terminator. The buffer starts zeroed, so a failed request gives an empty caption.
std::wstring tab_caption(const UiSession& ui, int tab) {
    wchar_t caption[64] = {};
    TCITEMW item = {};
    item.mask = TCIF_TEXT;
    item.pszText = caption;
    item.cchTextMax = 64;
    SendMessageW(ui.control(ID_TABS), TCM_GETITEMW, tab, (LPARAM)&item);
    return caption;
}

// Each test gets a fresh session and starts it itself, mostly after writing a store. The start-up
// shortcut is deleted before and after each test, because a file left behind would bring the next
// start up with its box ticked and change which controls are enabled.
class MainWindowTest : public ::testing::Test {
protected:
    DialogWatch boxes;  // declared first: it outlives the session's closing
    UiSession ui;

    void SetUp() override { DeleteFileW(startup_shortcut().c_str()); }
    void TearDown() override {
        // Tests that close the window themselves leave nothing to do here; the others are closed
        // now, and a failing close still counts against the test.
        if (ui.running()) {
            EXPECT_TRUE(ui.close());
        }
        DeleteFileW(startup_shortcut().c_str());
    }
    // The store is read only after the close, since the closing writes it. The check is an EXPECT
    // because an ASSERT cannot be used in a function that returns a value.
    ParsedStore close_and_read() {
        EXPECT_TRUE(ui.close());
        return ui.stored();
    }
};

// ------------------------------------------------------------------ children

TEST_F(MainWindowTest, ChildrenOfAFirstStart) {
    ASSERT_TRUE(ui.start());
    const int h = uiMeasures.controlHeight;
    // Control heights derive from the font, so they are compared with h and not with a fixed
    // number of pixels.
    EXPECT_EQ(uiMeasures.textHeight + 8, h);
    SIZE client = client_size(ui.main());
    // Every place below is worked out from 645 by 558, so a different client size ends the test
    // here instead of failing each line after it.
    ASSERT_EQ(client.cx, 645);
    ASSERT_EQ(client.cy, 558);

    // The list panel sits flush right, from 537 to 645, and ends at 400, just where the options
    // panel begins (558 - 158).
    expect_rect(ui.place(ID_LIST_PANEL), rect_of(645 - 108, 0, 108, 400), "list panel");
    expect_rect(ui.place(ID_OPTIONS_PANEL), rect_of(0, 558 - 158, 645, 158), "options panel");
    RECT tabs = ui.place(ID_TABS);
    EXPECT_EQ(tabs.left, 8);
    // The 124 pixels left out are 8 at the left edge, the 108 of the list panel and 8 between the
    // two, which makes the tabs 521 wide.
    EXPECT_EQ(tabs.right - tabs.left, 645 - 124);
    EXPECT_EQ(tabs.bottom - tabs.top, h);
    EXPECT_EQ(SendMessageW(ui.control(ID_TABS), TCM_GETITEMCOUNT, 0, 0), 8);
    for (int i = 0; i < IMAGE_LIST_COUNT; ++i) {
        SCOPED_TRACE(testing::Message() << "list " << i);
        EXPECT_EQ(tab_caption(ui, i), std::to_wstring(i + 1));
        // All list boxes share one place, from 26 down to 392, which leaves 8 pixels above the
        // options panel at 400. Switching tabs therefore only shows one box and hides another.
        expect_rect(ui.place(ID_FIRST_LIST_BOX + i), rect_of(8, 26, 645 - 124, 558 - 192), "list box");
        EXPECT_EQ(IsWindowVisible(ui.control(ID_FIRST_LIST_BOX + i)) != FALSE, i == 0);
        // In the tab sequence the list boxes follow the tabs in list order.
        EXPECT_EQ(GetWindow(ui.control(ID_FIRST_LIST_BOX + i), GW_HWNDPREV),
                  ui.control(i == 0 ? ID_TABS : ID_FIRST_LIST_BOX + i - 1));
        // Only these four bits are compared; other styles may be present. LBS_NODATA is valid only
        // together with LBS_OWNERDRAWFIXED, and without LBS_NOTIFY the main window would not hear
        // of selection changes and double-clicks.
        LONG style = GetWindowLongW(ui.control(ID_FIRST_LIST_BOX + i), GWL_STYLE);
        EXPECT_EQ(style & (LBS_NODATA | LBS_OWNERDRAWFIXED | LBS_EXTENDEDSEL | LBS_NOTIFY),
                  LBS_NODATA | LBS_OWNERDRAWFIXED | LBS_EXTENDEDSEL | LBS_NOTIFY);
    }

    // Places are relative to the panel holding the control: the rename button is at x 0 although
    // its panel starts at 537. Texts are given as string identifiers, so the comparison holds in
    // whichever language is loaded.
    struct Child {
        int id, x, y, width, height;  // height 0: not compared (drop-down lists)
        UINT text;                    // 0: no text
    } children[] = {
        {ID_RENAME_LIST, 0, 2, 100, 22, 1030},
        {ID_LOAD_LIST, 0, 26, 100, 22, 1035},
        {ID_SAVE_LIST, 0, 50, 100, 22, 1036},
        {ID_ADD_FILES, 0, 86, 100, 24, 1031},
        {ID_FOLDER_BROWSER, 0, 114, 100, 24, 1032},
        {ID_REMOVE, 0, 142, 100, 24, 1033},
        {ID_CLEAR, 0, 170, 100, 24, 1034},
        {ID_ORDER_GROUP, 0, 204, 100, 158, 1040},
        {ID_RANDOM_ORDER, 9, 224, 82, h, 1041},
        {ID_MOVE_UP, 8, 248, 84, 24, 1042},
        {ID_MOVE_DOWN, 8, 276, 84, 24, 1043},
        {ID_SORT, 8, 304, 84, 24, 1044},
        {ID_SHUFFLE, 8, 332, 84, 24, 1045},
        {ID_SHOW_CURRENT, 0, 369, 100, 24, 1046},
        {ID_PREVIEW, 8, 0, 142, 107, 0},
        {ID_PREVIEW_SIZE, 8, 107, 142, 19, 0},
        {ID_APPLY, 8, 126, 71, 24, 1022},
        {ID_FULL_PREVIEW, 79, 126, 71, 24, 1023},
        {ID_CALENDAR_GROUP, 159, 0, 196, 150, 1050},
        {ID_CALENDAR, 169, 22, 80, h, 1051},
        {ID_CALENDAR_SETTINGS, 264, 21, 80, h + 2, 1052},
        {ID_ENLARGE_LABEL, 169, 49, 65, h, 1060},
        {ID_ENLARGE, 235, 47, 70, 0, 0},
        {ID_ENLARGE_OPTIONS, 305, 47, 40, h + 2, 20063},
        {ID_SHRINK_LABEL, 169, 74, 65, h, 1063},
        {ID_SHRINK, 235, 72, 70, 0, 0},
        {ID_SHRINK_OPTIONS, 305, 72, 40, h + 2, 20063},
        {ID_TILE, 169, 101, 47, h, 1066},
        {ID_SAME_IMAGE, 226, 101, 119, h, 1067},
        {ID_WORK_AREA, 169, 123, 176, h, 1068},
        {ID_STARTUP_GROUP, 365, 0, 124, 114, 1070},
        {ID_STARTUP_SHORTCUT, 375, 22, 104, h, 1071},
        {ID_ONCE_PER_DAY, 375, 49, 104, h, 1072},
        {ID_CALENDAR_ONLY, 375, 76, 104, h, 1073},
        {ID_GENERAL_GROUP, 499, 0, 138, 114, 1080},
        {ID_FIXED_LIST, 509, 22, 118, h, 1081},
        {ID_TOOLTIPS, 509, 49, 118, h, 1083},
        {ID_SETTINGS, 509, 78, 118, 24, 1082},
        {ID_CLOSE, 365, 124, 124, 26, 1090},
        {ID_HELP, 499, 124, 68, 26, 1091},
        {ID_ABOUT, 577, 124, 58, 26, 1092},
    };
    for (const Child& c : children) {
        SCOPED_TRACE(testing::Message() << "control " << c.id);
        // A missing control ends the test, since every check after this one needs its window.
        ASSERT_NE(ui.control(c.id), nullptr);
        RECT r = ui.place(c.id);
        EXPECT_EQ(r.left, c.x);
        EXPECT_EQ(r.top, c.y);
        EXPECT_EQ(r.right - r.left, c.width);
        // The height of a drop-down list depends on the system's control rather than on the
        // layout, so only its place and width count.
        if (c.height) {
            EXPECT_EQ(r.bottom - r.top, c.height);
        }
        if (c.text) {
            EXPECT_EQ(ui.text(c.id), loaded_text(c.text));
        }
        // The preview is the one control in the table that is not asked for the shared font.
        if (c.id != ID_PREVIEW) {
            EXPECT_EQ((HFONT)SendMessageW(ui.control(c.id), WM_GETFONT, 0, 0), uiFont);
        }
    }
    // Nothing is previewed on a first start, so the size line under the preview is empty.
    EXPECT_EQ(ui.text(ID_PREVIEW_SIZE), L"");
    // The two drop-down lists hold string identifiers as their items.
    for (int id : {ID_ENLARGE, ID_SHRINK}) {
        EXPECT_EQ(SendMessageW(ui.control(id), CB_GETCOUNT, 0, 0), 2);
        EXPECT_EQ(SendMessageW(ui.control(id), CB_GETITEMDATA, 0, 0), 20060);
        // The first item is shared by both lists; the second differs, 20061 for enlarging and
        // 20062 for shrinking.
        EXPECT_EQ(SendMessageW(ui.control(id), CB_GETITEMDATA, 1, 0), id == ID_ENLARGE ? 20061 : 20062);
        EXPECT_EQ(SendMessageW(ui.control(id), CB_GETITEMHEIGHT, 0, 0), uiMeasures.textHeight + 2);
    }
    // Defaults: calendar on, small images as they are, large ones reduced, tips on.
    EXPECT_TRUE(ui.checked(ID_CALENDAR));
    EXPECT_EQ(SendMessageW(ui.control(ID_ENLARGE), CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(SendMessageW(ui.control(ID_SHRINK), CB_GETCURSEL, 0, 0), 1);
    EXPECT_FALSE(ui.checked(ID_TILE));
    EXPECT_TRUE(ui.checked(ID_TOOLTIPS));
    EXPECT_FALSE(ui.checked(ID_STARTUP_SHORTCUT));
    // This box waits for the start-up shortcut, which SetUp has removed.
    EXPECT_FALSE(ui.enabled(ID_ONCE_PER_DAY));
}

// Every box stores its state into its setting at once; closing writes them.
// Tab follows the layout: the list, the list panel top to bottom, the options
// panel's groups left to right and each top to bottom, then the bottom row.
TEST_F(MainWindowTest, TabFollowsTheLayout) {
    ASSERT_TRUE(ui.start());
    const std::vector<int> expected = {
        ID_FIRST_LIST_BOX, ID_RENAME_LIST, ID_LOAD_LIST, ID_SAVE_LIST, ID_ADD_FILES, ID_FOLDER_BROWSER, ID_REMOVE,
        ID_CLEAR, ID_RANDOM_ORDER, ID_MOVE_UP, ID_MOVE_DOWN, ID_SORT, ID_SHUFFLE, ID_SHOW_CURRENT,
        ID_APPLY, ID_FULL_PREVIEW,
        ID_CALENDAR, ID_CALENDAR_SETTINGS, ID_ENLARGE, ID_ENLARGE_OPTIONS, ID_SHRINK, ID_SHRINK_OPTIONS, ID_TILE,
        ID_SAME_IMAGE, ID_WORK_AREA,
        ID_STARTUP_SHORTCUT, ID_ONCE_PER_DAY, ID_CALENDAR_ONLY,
        ID_FIXED_LIST, ID_TOOLTIPS, ID_SETTINGS,
        ID_CLOSE, ID_HELP, ID_ABOUT,
    };
    // The search for the next tab stop skips disabled controls. The first click enables the
    // once-per-day box and the second enables the calendar-only box, the calendar being on by
    // default; without them both would be missing from the sequence.
    ui.click(ID_STARTUP_SHORTCUT);  // the start-up options take part only when they apply
    ui.click(ID_ONCE_PER_DAY);
    std::vector<int> got;
    HWND first = ui.control(ID_FIRST_LIST_BOX), at = first;
    // The search wraps round, so the walk ends when it comes back to the first list box. The limit
    // of 100 stops it if a fault in the order leads into a circle that leaves that box out. Hidden
    // list boxes are skipped, which is why only the first one is expected.
    do {
        got.push_back(GetDlgCtrlID(at));
        at = GetNextDlgTabItem(ui.main(), at, FALSE);
    } while (at && at != first && got.size() < 100);
    EXPECT_EQ(got, expected);
}

// Each box starts from the state in the stored column, is clicked once and must then hold the
// opposite in three places: the box's start is read from the store, the global setting changes
// with the click, and the close writes the new value.
TEST_F(MainWindowTest, OptionsChangeTheSettingsAndTheCloseSavesThem) {
    struct Option {
        int id;
        uint32_t slot;
        // Points at the program's own global setting, so the check sees what the click changed and
        // not only how the box looks.
        bool* setting;
        bool stored;
    } options[] = {
        {ID_RANDOM_ORDER, slot::randomOrder, &randomOrder, true},
        {ID_CALENDAR, slot::calendarEnabled, &calendarEnabled, false},
        {ID_TILE, slot::tile, &tile, true},
        {ID_SAME_IMAGE, slot::sameImageAllMonitors, &sameImageAllMonitors, false},
        {ID_WORK_AREA, slot::useWorkArea, &useWorkArea, true},
        {ID_ONCE_PER_DAY, slot::startupOncePerDay, &startupOncePerDay, false},
        {ID_CALENDAR_ONLY, slot::startupCalendarOnly, &startupCalendarOnly, true},
        {ID_FIXED_LIST, slot::fixedList, &fixedList, true},
        {ID_TOOLTIPS, slot::showTooltips, &showTooltips, false},
    };
    StoreBuilder store;
    // The stored states are a mix of on and off, so a start that ignored the store and used one
    // value for every box would be noticed.
    for (const Option& o : options) store.integer(o.slot, o.stored ? 1 : 0);
    store.integer(slot::enlargeSmall, 1).integer(slot::shrinkLarge, 1);
    ui.write_store(store);
    ASSERT_TRUE(ui.start());
    // The stored 1 selects the second item; in both drop-down lists the item's index stands for
    // the setting, 0 for false and 1 for true.
    EXPECT_EQ(SendMessageW(ui.control(ID_ENLARGE), CB_GETCURSEL, 0, 0), 1);
    for (const Option& o : options) {
        SCOPED_TRACE(testing::Message() << "control " << o.id);
        EXPECT_EQ(ui.checked(o.id), o.stored);
        // The boxes that wait for others are clicked all the same: their state counts.
        EnableWindow(ui.control(o.id), TRUE);
        ui.click(o.id);
        EXPECT_EQ(*o.setting, !o.stored);
    }
    // The drop-down lists have no tick to turn over, so they are moved from their stored 1 to item
    // 0.
    ui.choose(ID_ENLARGE, 0);
    EXPECT_FALSE(enlargeSmall);
    ui.choose(ID_SHRINK, 0);
    EXPECT_FALSE(shrinkLarge);
    ParsedStore saved = close_and_read();
    ASSERT_TRUE(store_test::is_clean_store(saved.file));
    // The value expected is the reverse of the stored one: a box stored as 1 and clicked once must
    // be saved as 0.
    for (const Option& o : options) EXPECT_TRUE(saved.has_int(o.slot, o.stored ? 0 : 1)) << "slot " << o.slot;
    EXPECT_TRUE(saved.has_int(slot::enlargeSmall, 0));
    EXPECT_TRUE(saved.has_int(slot::shrinkLarge, 0));
}

// The boxes that depend on others follow whichever of them changed last.
TEST_F(MainWindowTest, EnabledRules) {
    // One row is one click and the enabled states after it. The rows build on each other, so
    // inserting or moving a row changes what all later rows should expect. The calendar-only box
    // needs the shortcut, once-per-day and the calendar all ticked: switching the calendar off
    // disables it, and switching it on again enables it without another click on once-per-day.
    struct Step {
        int click;  // 0: the state at start
        bool calendarSettings, oncePerDay, calendarOnly, scaling, orderButtons;
    } steps[] = {
        {0, true, false, false, true, true},
        {ID_STARTUP_SHORTCUT, true, true, false, true, true},
        {ID_ONCE_PER_DAY, true, true, true, true, true},
        {ID_CALENDAR, false, true, false, true, true},
        {ID_CALENDAR, true, true, true, true, true},
        {ID_STARTUP_SHORTCUT, true, false, false, true, true},
        {ID_STARTUP_SHORTCUT, true, true, true, true, true},
        {ID_ONCE_PER_DAY, true, true, false, true, true},
        {ID_TILE, true, true, false, false, true},
        {ID_RANDOM_ORDER, true, true, false, false, false},
        {ID_TILE, true, true, false, true, false},
        {ID_RANDOM_ORDER, true, true, false, true, true},
    };
    ASSERT_TRUE(ui.start());
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "after clicking " << s.click);
        if (s.click) ui.click(s.click);
        EXPECT_EQ(ui.enabled(ID_CALENDAR_SETTINGS), s.calendarSettings);
        EXPECT_EQ(ui.enabled(ID_ONCE_PER_DAY), s.oncePerDay);
        EXPECT_EQ(ui.enabled(ID_CALENDAR_ONLY), s.calendarOnly);
        // These follow the tile box alone: ticking it disables the scaling controls and the
        // same-image box, and clearing it brings them back.
        for (int id : {ID_ENLARGE_LABEL, ID_ENLARGE, ID_ENLARGE_OPTIONS, ID_SHRINK_LABEL, ID_SHRINK, ID_SHRINK_OPTIONS,
                       ID_SAME_IMAGE})
            EXPECT_EQ(ui.enabled(id), s.scaling) << id;
        // Counts through the identifiers, so the move, sort and shuffle buttons must keep
        // consecutive numbers in control_ids.h. They are disabled while the random order is on.
        for (int id = ID_MOVE_UP; id <= ID_SHUFFLE; ++id) EXPECT_EQ(ui.enabled(id), s.orderButtons) << id;
        // The tile and shortcut boxes switch others but stay enabled in every step; otherwise they
        // could not be cleared again.
        EXPECT_TRUE(ui.enabled(ID_TILE));
        EXPECT_TRUE(ui.enabled(ID_STARTUP_SHORTCUT));
    }
}

// The rules are applied at the start from the stored values too, not only after a click.
TEST_F(MainWindowTest, StoredStatesComeUpWithTheirRules) {
    ui.write_store(StoreBuilder()
                       .integer(slot::tile, 1)
                       .integer(slot::randomOrder, 1)
                       .integer(slot::calendarEnabled, 0)
                       .integer(slot::startupOncePerDay, 1));
    ASSERT_TRUE(ui.start());
    for (int id : {ID_ENLARGE_LABEL, ID_ENLARGE, ID_ENLARGE_OPTIONS, ID_SHRINK_LABEL, ID_SHRINK, ID_SHRINK_OPTIONS,
                   ID_SAME_IMAGE, ID_CALENDAR_SETTINGS, ID_ONCE_PER_DAY, ID_CALENDAR_ONLY, ID_MOVE_UP, ID_MOVE_DOWN,
                   ID_SORT, ID_SHUFFLE})
        EXPECT_FALSE(ui.enabled(id)) << id;
    // A disabled box still shows its stored state: once-per-day is ticked here although the
    // missing shortcut disables it.
    EXPECT_TRUE(ui.checked(ID_ONCE_PER_DAY));
    // Neither tiling nor the random order reaches these two, so they stay usable.
    EXPECT_TRUE(ui.enabled(ID_WORK_AREA));
    EXPECT_TRUE(ui.enabled(ID_SHOW_CURRENT));
}

// ------------------------------------------------------------------ size and place

TEST_F(MainWindowTest, ResizingMovesThePanelsAndMinimisingDoesNot) {
    ASSERT_TRUE(ui.start());
    // The order matters: the window is left at 1200 by 600, and the checks after minimising and
    // restoring expect that width.
    struct Size {
        int width, height;
    } sizes[] = {{900, 700}, {645, 558}, {1200, 600}};
    for (const Size& s : sizes) {
        SCOPED_TRACE(testing::Message() << s.width << " x " << s.height);
        ui.resize_client(s.width, s.height);
        // If the display could not give the size asked for, the places below would be compared
        // with the wrong numbers, so the test ends here.
        ASSERT_EQ(client_size(ui.main()).cx, s.width);
        expect_rect(ui.place(ID_LIST_PANEL), rect_of(s.width - 108, 0, 108, 400), "list panel");
        // The options panel keeps the width it was made with.
        expect_rect(ui.place(ID_OPTIONS_PANEL), rect_of(0, s.height - 158, 645, 158), "options panel");
        RECT tabs = ui.place(ID_TABS);
        EXPECT_EQ(tabs.right - tabs.left, s.width - 124);
        EXPECT_EQ(tabs.bottom - tabs.top, uiMeasures.controlHeight);
        for (int i = 0; i < IMAGE_LIST_COUNT; ++i)
            expect_rect(ui.place(ID_FIRST_LIST_BOX + i), rect_of(8, 26, s.width - 124, s.height - 192), "list box");
    }
    ShowWindow(ui.main(), SW_MINIMIZE);
    ui.pump();
    ASSERT_TRUE(IsIconic(ui.main()));
    // A minimised window reports an empty client area. A layout made from it would put the panel
    // at 0 - 108, so the last places must be kept.
    expect_rect(ui.place(ID_LIST_PANEL), rect_of(1200 - 108, 0, 108, 400), "list panel while minimised");
    // Something moved meanwhile is put back by the restoring.
    SetWindowPos(ui.control(ID_LIST_PANEL), nullptr, 3, 3, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(ui.main(), SW_RESTORE);
    ui.pump();
    expect_rect(ui.place(ID_LIST_PANEL), rect_of(1200 - 108, 0, 108, 400), "list panel after restoring");
}

TEST_F(MainWindowTest, TheWindowCannotBeMadeSmallerThanItsMinimum) {
    ASSERT_TRUE(ui.start());
    MINMAXINFO info = {};
    SendMessageW(ui.main(), WM_GETMINMAXINFO, 0, (LPARAM)&info);
    // The system wants the smallest size with the frame included, while the minimum is defined for
    // the client area. The same styles as the real window are used to add the frame; FALSE means
    // there is no menu bar.
    RECT minimum = {0, 0, 645, 558};
    AdjustWindowRectEx(&minimum, MAIN_WINDOW_STYLE, FALSE, MAIN_WINDOW_EX_STYLE);
    EXPECT_EQ(info.ptMinTrackSize.x, minimum.right - minimum.left);
    EXPECT_EQ(info.ptMinTrackSize.y, minimum.bottom - minimum.top);
    // Besides stating the minimum, the window must keep to it: asking for 300 by 200 ends at 645
    // by 558.
    ui.resize_client(300, 200);
    SIZE client = client_size(ui.main());
    EXPECT_EQ(client.cx, 645);
    EXPECT_EQ(client.cy, 558);
}

// The stored place and size against the display the test runs on.
TEST_F(MainWindowTest, StoredPlacementIsKeptInsideTheWorkArea) {
    // asStored marks the case whose place and size must come back unchanged. It needs a work area
    // that holds 700 by 600 and the frame, starting at 40, 30.
    struct Case {
        const char* name;
        int left, top, width, height;
        bool asStored;
    } cases[] = {
        {"as stored", 40, 30, 700, 600, true},
        {"on a monitor that is gone", 9000, 7000, 700, 600, false},
        {"left of and above every monitor", -5000, -3000, 645, 558, false},
        {"larger than the work area", 100, 100, 6000, 5000, false},
        {"too small: raised to the minimum", 40, 30, 100, 100, false},
    };
    // One session serves all cases: each writes its own store, starts, and closes at the end of
    // the round so that the next one reads a new store.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.write_store(StoreBuilder()
                           .integer(slot::windowLeft, c.left)
                           .integer(slot::windowTop, c.top)
                           .integer(slot::windowClientWidth, c.width)
                           .integer(slot::windowClientHeight, c.height));
        ASSERT_TRUE(ui.start());
        RECT window, work = work_area_of(ui.main());
        GetWindowRect(ui.main(), &window);
        // Checked in every case and with the frame included: wherever the stored place was, no
        // edge may lie outside the work area.
        EXPECT_GE(window.left, work.left);
        EXPECT_GE(window.top, work.top);
        EXPECT_LE(window.right, work.right);
        EXPECT_LE(window.bottom, work.bottom);
        SIZE client = client_size(ui.main());
        if (c.asStored) {
            EXPECT_EQ(window.left, c.left);
            EXPECT_EQ(window.top, c.top);
            EXPECT_EQ(client.cx, c.width);
            EXPECT_EQ(client.cy, c.height);
        } else {
            // Only the row stored 100 wide gets a real bound here, 645. The rows that are wide
            // enough compare with 0 and rely on the work area checks above.
            EXPECT_GE(client.cx, c.width < 645 ? 645 : 0);
        }
        // A window stored 6000 wide is cut down to the whole work area in both directions.
        if (c.width > work.right - work.left) {
            EXPECT_EQ(window.right - window.left, work.right - work.left);
            EXPECT_EQ(window.bottom - window.top, work.bottom - work.top);
        }
        ASSERT_TRUE(ui.close());
    }
}

// The stored state counts only when the show command leaves the choice open, that is SW_SHOWNORMAL
// or SW_SHOWDEFAULT. With SW_SHOWMAXIMIZED or SW_SHOWMINNOACTIVE the window comes up restored,
// whatever was stored.
TEST_F(MainWindowTest, ShowCommandAgainstTheStoredMaximisedState) {
    struct Case {
        int showCommand;
        int storedMaximized;
        bool maximized;
    } cases[] = {
        {SW_SHOWNORMAL, 0, false},      {SW_SHOWNORMAL, 1, true},  {SW_SHOWMAXIMIZED, 0, false},
        {SW_SHOWMAXIMIZED, 1, false},   {SW_SHOWDEFAULT, 1, true}, {SW_SHOWMINNOACTIVE, 1, false},
        {SW_SHOWMINNOACTIVE, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "show " << c.showCommand << ", stored " << c.storedMaximized);
        ui.write_store(StoreBuilder().integer(slot::windowMaximized, c.storedMaximized));
        ASSERT_TRUE(ui.start(c.showCommand));
        EXPECT_EQ(IsZoomed(ui.main()) != FALSE, c.maximized);
        // Even the minimised show command must not leave the window as an icon.
        EXPECT_FALSE(IsIconic(ui.main()));
        // The hidden lists' boxes, made after the first showing, fit the window as shown.
        SIZE client = client_size(ui.main());
        for (int i = 0; i < IMAGE_LIST_COUNT; ++i)
            expect_rect(ui.place(ID_FIRST_LIST_BOX + i), rect_of(8, 26, client.cx - 124, client.cy - 192), "list box");
        ParsedStore saved = close_and_read();
        // What is saved is the state the window really had: started with SW_SHOWMAXIMIZED and a
        // stored 1 it came up restored, so the close writes 0.
        EXPECT_TRUE(saved.has_int(slot::windowMaximized, c.maximized ? 1 : 0));
    }
}

// (Wine maximises a window at its first showing but not a visible one while
// no window manager runs, so the maximised case starts maximised.)
TEST_F(MainWindowTest, TheCloseStoresTheRestoredPlacement) {
    // The stored place differs from the one the window is moved to below, so finding 70 and 80 in
    // the saved store proves they came from the window and were not just carried over.
    ui.write_store(StoreBuilder().integer(slot::windowLeft, 50).integer(slot::windowTop, 60));
    ASSERT_TRUE(ui.start());
    ui.resize_client(800, 640);
    // Only the place changes here; the client size of 800 by 640 is kept by SWP_NOSIZE.
    SetWindowPos(ui.main(), nullptr, 70, 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ui.pump();
    ParsedStore saved = close_and_read();
    EXPECT_TRUE(saved.has_int(slot::windowMaximized, 0));
    EXPECT_TRUE(saved.has_int(slot::windowLeft, 70));
    EXPECT_TRUE(saved.has_int(slot::windowTop, 80));
    EXPECT_TRUE(saved.has_int(slot::windowClientWidth, 800));
    EXPECT_TRUE(saved.has_int(slot::windowClientHeight, 640));

    // Maximised, and minimised from maximised: the restored place is kept,
    // and the window would come back maximised.
    for (bool minimise : {false, true}) {
        SCOPED_TRACE(minimise ? "minimised from maximised" : "maximised");
        // Each round starts from the file saved above with one value changed, not from the file of
        // the round before. The integer for slot n lies at byte 8 + 8 * n, so slot 5 would be at
        // 48.
        write_file(ui.store, [&] {
            std::vector<uint8_t> bytes = saved.file;
            store_test::put_u32(&bytes, 8 + 8 * slot::windowMaximized, 1);
            return bytes;
        }());
        ASSERT_TRUE(ui.start());
        ASSERT_TRUE(IsZoomed(ui.main()));
        if (minimise) {
            ShowWindow(ui.main(), SW_MINIMIZE);
            ui.pump();
            // Without this the round would repeat the plain maximised case and prove nothing about
            // the minimised one.
            ASSERT_TRUE(IsIconic(ui.main()));
        }
        ParsedStore again = close_and_read();
        EXPECT_TRUE(again.has_int(slot::windowMaximized, 1));
        // The place and size must be those of the restored window; the maximised or minimised
        // rectangle would lose them for the next start.
        EXPECT_TRUE(again.has_int(slot::windowLeft, 70));
        EXPECT_TRUE(again.has_int(slot::windowTop, 80));
        EXPECT_TRUE(again.has_int(slot::windowClientWidth, 800));
        EXPECT_TRUE(again.has_int(slot::windowClientHeight, 640));
    }
}

// A changed system setting (wParam 0, as a display change sends it) makes the
// monitor table be read again; a changed wallpaper (SPI_SETDESKWALLPAPER) does not.
TEST_F(MainWindowTest, SystemSettingChangesReadTheMonitorsAgain) {
    ASSERT_TRUE(ui.start());
    // Copied before the table is overwritten, to recognise the real monitor when it comes back.
    const RECT real = monitorRects[0];
    // Two made-up monitors serve as a marker: while the count stays 2 the table has not been read
    // again. The messages are sent and not posted, so their effect can be checked right after each
    // call.
    set_monitors({{0, 0, 320, 200}, {320, 0, 640, 200}});
    SendMessageW(ui.main(), WM_SETTINGCHANGE, SPI_SETDESKWALLPAPER, 0);
    EXPECT_EQ(monitor_count, 2);
    SendMessageW(ui.main(), WM_SETTINGCHANGE, 0, 0);
    EXPECT_EQ(monitorRects[0].right, real.right);
    EXPECT_EQ(monitorRects[0].bottom, real.bottom);
}

TEST_F(MainWindowTest, AClickOnTheFrameTakesTheFocus) {
    ASSERT_TRUE(ui.start());
    for (UINT message : {WM_NCLBUTTONDOWN, WM_NCRBUTTONDOWN, WM_NCMBUTTONDOWN}) {
        // The focus is put back on the list box in every round; otherwise the second and third
        // messages would find it on the main window already and pass without doing anything.
        SetFocus(ui.control(ID_FIRST_LIST_BOX));
        ASSERT_EQ(GetFocus(), ui.control(ID_FIRST_LIST_BOX));
        // HTNOWHERE names no part of the frame, so the default handling does not begin to move or
        // size the window, which would hold up the test.
        SendMessageW(ui.main(), message, HTNOWHERE, 0);
        EXPECT_EQ(GetFocus(), ui.main()) << message;
    }
}

// ------------------------------------------------------------------ closing

TEST_F(MainWindowTest, StartupShortcutChangesOnlyAtTheClose) {
    const std::wstring link = startup_shortcut();
    ASSERT_TRUE(ui.start());
    EXPECT_FALSE(ui.checked(ID_STARTUP_SHORTCUT));
    ui.click(ID_STARTUP_SHORTCUT);
    // The click changes only the setting; the file in the start-up folder appears with the close.
    EXPECT_TRUE(startupShortcutOn);
    EXPECT_FALSE(PathFileExistsW(link.c_str()));
    ASSERT_TRUE(ui.close());
    ASSERT_TRUE(PathFileExistsW(link.c_str()));

    // The link starts this program with "/s", minimised and not activated.
    IShellLinkW* shellLink = nullptr;
    ASSERT_HRESULT_SUCCEEDED(
        CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, (void**)&shellLink));
    IPersistFile* file = nullptr;
    // The same object is reached through a second interface to load the file. Both references are
    // released below, and each ASSERT stops the test before a null pointer could be used.
    ASSERT_HRESULT_SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, (void**)&file));
    ASSERT_HRESULT_SUCCEEDED(file->Load(link.c_str(), STGM_READ));
    wchar_t arguments[64] = {}, target[MAX_PATH] = {}, self[MAX_PATH] = {};
    shellLink->GetArguments(arguments, 64);
    EXPECT_STREQ(arguments, L"/s");
    shellLink->GetPath(target, MAX_PATH, nullptr, 0);
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    // File names differ in case without being different files, so the comparison ignores case. The
    // length printed on a failure shows whether the target came back empty.
    EXPECT_EQ(lstrcmpiW(target, self), 0) << std::wstring(target).size();
    file->Release();
    shellLink->Release();
    // The show command as the file holds it (the link header's ShowCommand field).
    std::vector<uint8_t> bytes = read_file(link);
    // The field takes four bytes from 0x3C, so the file must hold at least 0x40 bytes before it is
    // read.
    ASSERT_GE(bytes.size(), 0x40u);
    EXPECT_EQ(store_test::get_u32(bytes, 0x3C), (uint32_t)SW_SHOWMINNOACTIVE);

    // A second start with the file in place: the box takes its state from it, the once-per-day box
    // is enabled with it, and clearing the box removes the file only at the close.
    ASSERT_TRUE(ui.start());
    EXPECT_TRUE(ui.checked(ID_STARTUP_SHORTCUT));
    EXPECT_TRUE(ui.enabled(ID_ONCE_PER_DAY));
    ui.click(ID_STARTUP_SHORTCUT);
    EXPECT_TRUE(PathFileExistsW(link.c_str()));
    ASSERT_TRUE(ui.close());
    EXPECT_FALSE(PathFileExistsW(link.c_str()));
}

TEST_F(MainWindowTest, TheCloseButtonTakesTheCloseBoxsWay) {
    ASSERT_TRUE(ui.start());
    ui.click(ID_TILE);
    // The handle is kept because the window should be gone by the time it is checked.
    HWND window = ui.main();
    ui.click(ID_CLOSE);
    ui.pump(200);
    // The button must do everything the close box does: destroy the window, write the store and
    // clear the global window handle.
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(ui.stored().has_int(slot::tile, 1));
    EXPECT_EQ(mainWindow, nullptr);
}

TEST_F(MainWindowTest, EndOfSessionSavesAndLeavesTheWindow) {
    ASSERT_TRUE(ui.start());
    ui.click(ID_FIXED_LIST);
    // FALSE means that the session does not end after all, so nothing may be written. The test
    // began without a store, so the missing file shows it.
    SendMessageW(ui.main(), WM_ENDSESSION, FALSE, 0);
    EXPECT_FALSE(file_exists(ui.store));
    // With TRUE the process can be ended as soon as the message returns, so the store must be
    // written within it. The window itself is left alone.
    SendMessageW(ui.main(), WM_ENDSESSION, TRUE, 0);
    EXPECT_TRUE(IsWindow(ui.main()));
    EXPECT_TRUE(ui.stored().has_int(slot::fixedList, 1));
}

// ------------------------------------------------------------------ tooltips

// The pointer comes to rest on a control: it is put there and the control
// sees the mouse move.
void rest_pointer_on(HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    // The cursor is placed in screen coordinates, but the mouse message carries coordinates of the
    // control, so the point is converted between the two calls.
    POINT centre = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    SetCursorPos(centre.x, centre.y);
    ScreenToClient(control, &centre);
    SendMessageW(control, WM_MOUSEMOVE, 0, MAKELPARAM(centre.x, centre.y));
}

// Whether a tip comes up when the pointer moves from the tooltip box onto a
// list box and rests there (a second move would start the wait again).
bool tip_shows(UiSession& ui) {
    // By default a tooltip control shows tips only for an active window.
    SetForegroundWindow(ui.main());
    // The pointer starts on another tool, so that arriving on the list box counts as a change of
    // tool and starts the wait anew. Any tip from the first control is taken down before that.
    rest_pointer_on(ui.control(ID_TOOLTIPS));
    ui.pump(50);
    SendMessageW(tooltipControl, TTM_POP, 0, 0);
    rest_pointer_on(ui.control(ID_FIRST_LIST_BOX));
    // Waits up to 40 * 50 ms, two seconds, which is well over the delay of 300 ms, and stops as
    // soon as the tip is up. A result of false therefore costs the whole two seconds.
    for (int i = 0; i < 40 && !IsWindowVisible(tooltipControl); ++i) ui.pump(50);
    bool shown = IsWindowVisible(tooltipControl) != FALSE;
    // The tip is taken down so that the next call does not find it still visible.
    SendMessageW(tooltipControl, TTM_POP, 0, 0);
    return shown;
}

TEST_F(MainWindowTest, TooltipsFollowTheirBoxWithoutARestart) {
    ui.write_store(StoreBuilder().integer(slot::showTooltips, 0));
    ASSERT_TRUE(ui.start());
    // The tooltip control is made even when tips are switched off in the store. That is what lets
    // the box switch them on without a restart.
    ASSERT_NE(tooltipControl, nullptr);
    EXPECT_EQ(SendMessageW(tooltipControl, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 300);
    EXPECT_EQ(SendMessageW(tooltipControl, TTM_GETTIPBKCOLOR, 0, 0), RGB(255, 255, 255));
    EXPECT_FALSE(ui.checked(ID_TOOLTIPS));
    EXPECT_FALSE(tip_shows(ui));
    ui.click(ID_TOOLTIPS);
    EXPECT_TRUE(tip_shows(ui));
    ui.click(ID_TOOLTIPS);
    EXPECT_FALSE(tip_shows(ui));
}

TEST_F(MainWindowTest, EveryToolHasItsText) {
    ASSERT_TRUE(ui.start());
    // A sample of tools from the tabs, the lists and both panels, each with the string identifier
    // of its tip.
    struct Tool {
        int id;
        UINT text;
    } tools[] = {{ID_TABS, 1000},           {ID_FIRST_LIST_BOX + 3, 1010},
                 {ID_RENAME_LIST, 20012},   {ID_SHOW_CURRENT, 20040},
                 {ID_PREVIEW, 1020},        {ID_ENLARGE, 1061},
                 {ID_CALENDAR_ONLY, 20082}, {ID_TOOLTIPS, 20091}};
    EXPECT_EQ(SendMessageW(tooltipControl, TTM_GETTOOLCOUNT, 0, 0), 37);  // with the folder browser's two
    for (const Tool& t : tools) {
        wchar_t text[TEXT_BUFFER] = {};
        TOOLINFOW info = {};
        info.cbSize = sizeof info;
        info.hwnd = ui.main();
        // A tool is looked up by its owner window and its identifier together; here the identifier
        // is the control's window handle, not its number.
        info.uId = (UINT_PTR)ui.control(t.id);
        info.lpszText = text;
        SendMessageW(tooltipControl, TTM_GETTEXTW, TEXT_BUFFER, (LPARAM)&info);
        EXPECT_EQ(std::wstring(text), loaded_text(t.text)) << t.id;
    }
}

// ------------------------------------------------------------------ lists, preview, change

class ListsTest : public MainWindowTest {
protected:
    std::vector<std::wstring> images;
    void SetUp() override {
        MainWindowTest::SetUp();
        // The image files must exist before the store is built, since the lists hold their paths.
        images = ui.make_images(3);
        StoreBuilder store;
        store.integer(slot::currentList, 2).integer(slot::calendarEnabled, 0).string(slot::listNames + 2, L"Holidays");
        UiSession::with_list(store, 2, images, 1);
        UiSession::with_list(store, 5, {images[2], images[0]}, -1);
        ui.write_store(store);
    }
    HWND box(int list) const { return ui.control(ID_FIRST_LIST_BOX + list); }
    // Clears the whole selection (index -1 means all entries), moves the caret and selects that
    // entry alone. A list box sends no notification for changes made by messages, so the window
    // learns of it only through notify().
    void set_caret(int list, int entry) {
        SendMessageW(box(list), LB_SETSEL, FALSE, -1);
        SendMessageW(box(list), LB_SETCARETINDEX, entry, FALSE);
        SendMessageW(box(list), LB_SETSEL, TRUE, entry);
    }
    // Sends what the list box itself would send to its parent, the control's number in the low
    // word and the code in the high word, and then lets posted messages be handled.
    void notify(int list, WORD code) {
        SendMessageW(ui.main(), WM_COMMAND, MAKEWPARAM(ID_FIRST_LIST_BOX + list, code), (LPARAM)box(list));
        ui.pump();
    }
};

TEST_F(ListsTest, TheShownListsCaretEntryIsPreviewedAndFocused) {
    ASSERT_TRUE(ui.start());
    EXPECT_EQ(SendMessageW(ui.control(ID_TABS), TCM_GETCURSEL, 0, 0), 2);
    EXPECT_TRUE(IsWindowVisible(box(2)));
    EXPECT_EQ(GetFocus(), box(2));
    EXPECT_EQ(SendMessageW(box(2), LB_GETCOUNT, 0, 0), 3);
    // The stored position 1 comes back as the selected entry, and the preview below shows the
    // image at that index.
    EXPECT_EQ(SendMessageW(box(2), LB_GETSEL, 1, 0), 1);
    EXPECT_EQ(SendMessageW(box(5), LB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageW(box(5), LB_GETSELCOUNT, 0, 0), 0);
    EXPECT_EQ(std::wstring(text_of(&previewImagePath)), images[1]);
    EXPECT_NE(previewImagePixels, nullptr);
    EXPECT_EQ(currentImagePixels, nullptr);  // the preview owns the pixels
    EXPECT_EQ(ui.text(ID_PREVIEW_SIZE), L"32 x 24");
    EXPECT_GT(SendMessageW(box(2), LB_GETHORIZONTALEXTENT, 0, 0), 4);
    EXPECT_EQ(tab_caption(ui, 2), L"Holidays");
}

// The shown list reaches its box before the first paint, the hidden ones
// after it; a close at once, before any message has been handled, saves every
// list.
TEST_F(ListsTest, ACloseRightAfterTheStartSavesEveryList) {
    // Here begin() is used in place of start(), so that the close can come before the hidden lists
    // have been filled into their boxes.
    ASSERT_TRUE(ui.begin());
    EXPECT_EQ(SendMessageW(box(2), LB_GETCOUNT, 0, 0), 3);  // drawn with the first paint
    HWND window = ui.main();
    // Sent directly to the window, the close overtakes everything still waiting in the message
    // queue.
    SendMessageW(window, WM_CLOSE, 0, 0);
    ui.pump(200);
    EXPECT_FALSE(IsWindow(window));
    ParsedStore stored = ui.stored();
    EXPECT_EQ(stored.list(slot::listEntries + 2), images);
    // List 5 is hidden, so its entries had not reached a box when the window closed. They must be
    // saved all the same and not be written as an empty list.
    EXPECT_EQ(stored.list(slot::listEntries + 5), (std::vector<std::wstring>{images[2], images[0]}));
    EXPECT_TRUE(stored.has_int(slot::listCounts + 5, 2));
}

TEST_F(ListsTest, TabsAndSelectionsMoveThePreview) {
    ASSERT_TRUE(ui.start());
    set_caret(2, 2);
    notify(2, LBN_SELCHANGE);
    EXPECT_EQ(std::wstring(text_of(&previewImagePath)), images[2]);
    EXPECT_EQ(listStates[2].caretIndex, 2);

    // A list without a caret entry empties the preview.
    ui.select_tab(5);
    EXPECT_EQ(shownList, 5);
    EXPECT_TRUE(IsWindowVisible(box(5)));
    EXPECT_FALSE(IsWindowVisible(box(2)));
    EXPECT_EQ(GetFocus(), box(5));
    // Both the path and the pixels must go; a path left behind would let a click on the empty
    // preview open the last image.
    EXPECT_EQ(previewImagePath.length, 0u);
    EXPECT_EQ(previewImagePixels, nullptr);
    EXPECT_EQ(ui.text(ID_PREVIEW_SIZE), L"");

    // Back again: the caret entry of that list comes back.
    ui.select_tab(2);
    EXPECT_EQ(std::wstring(text_of(&previewImagePath)), images[2]);
    EXPECT_EQ(ui.text(ID_PREVIEW_SIZE), L"32 x 24");

    // A caret outside the selection is selected alone.
    SendMessageW(box(2), LB_SETSEL, FALSE, -1);
    // Entry 2 is selected but the caret stands on entry 0, a state that moving the caret by itself
    // can leave behind. The ASSERT below makes sure it was really reached.
    SendMessageW(box(2), LB_SETSEL, TRUE, 2);
    SendMessageW(box(2), LB_SETCARETINDEX, 0, FALSE);
    ASSERT_EQ(SendMessageW(box(2), LB_GETSEL, 0, 0), 0);
    notify(2, LBN_SELCHANGE);
    // The selection has moved from entry 2 to the caret entry alone, and the preview follows the
    // caret.
    EXPECT_EQ(SendMessageW(box(2), LB_GETSELCOUNT, 0, 0), 1);
    EXPECT_EQ(SendMessageW(box(2), LB_GETSEL, 0, 0), 1);
    EXPECT_EQ(std::wstring(text_of(&previewImagePath)), images[0]);
}

TEST_F(ListsTest, DoubleClickAndApplyChangeTheWallpaper) {
    // Each way picks an entry other than the one current before it: the store begins at 1, the
    // double-click picks 0, Enter then picks 1 and the button 2. A way that did nothing would
    // leave the old position and colour and fail.
    struct Case {
        const char* how;
        int entry;
    } cases[] = {{"double-click", 0}, {"Enter", 1}, {"apply button", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ASSERT_TRUE(ui.start());
        set_caret(2, c.entry);
        notify(2, LBN_SELCHANGE);
        if (c.entry == 0) {
            notify(2, LBN_DBLCLK);
        } else if (c.entry == 1) {
            // Through the window's dialog handling, which would make it a default-button press.
            SetFocus(box(2));
            // Posted so that it passes through the message loop, where the dialog keys are
            // handled; a sent message would go straight to the list box and miss that step.
            PostMessageW(box(2), WM_KEYDOWN, VK_RETURN, 1);
            ui.pump(100);
        } else {
            ui.click(ID_APPLY);
        }
        const std::wstring wallpaper = ui.folder.path + L"\\save_wp.bmp";
        wallpaper_test::Bitmap bitmap = wallpaper_test::read_bmp(wallpaper);
        ASSERT_GT(bitmap.width, 0);
        // Each test image has a colour of its own, so the middle pixel of the written bitmap tells
        // which entry was used.
        EXPECT_EQ(bitmap.at(bitmap.width / 2, bitmap.height / 2), UiSession::colour_of(c.entry));
        wchar_t desktop[MAX_PATH] = {};
        SystemParametersInfoW(SPI_GETDESKWALLPAPER, MAX_PATH, desktop, 0);
        EXPECT_EQ(lstrcmpiW(desktop, wallpaper.c_str()), 0);
        EXPECT_EQ(wallpaper_test::desktop_value(L"TileWallpaper").text(), L"1");
        // Read while the window is still open: the change itself writes the store and does not
        // wait for the close.
        ParsedStore record = ui.stored();
        EXPECT_TRUE(record.has_int(slot::currentList, 2));
        EXPECT_TRUE(record.has_int(slot::listPositions + 2, c.entry));
        EXPECT_TRUE(record.has_int(slot::lastChangeImageCount, 1));
        EXPECT_EQ(imageLists[2].currentIndex, c.entry);
        EXPECT_TRUE(IsWindow(ui.main()));
        // The close writes again and must keep the position from the change along with the list's
        // entries.
        ParsedStore saved = close_and_read();
        EXPECT_TRUE(saved.has_int(slot::listPositions + 2, c.entry));
        EXPECT_EQ(saved.list(slot::listEntries + 2), images);
    }
}

TEST_F(ListsTest, ClickingThePreview) {
    ASSERT_TRUE(ui.start());
    HWND preview = ui.control(ID_PREVIEW);
    ui.select_tab(5);  // nothing previewed: a click does nothing
    ASSERT_EQ(previewImagePath.length, 0u);
    SendMessageW(preview, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ui.pump(100);
    EXPECT_TRUE(boxes.seen().empty());

    // An image whose type no program takes: the error box.
    std::wstring unknown = ui.folder.file(L"picture.dorvexunknown");
    // A copy of a real image, so it can be previewed; only its extension is one that no program is
    // registered for.
    ASSERT_TRUE(CopyFileW(images[0].c_str(), unknown.c_str(), FALSE));
    ui.select_tab(2);
    WideString path = {};
    assign(&path, unknown.c_str());
    add_entry(&imageLists[2], &path);
    free_wide_string(&path);
    // The entry was added to the list's data directly, so the box has to be brought up to date
    // before entry 3, after the three images at 0 to 2, can be selected.
    refresh_list_box(2);
    set_caret(2, 3);
    notify(2, LBN_SELCHANGE);
    ASSERT_EQ(std::wstring(text_of(&previewImagePath)), unknown);
    // Must be set up before the click: the error box is modal and the click's SendMessageW returns
    // only once the box has been closed, so nothing after it could press OK.
    boxes.expect(dialog_query(loaded_text(30000), ui.main()), pressing(L"OK"));
    SendMessageW(preview, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_TRUE(boxes.met());
    // Exactly one box over the whole test, so the click on the empty preview earlier opened none,
    // not even late.
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].message, loaded_text(30002));
}

}  // namespace
