// The list panel in the running main window: its buttons, the Delete key and
// the wheel, drops of real HDROPs, the open-file and list-file dialogs driven
// as a user drives them, checked in the list box and in the store written at
// the close.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <dlgs.h>
#include <algorithm>
#include <shellapi.h>
#include <shlobj.h>
#include "base/image_lists.h"
#include "base/language.h"
#include "base/settings.h"
#include "base/shortcuts.h"
#include "support/dialog_watch.h"
#include "support/files.h"
#include "ui/common/control_ids.h"
#include "ui/lists/folder_adding.h"
#include "ui/lists/list_boxes.h"
#include "ui/panels/list_commands.h"
#include "ui/ui_session.h"
#include "ui/window_pixels.h"

using namespace ui_test;

namespace {

// Copies what the program's own list holds in this process, not what the list box shows; tests
// that care about the box ask it separately with LB_GETCOUNT.
std::vector<std::wstring> entries_of(int list) {
    std::vector<std::wstring> result;
    for (int i = 0; i < imageLists[list].count; i++) result.push_back(text_of(imageLists[list].items[i]));
    return result;
}

// A DROPFILES block as the shell hands it to WM_DROPFILES: wide paths, each
// ended by a NUL, the list by another.
HDROP make_drop(const std::vector<std::wstring>& paths) {
    // The count starts at 1 for the NUL that ends the list, and each path adds its length and its
    // own NUL: for "a" and "bc" that is 1 + 2 + 3 = 6 characters.
    size_t characters = 1;
    for (const std::wstring& p : paths) characters += p.size() + 1;
    // GHND zeroes the block, and the copying below relies on it: only the characters of each path
    // are written, so every NUL between paths and at the end is a zero that was already there.
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + characters * sizeof(wchar_t));
    DROPFILES* drop = (DROPFILES*)GlobalLock(memory);
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    // The first byte behind the header, the same place that pFiles gives as an offset.
    wchar_t* out = (wchar_t*)(drop + 1);
    for (const std::wstring& p : paths) {
        memcpy(out, p.c_str(), p.size() * sizeof(wchar_t));
        out += p.size() + 1;
    }
    GlobalUnlock(memory);
    // The handle goes to the window with WM_DROPFILES; neither this function nor the tests free
    // it.
    return (HDROP)memory;
}

// The name field of a common file dialog: a combo box's edit, or an edit in older layouts.
bool type_file_name(const WindowReport& dialog, const std::wstring& text) {
    // The second field is tried only when setting the first one failed, and the result is false
    // when neither could be set.
    return set_control_text(dialog, cmb13, text) || set_control_text(dialog, edt1, text);
}

class ListPanelTest : public ::testing::Test {
protected:
    DialogWatch boxes;  // declared first: it outlives the session's closing
    UiSession ui;
    // Paths in the order they were made. The tests name entries by their index in here, and
    // images_at turns such indices back into paths.
    std::vector<std::wstring> images;

    // List 0, shown, holds `count` images with the current entry given.
    void start_with(int count, int current, int year = 2024) {
        // The year is stored as something other than 0 so that a command that resets it to 0 can
        // be told from one that leaves it alone. A current entry of -1 means that the list has
        // none. Tests with a table of cases call this once per case, after close_and_read has
        // ended the session before.
        images = ui.make_images(count);
        StoreBuilder store;
        store.integer(slot::currentList, 0).integer(slot::calendarEnabled, 0).integer(slot::lastChangeYear, year);
        UiSession::with_list(store, 0, images, current);
        ui.write_store(store);
        ASSERT_TRUE(ui.start());
    }
    // The list boxes have consecutive control ids, so the id of list n is the first one plus n.
    HWND box(int list = 0) const { return ui.control(ID_FIRST_LIST_BOX + list); }
    // Replaces the whole selection: index -1 with FALSE clears every row first. The caret goes to
    // the first entry given, not the lowest, and stays where it was when no entries are given.
    void select(const std::vector<int>& entries, int list = 0) {
        SendMessageW(box(list), LB_SETSEL, FALSE, -1);
        for (int e : entries) SendMessageW(box(list), LB_SETSEL, TRUE, e);
        if (!entries.empty()) SendMessageW(box(list), LB_SETCARETINDEX, entries[0], FALSE);
    }
    // Works on multiple-selection boxes only, since LB_GETSELCOUNT answers LB_ERR (-1) for others
    // and that would become the vector's size. An empty selection skips the second message, as
    // there is no buffer to fill.
    std::vector<int> selection(int list = 0) const {
        std::vector<int> got(SendMessageW(box(list), LB_GETSELCOUNT, 0, 0));
        if (!got.empty()) SendMessageW(box(list), LB_GETSELITEMS, got.size(), (LPARAM)got.data());
        return got;
    }
    std::vector<std::wstring> images_at(const std::vector<int>& indices) const {
        std::vector<std::wstring> result;
        for (int k : indices) result.push_back(images[k]);
        return result;
    }
    // The store is read only after the session has closed, because closing is what writes it.
    // Checks on windows have to come before this call.
    ParsedStore close_and_read() {
        EXPECT_TRUE(ui.close());
        return ui.stored();
    }
    void drop(const std::vector<std::wstring>& paths) {
        // The drop is handled before SendMessageW returns; the pump then lets messages posted
        // meanwhile run, so that callers see the finished state.
        SendMessageW(ui.main(), WM_DROPFILES, (WPARAM)make_drop(paths), 0);
        ui.pump();
    }
};

// ------------------------------------------------------------------ remove, move, sort, shuffle, clear

TEST_F(ListPanelTest, RemovingKeepsTheCurrentEntryOnItsImage) {
    // The current entry follows its image: with image 3 current and 0 and 1 removed, 2, 3, 4 are
    // left and image 3 is now at index 1. If the image itself goes, the index becomes -1. The
    // selection lands where the first removed entry was, or on the last entry if that place is
    // gone: removing 3 and 4 of five leaves indices 0 to 2, so 2 is selected.
    const struct {
        const char* what;
        int current;
        std::vector<int> removed;
        std::vector<int> left;
        int currentAfter;  // in the list that is left
        int selectedAfter;
        bool deleteKey;
    } cases[] = {
        {"current above the removed", 3, {0, 1}, {2, 3, 4}, 1, 0, false},
        {"current removed", 2, {1, 2}, {0, 3, 4}, -1, 1, true},
        {"current below the removed", 0, {3, 4}, {0, 1, 2}, 0, 2, false},
        {"no current entry", -1, {0}, {1, 2, 3, 4}, -1, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start_with(5, c.current);
        select(c.removed);
        if (c.deleteKey) {
            // The key goes straight to the list box, as it would with the focus there; the cases
            // are split between key and button so that both ways are held to the same results.
            SendMessageW(box(), WM_KEYDOWN, VK_DELETE, 0);
            ui.pump();
        } else {
            ui.click(ID_REMOVE);
        }
        EXPECT_EQ(entries_of(0), images_at(c.left));
        EXPECT_EQ(SendMessageW(box(), LB_GETCOUNT, 0, 0), (LRESULT)c.left.size());
        EXPECT_EQ(selection(), std::vector<int>{c.selectedAfter});
        EXPECT_EQ(GetFocus(), box());
        ParsedStore saved = close_and_read();
        EXPECT_EQ(saved.list(slot::listEntries + 0), images_at(c.left));
        EXPECT_TRUE(saved.has_int(slot::listPositions + 0, c.currentAfter));
        EXPECT_TRUE(saved.has_int(slot::lastChangeYear, 2024)) << "a removal keeps the day's change";
    }
}

TEST_F(ListPanelTest, RemovingEverythingEmptiesThePreview) {
    start_with(2, 0);
    select({0, 1});
    ui.click(ID_REMOVE);
    EXPECT_EQ(imageLists[0].count, 0);
    EXPECT_EQ(ui.text(ID_PREVIEW_SIZE), L"");
    // An empty box is expected to have an extent of 4; the drop test uses the same number as the
    // bound that a box with entries must exceed.
    EXPECT_EQ(SendMessageW(box(), LB_GETHORIZONTALEXTENT, 0, 0), 4);
}

// Each selected entry changes places with its neighbour. Up with {1, 3}: 0 1 2 3 becomes 1 0 2 3,
// then 1 0 3 2, and the selection follows to {0, 2}. Down with {0, 1} gives 2 0 1 3, the pair
// keeping its order. One selected entry already at the edge stops the whole move, so with {0, 2}
// entry 2 stays too.
TEST_F(ListPanelTest, MovingUpAndDown) {
    const struct {
        const char* what;
        int button;
        std::vector<int> selected;
        std::vector<int> order;
        std::vector<int> selectedAfter;
    } cases[] = {
        {"up", ID_MOVE_UP, {1, 3}, {1, 0, 3, 2}, {0, 2}},
        {"up with the first entry among them: nothing", ID_MOVE_UP, {0, 2}, {0, 1, 2, 3}, {0, 2}},
        {"down", ID_MOVE_DOWN, {0, 1}, {2, 0, 1, 3}, {1, 2}},
        {"down with the last entry among them: nothing", ID_MOVE_DOWN, {1, 3}, {0, 1, 2, 3}, {1, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start_with(4, 1);
        select(c.selected);
        int caret = listStates[0].caretIndex;
        ui.click(c.button);
        EXPECT_EQ(entries_of(0), images_at(c.order));
        EXPECT_EQ(selection(), c.selectedAfter);
        // Unlike a removal, a move leaves the current index on its position and not on its image:
        // after the first case, index 1 holds image 0. The caret recorded in listStates does not
        // move either.
        EXPECT_EQ(imageLists[0].currentIndex, 1);
        EXPECT_EQ(listStates[0].caretIndex, caret);
        EXPECT_EQ(close_and_read().list(slot::listEntries + 0), images_at(c.order));
    }
}

TEST_F(ListPanelTest, SortingPutsTwoBeforeTen) {
    // Eleven images are needed for a name with the number 10. A plain comparison of characters
    // would order the three as img1, img10, img2; the sort is expected to compare the digits as
    // numbers.
    images = ui.make_images(11);  // img0.bmp .. img10.bmp
    StoreBuilder store;
    store.integer(slot::currentList, 0).integer(slot::calendarEnabled, 0).integer(slot::lastChangeYear, 2024);
    UiSession::with_list(store, 0, {images[10], images[2], images[1]}, 1);
    ui.write_store(store);
    ASSERT_TRUE(ui.start());
    select({0});
    ui.click(ID_SORT);
    EXPECT_EQ(entries_of(0), (std::vector<std::wstring>{images[1], images[2], images[10]}));
    EXPECT_TRUE(selection().empty());
    EXPECT_EQ(ui.text(ID_PREVIEW_SIZE), L"");
    ParsedStore saved = close_and_read();
    // Entry 1 was current before the sort; afterwards the list has no current entry.
    EXPECT_TRUE(saved.has_int(slot::listPositions + 0, -1));
    EXPECT_TRUE(saved.has_int(slot::lastChangeYear, 0)) << "the next once-a-day change is not skipped";
}

TEST_F(ListPanelTest, ShufflingTwoEntriesCanKeepTheirOrder) {
    start_with(2, 0);
    bool kept = false, swapped = false;
    // Each round shuffles what the last one left and the loop stops once both orders have turned
    // up. If both are equally likely, 200 rounds giving only one of them has a chance of 1 in 2 to
    // the power of 199, so a failure points to the shuffle and not to bad luck.
    for (int round = 0; round < 200 && !(kept && swapped); round++) {
        ui.click(ID_SHUFFLE);
        std::vector<std::wstring> now = entries_of(0);
        if (now == images) kept = true;
        if (now == std::vector<std::wstring>{images[1], images[0]}) swapped = true;
        ASSERT_TRUE(kept || swapped) << "the same two entries in some order";
    }
    EXPECT_TRUE(kept);
    EXPECT_TRUE(swapped);
    EXPECT_EQ(imageLists[0].currentIndex, -1);
    EXPECT_TRUE(close_and_read().has_int(slot::lastChangeYear, 0));
}

TEST_F(ListPanelTest, EmptyingAsksFirst) {
    start_with(3, 1);
    // The expectation must be in place before the click: the box is modal, so the click does not
    // return until the watch has answered it.
    boxes.expect(dialog_query(L"Dorvex", ui.main()), pressing(L"Cancel"));
    ui.click(ID_CLEAR);
    EXPECT_EQ(imageLists[0].count, 3);
    boxes.expect(dialog_query(L"Dorvex", ui.main()), pressing(L"OK"));
    ui.click(ID_CLEAR);
    ASSERT_EQ(boxes.seen().size(), 2u);
    // The text is compared with the string loaded from the language module, so the check does not
    // depend on the language in use.
    EXPECT_EQ(boxes.seen()[0].message, loaded_text(20023));
    EXPECT_EQ(imageLists[0].count, 0);
    EXPECT_EQ(SendMessageW(box(), LB_GETCOUNT, 0, 0), 0);
    ui.click(ID_CLEAR);  // an empty list: no question (the watch fails on any box)
    ParsedStore saved = close_and_read();
    EXPECT_TRUE(saved.list(slot::listEntries + 0).empty());
    EXPECT_TRUE(saved.has_int(slot::lastChangeYear, 0));
}

TEST_F(ListPanelTest, ShowCurrentEntriesOfEveryList) {
    images = ui.make_images(4);
    StoreBuilder store;
    // List 3 is the current list, and lists 0, 3 and 5 have the current entries 2, 1 and none.
    store.integer(slot::currentList, 3).integer(slot::calendarEnabled, 0);
    UiSession::with_list(store, 0, images, 2);
    UiSession::with_list(store, 3, images, 1);
    UiSession::with_list(store, 5, images, -1);
    ui.write_store(store);
    ASSERT_TRUE(ui.start());
    // Moves away from list 3, so that the command has to switch the tab back. The selections made
    // next all differ from the current entries, so none of the later checks can pass on what was
    // there before.
    ui.select_tab(0);
    select({0, 3}, 0);
    select({0}, 3);
    select({2}, 5);
    ui.click(ID_SHOW_CURRENT);
    EXPECT_EQ(shownList, 3);
    EXPECT_EQ(SendMessageW(ui.control(ID_TABS), TCM_GETCURSEL, 0, 0), 3);
    EXPECT_TRUE(IsWindowVisible(box(3)));
    EXPECT_EQ(selection(0), std::vector<int>{2});
    EXPECT_EQ(selection(3), std::vector<int>{1});
    // A list without a current entry ends with nothing selected; its old selection of entry 2 is
    // cleared.
    EXPECT_TRUE(selection(5).empty());
    EXPECT_EQ(listStates[0].caretIndex, 2);
    EXPECT_EQ(listStates[3].caretIndex, 1);
    EXPECT_EQ(ui.text(ID_PREVIEW_SIZE), L"32 x 24");
}

TEST_F(ListPanelTest, WheelMovesTheSelectionWhenAsked) {
    images = ui.make_images(5);
    StoreBuilder store;
    store.integer(slot::currentList, 0).integer(slot::wheelMovesSelection, 1);
    UiSession::with_list(store, 0, images, 2);
    ui.write_store(store);
    ASSERT_TRUE(ui.start());
    SetFocus(box());
    select({2});
    // The wheel distance is a signed 16-bit number in the high word, with the key flags in the low
    // word: -120 travels as 0xFF88. The casts keep the sign bits from spilling over. A negative
    // distance moves the selection down, so the steps below go 2, 3, 2, 1.
    auto wheel = [&](int delta, WORD keys) {
        SendMessageW(box(), WM_MOUSEWHEEL, MAKEWPARAM(keys, (WORD)(short)delta), MAKELPARAM(10, 10));
        ui.pump();
    };
    wheel(-WHEEL_DELTA, 0);
    EXPECT_EQ(selection(), std::vector<int>{3});
    wheel(WHEEL_DELTA, 0);
    wheel(WHEEL_DELTA, 0);
    EXPECT_EQ(selection(), std::vector<int>{1});
    wheel(-WHEEL_DELTA, MK_CONTROL);  // with a key held the list box scrolls itself
    EXPECT_EQ(selection(), std::vector<int>{1});
}

// A selected row stands out in the system's selection colours; the others
// keep the window colour.
TEST_F(ListPanelTest, SelectedRowsInTheSystemHighlight) {
    start_with(3, 0);
    select({1});
    ui.pump();
    RECT row0 = {}, row1 = {};
    SendMessageW(box(), LB_GETITEMRECT, 0, (LPARAM)&row0);
    SendMessageW(box(), LB_GETITEMRECT, 1, (LPARAM)&row1);
    WindowPixels shown = read_window_pixels(box());
    // Counts exact matches of one colour within a row. The bounds of the captured picture are
    // checked too, since an item rectangle can reach past what was captured.
    auto count = [&](const RECT& row, COLORREF colour) {
        int n = 0;
        for (int y = row.top; y < row.bottom && y < shown.height; y++)
            for (int x = row.left; x < row.right && x < shown.width; x++) n += shown.at(x, y) == colour;
        return n;
    };
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT), window = GetSysColor(COLOR_WINDOW);
    int area = (row1.right - row1.left) * (row1.bottom - row1.top);
    // Half the area is enough because the row's text covers part of the background. For the text
    // colour a single pixel will do, as blended edge pixels do not match exactly.
    EXPECT_GT(count(row1, highlight), area / 2) << "the selected row is not in the highlight colour";
    EXPECT_GT(count(row1, GetSysColor(COLOR_HIGHLIGHTTEXT)), 0) << "its text is not in the highlight-text colour";
    EXPECT_EQ(count(row0, highlight), 0);
    EXPECT_GT(count(row0, window), area / 2);
}

// ------------------------------------------------------------------ rename

TEST_F(ListPanelTest, RenamingTheShownList) {
    start_with(1, 0);
    std::wstring before = text_of(&imageLists[0].caption);
    // The two handlers answer the two clicks further down in this order: the first confirms a new
    // name, the second types another one and cancels. The final checks for "Mountains" show that
    // the cancelled name went nowhere.
    boxes.expect(dialog_query(L"", ui.main()), [&](const WindowReport& dialog) {
        ASSERT_NE(dialog.control(2001), nullptr) << describe(dialog);
        EXPECT_EQ(dialog.control(2001)->text, before);
        EXPECT_TRUE(set_control_text(dialog, 2001, L"Mountains"));
        EXPECT_TRUE(press_button(dialog, IDOK));
    });
    boxes.expect(dialog_query(L"", ui.main()), [](const WindowReport& dialog) {
        EXPECT_TRUE(set_control_text(dialog, 2001, L"Lakes"));
        EXPECT_TRUE(press_button(dialog, IDCANCEL));
    });
    ui.click(ID_RENAME_LIST);
    ui.click(ID_RENAME_LIST);
    wchar_t caption[64] = {};
    TCITEMW tab = {};
    // The caller supplies the buffer for the text: TCIF_TEXT asks for it, and cchTextMax gives its
    // size in characters.
    tab.mask = TCIF_TEXT;
    tab.pszText = caption;
    tab.cchTextMax = 64;
    SendMessageW(ui.control(ID_TABS), TCM_GETITEMW, 0, (LPARAM)&tab);
    EXPECT_EQ(std::wstring(caption), L"Mountains");
    EXPECT_EQ(close_and_read().string(slot::listNames + 0), L"Mountains");
}

// ------------------------------------------------------------------ drops

TEST_F(ListPanelTest, DroppedFoldersShortcutsAndFiles) {
    start_with(0, -1);
    std::wstring dropped = ui.folder.subfolder(L"dropped");
    std::wstring deeper = ui.folder.subfolder(L"dropped\\deeper");
    // The files are made in the order b, a, and the list is expected to hold a before b. All are
    // copies of a bitmap, even a.png, so its name and content differ in format and it is still to
    // be added.
    for (const std::wstring& f : {dropped + L"\\b.bmp", dropped + L"\\a.png", deeper + L"\\c.bmp"})
        ASSERT_TRUE(CopyFileW(ui.make_images(1)[0].c_str(), f.c_str(), FALSE));
    std::wstring image = ui.make_images(2)[1];
    std::wstring link = ui.folder.file(L"shortcut to image.lnk");
    ASSERT_TRUE(create_shortcut(link.c_str(), image.c_str(), nullptr, SW_SHOWNORMAL));
    std::wstring notes = ui.folder.file(L"notes.txt");
    ASSERT_TRUE(write_file(notes, "not an image"));

    drop({dropped});
    // deeper\c.bmp is not among the entries: with the settings stored here, dropping a folder adds
    // only the files directly in it.
    EXPECT_EQ(entries_of(0), (std::vector<std::wstring>{dropped + L"\\a.png", dropped + L"\\b.bmp"}));
    EXPECT_EQ(std::wstring(text_of(&lastFolder)), dropped);
    drop({link, notes});
    // The shortcut adds one entry, the path of the image it points to and not that of the .lnk
    // file, and the text file adds none: 2 + 1 = 3.
    EXPECT_EQ(imageLists[0].count, 3);
    EXPECT_EQ(entries_of(0).back(), image);
    EXPECT_EQ(SendMessageW(box(), LB_GETCOUNT, 0, 0), 3);
    EXPECT_GT(SendMessageW(box(), LB_GETHORIZONTALEXTENT, 0, 0), 4);

    // A file no built-in decoder reads is taken when a plug-in reads its extension.
    wchar_t exe[MAX_PATH];
    // The constructor runs after its arguments are evaluated, so exe is already filled when it is
    // read, and the returned length sets how much of it is copied.
    std::wstring plugin(exe, GetModuleFileNameW(nullptr, exe, MAX_PATH));
    plugin = plugin.substr(0, plugin.rfind(L'\\')) + L"\\test_plugins\\picture.spi";
    std::wstring plugins = ui.folder.subfolder(L"plugins");
    ASSERT_TRUE(CopyFileW(plugin.c_str(), (plugins + L"\\picture.spi").c_str(), FALSE));
    // Set directly in the running program. As a global it would outlast this test, which is why it
    // is freed at the end, after the session has closed.
    assign(&pluginFolder, plugins.c_str());
    std::wstring picture = ui.folder.file(L"photo.PIC"), other = ui.folder.file(L"photo.xyz");
    // Both files have the same content, so only the extension can decide which one is taken. The
    // upper-case .PIC also has to match whatever the case.
    ASSERT_TRUE(write_file(picture, "DVXP") && write_file(other, "DVXP"));
    drop({other, picture});
    EXPECT_EQ(entries_of(0).back(), picture);
    // The four are a.png, b.bmp, the image behind the shortcut and photo.PIC.
    EXPECT_EQ(close_and_read().list(slot::listEntries + 0).size(), 4u);
    free_wide_string(&pluginFolder);
}

TEST_F(ListPanelTest, ADropOnADisabledWindowAddsNothing) {
    start_with(0, -1);
    std::wstring image = ui.make_images(1)[0];
    // A drop while the rename dialog is open, as the shell would deliver it.
    boxes.expect(dialog_query(L"", ui.main()), [&](const WindowReport& dialog) {
        EXPECT_FALSE(IsWindowEnabled(ui.main()));
        // Disabling a window blocks mouse and keyboard input but not messages sent to it, so the
        // drop does arrive and the window itself has to turn it down.
        SendMessageW(ui.main(), WM_DROPFILES, (WPARAM)make_drop({image, ui.folder.path}), 0);
        EXPECT_TRUE(press_button(dialog, IDCANCEL));
    });
    ui.click(ID_RENAME_LIST);
    EXPECT_EQ(imageLists[0].count, 0);
    // The same image is accepted once the dialog has closed, which shows that the disabled window
    // was the reason for the earlier refusal.
    drop({image});
    EXPECT_EQ(imageLists[0].count, 1);
}

// ------------------------------------------------------------------ the file dialogs

TEST_F(ListPanelTest, AddingFilesThroughTheOpenDialog) {
    start_with(0, -1);
    std::vector<std::wstring> more = ui.make_images(3);
    assign(&lastFolder, ui.folder.path.c_str());  // where the dialog opens
    boxes.expect(dialog_query(L"", ui.main()), [](const WindowReport& dialog) {
        // Several names are typed in quotes with spaces between them, the form in which a common
        // file dialog takes a multiple selection. img1.bmp is left out and must not appear.
        EXPECT_TRUE(type_file_name(dialog, L"\"img2.bmp\" \"img0.bmp\"")) << describe(dialog);
        EXPECT_TRUE(press_button(dialog, IDOK));
    });
    ui.click(ID_ADD_FILES);
    std::vector<std::wstring> added = entries_of(0);
    // Sorted because the order in which the dialog returns several files is not what this test is
    // about.
    std::sort(added.begin(), added.end());
    EXPECT_EQ(added, (std::vector<std::wstring>{more[0], more[2]}));
    EXPECT_EQ(std::wstring(text_of(&lastFolder)), ui.folder.path);
    EXPECT_EQ(SendMessageW(box(), LB_GETCOUNT, 0, 0), 2);

    // One name, typed as a full path from elsewhere: lastFolder follows it.
    std::wstring other = ui.folder.subfolder(L"other");
    ASSERT_TRUE(CopyFileW(more[1].c_str(), (other + L"\\one.bmp").c_str(), FALSE));
    boxes.expect(dialog_query(L"", ui.main()), [&](const WindowReport& dialog) {
        EXPECT_TRUE(type_file_name(dialog, other + L"\\one.bmp"));
        EXPECT_TRUE(press_button(dialog, IDOK));
    });
    ui.click(ID_ADD_FILES);
    EXPECT_EQ(entries_of(0).back(), other + L"\\one.bmp");
    EXPECT_EQ(std::wstring(text_of(&lastFolder)), other);
    EXPECT_EQ(close_and_read().list(slot::listEntries + 0).size(), 3u);
}

// The name field of a common file dialog as it shows.
std::wstring file_name_shown(const WindowReport& dialog) {
    const ControlReport* field = dialog.control(cmb13);
    if (!field) field = dialog.control(edt1);
    return field ? window_text(field->window) : L"(no name field)";
}

TEST_F(ListPanelTest, ListFilesSavedAndLoadedThroughTheDialogs) {
    start_with(3, 0);
    // A colon cannot stand in a Windows file name, so the suggestion is expected to have an
    // underscore in its place.
    assign(&imageLists[0].caption, L"Summer: 2026");
    std::wstring file = ui.folder.file(L"saved list.txt");
    boxes.expect(dialog_query(L"", ui.main()), [&](const WindowReport& dialog) {
        EXPECT_EQ(file_name_shown(dialog), L"Summer_ 2026") << "the list's own name is suggested";
        EXPECT_TRUE(type_file_name(dialog, file));
        EXPECT_TRUE(press_button(dialog, IDOK));
    });
    ui.click(ID_SAVE_LIST);
    std::vector<uint8_t> bytes = read_file(file);
    ASSERT_GE(bytes.size(), 2u);
    // 0xFF 0xFE is the byte order mark of little-endian UTF-16, the encoding the list is saved in.
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xFE);
    EXPECT_EQ(std::wstring(text_of(&lastListFolder)), ui.folder.path);

    // Into another list, twice: the second load adds nothing.
    ui.select_tab(4);
    // List 4 starts empty, so the first round adds the three images. After the second there must
    // still be three and not six.
    for (int round = 0; round < 2; round++) {
        boxes.expect(dialog_query(L"", ui.main()), [&](const WindowReport& dialog) {
            EXPECT_TRUE(type_file_name(dialog, file));
            EXPECT_TRUE(press_button(dialog, IDOK));
        });
        ui.click(ID_LOAD_LIST);
    }
    EXPECT_EQ(entries_of(4), images);
    EXPECT_EQ(SendMessageW(box(4), LB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(close_and_read().list(slot::listEntries + 4), images);
}

TEST_F(ListPanelTest, ListFileErrors) {
    start_with(1, 0);
    // Not text: UTF-8 by its mark, with a sequence that is no UTF-8.
    const char garbledText[] = "\xEF\xBB\xBF"
                               "C:\\not\\a\\list\xC3(.jpg\r\n";
    // 0xC3 opens a two-byte UTF-8 sequence and needs a byte from 0x80 to 0xBF after it; the "("
    // that follows is 0x28.
    std::wstring garbled = ui.folder.file(L"garbled.txt");
    ASSERT_TRUE(write_file(garbled, garbledText));
    boxes.expect(dialog_query(L"", ui.main()), [&](const WindowReport& dialog) {
        EXPECT_TRUE(type_file_name(dialog, garbled));
        EXPECT_TRUE(press_button(dialog, IDOK));
    });
    // One click leads to two boxes, the file dialog and then the error message, so both answers
    // are queued before it.
    boxes.expect(dialog_query(loaded_text(30000), ui.main()), pressing(L"OK"));
    ui.click(ID_LOAD_LIST);
    ASSERT_EQ(boxes.seen().size(), 2u);
    EXPECT_EQ(boxes.seen()[1].message, loaded_text(30004));
    EXPECT_EQ(imageLists[0].count, 1);

    // An empty list is not saved: the old file stays as it was.
    ui.select_tab(1);
    boxes.expect(dialog_query(L"", ui.main()), [&](const WindowReport& dialog) {
        EXPECT_TRUE(type_file_name(dialog, garbled));
        EXPECT_TRUE(press_button(dialog, IDOK));
    });
    boxes.expect(dialog_query(L"", nullptr), pressing(L"Yes"));  // the overwrite question
    boxes.expect(dialog_query(loaded_text(30000), ui.main()), pressing(L"OK"));
    ui.click(ID_SAVE_LIST);
    // Two boxes from the failed load and three from this save: the file dialog, the overwrite
    // question and the error, which is therefore at index 4.
    ASSERT_EQ(boxes.seen().size(), 5u);
    EXPECT_EQ(boxes.seen()[4].message, loaded_text(30005));
    // Answering Yes to the overwrite question must not have touched the file. The -1 leaves out
    // the NUL that ends the array but was not written to the file.
    EXPECT_EQ(read_file(garbled), std::vector<uint8_t>(std::begin(garbledText), std::end(garbledText) - 1));
}

}  // namespace
