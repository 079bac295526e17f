// The folder browser window: shown by the list panel's button and hidden by
// its close box, placed beside the main window; the Add button's rule, the
// context menu's states per item kind and its explore failure, dragging onto
// the list box, the minimum-size drop-down and the presets dialog.
#include <gtest/gtest.h>
#include <shlobj.h>
#include "base/app_state.h"
#include "base/image_lists.h"
#include "base/language.h"
#include "base/settings.h"
#include "support/dialog_watch.h"
#include "ui/common/control_ids.h"
#include "ui/folder_tree/context_menu.h"
#include "ui/lists/folder_adding.h"
#include "ui/lists/list_boxes.h"
#include "ui/tree_probe.h"

using namespace ui_test;

namespace {

// Expected texts come from the program's own string loader instead of being written out here, so
// the comparisons do not depend on which language is loaded.
std::wstring loaded_text(UINT id) {
    wchar_t text[TEXT_BUFFER];
    load_text_buffer(id, text);
    return text;
}

// GoogleTest builds a new fixture for each test. SetUp only prepares the folders; the program runs
// from start(), so a test can first add files or settings that must exist when the store is read.
// After that a test acts through messages or direct calls and reads back windows, globals or the
// stored settings.
class FolderBrowserTest : public ::testing::Test {
protected:
    // Declared before ui and so destroyed after it, since members go in reverse order: the watch
    // is still there while the session is torn down.
    DialogWatch boxes;
    UiSession ui;
    std::wstring root;

    void SetUp() override {
        root = ui.folder.subfolder(L"pictures");
        CreateDirectoryW((root + L"\\sub").c_str(), nullptr);
    }
    void TearDown() override {
        // A test that has closed the program itself, to read what was stored, is passed over here.
        // For the others a failing shutdown fails the test.
        if (ui.running()) {
            EXPECT_TRUE(ui.close());
        }
    }
    // The store has to be written before the program starts and reads it. An ASSERT leaves only
    // this function, not the calling test, so a failed start is recorded but the test goes on.
    void start(StoreBuilder builder = StoreBuilder()) {
        ui.write_store(builder.list(slot::favouriteFolders, {root}));
        ASSERT_TRUE(ui.start());
        ASSERT_TRUE(settle(ui));
    }
    // Looked up at each call instead of being kept, so a test does not hold on to a handle after
    // the tree has replaced the item.
    HTREEITEM favourite() { return child_named(folderTree.favouritesItem, L"pictures"); }
    // A child of the Desktop outside the file system (the computer, the network).
    HTREEITEM virtual_folder() {
        // Only items already inserted can be walked, so the Desktop is expanded first. Items
        // without data are passed over, and null means that no virtual child was found; callers
        // check for it.
        expand(folderTree.desktopItem);
        for (HTREEITEM c = TreeView_GetChild(tree_window(), folderTree.desktopItem); c;
             c = TreeView_GetNextSibling(tree_window(), c)) {
            const TreeItemData* data = item_data(c);
            if (data && data->content == CONTENT_VIRTUAL) return c;
        }
        return nullptr;
    }
    void select(HTREEITEM item) {
        TreeView_SelectItem(tree_window(), item);
        ui.pump();
    }
    bool add_enabled() { return IsWindowEnabled(GetDlgItem(folderBrowser, ID_ADD_FOLDER)) != FALSE; }
    HWND min_size_list() { return GetDlgItem(folderBrowser, ID_MIN_SIZE); }
    // CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE that a user's choice would
    // cause is sent by hand. SendMessageW returns only when the handler is done, so a dialog
    // opened by the choice must be expected before this call.
    void choose_min_size(int index) {
        SendMessageW(min_size_list(), CB_SETCURSEL, index, 0);
        SendMessageW(folderBrowser, WM_COMMAND, MAKEWPARAM(ID_MIN_SIZE, CBN_SELCHANGE), (LPARAM)min_size_list());
        ui.pump();
    }
    // CB_GETLBTEXT takes no buffer length, so an item has to fit TEXT_BUFFER. The buffer starts
    // zeroed: an index without an item gives an empty string.
    std::wstring min_size_item(int index) {
        wchar_t text[TEXT_BUFFER] = {};
        SendMessageW(min_size_list(), CB_GETLBTEXT, index, (LPARAM)text);
        return text;
    }
};

TEST_F(FolderBrowserTest, ShownByTheListPanelAndHiddenByItsCloseBox) {
    start();
    ASSERT_NE(folderBrowser, nullptr);
    EXPECT_FALSE(IsWindowVisible(folderBrowser));
    EXPECT_EQ(GetWindow(folderBrowser, GW_OWNER), ui.main());
    RECT main, browser;
    GetWindowRect(ui.main(), &main);
    GetWindowRect(folderBrowser, &browser);
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    GetMonitorInfoW(MonitorFromWindow(ui.main(), MONITOR_DEFAULTTONEAREST), &info);
    // The browser starts at the main window's right edge unless its 220 pixels would leave the
    // work area. With a work area ending at 1920, a main window ending at 1000 gives 1000, and one
    // ending at 1800 gives 1700.
    EXPECT_EQ(browser.left, std::min(main.right, info.rcWork.right - 220));
    EXPECT_EQ(browser.top, main.top);
    EXPECT_EQ(browser.right - browser.left, 220);
    EXPECT_EQ(browser.bottom - browser.top, main.bottom - main.top);

    ui.click(ID_FOLDER_BROWSER);
    EXPECT_TRUE(IsWindowVisible(folderBrowser));
    SendMessageW(folderBrowser, WM_SYSCOMMAND, SC_CLOSE, 0);
    ui.pump();
    EXPECT_FALSE(IsWindowVisible(folderBrowser));
    // Closing hides the window but does not destroy it; the checks below still read its children,
    // and the button can show it again.
    EXPECT_TRUE(IsWindow(folderBrowser));

    // The children and their texts.
    wchar_t caption[TEXT_BUFFER] = {};
    GetWindowTextW(folderBrowser, caption, TEXT_BUFFER);
    // An ampersand marks the access key in a button's text, but a title bar would show it as a
    // plain character.
    EXPECT_EQ(std::wstring(caption).find(L'&'), std::wstring::npos);
    // Index 5 has a text of its own because it is no size: choosing it opens the presets dialog.
    // The second item, a real preset, is its width and height followed by text 1102.
    EXPECT_EQ(min_size_item(5), loaded_text(20112));
    EXPECT_EQ(min_size_item(1), L"800x600 " + loaded_text(1102));
    RECT client, tree;
    GetClientRect(folderBrowser, &client);
    GetWindowRect(tree_window(), &tree);
    // One rectangle is in screen and the other in client coordinates, which does no harm as only
    // heights are compared: a client area 600 high leaves 550 for the tree.
    EXPECT_EQ(tree.bottom - tree.top, client.bottom - 50);
}

// A pop-up owned by the main window: above it when the main window, maximised,
// comes to the front; hidden with it when it is minimised, back when it is
// restored.
TEST_F(FolderBrowserTest, StaysAboveTheMainWindowAndFollowsIt) {
    start();
    EXPECT_TRUE(GetWindowLongW(folderBrowser, GWL_STYLE) & WS_POPUP);
    // Maximised, the main window covers the place where the browser stands, so only the window
    // order can keep the browser in sight.
    ShowWindow(ui.main(), SW_MAXIMIZE);
    ui.click(ID_FOLDER_BROWSER);
    ui.pump();
    // Walks the top-level windows from the topmost down; whichever of the two is met first lies
    // above the other. Meeting neither counts as a failure.
    auto above_main = [&] {
        for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
            if (w == folderBrowser) return true;
            if (w == ui.main()) return false;
        }
        return false;
    };
    SetForegroundWindow(ui.main());
    EXPECT_TRUE(above_main()) << "the folder browser went behind the main window";
    ShowWindow(ui.main(), SW_MINIMIZE);
    ui.pump(100);
    EXPECT_FALSE(IsWindowVisible(folderBrowser));
    ShowWindow(ui.main(), SW_RESTORE);
    ui.pump(100);
    EXPECT_TRUE(IsWindowVisible(folderBrowser));
}

TEST_F(FolderBrowserTest, AddButtonFollowsTheSelection) {
    start();
    // The button is off until something that can be added is selected. A favourite and the Desktop
    // have a folder behind them; the Favourites root and a virtual folder do not, so moving to
    // them switches it off again.
    EXPECT_FALSE(add_enabled());
    select(favourite());
    EXPECT_TRUE(add_enabled());
    select(folderTree.favouritesItem);
    EXPECT_FALSE(add_enabled());
    select(folderTree.desktopItem);
    EXPECT_TRUE(add_enabled());
    HTREEITEM computer = virtual_folder();
    ASSERT_NE(computer, nullptr);
    select(computer);
    EXPECT_FALSE(add_enabled());
}

TEST_F(FolderBrowserTest, ContextMenuStatesPerItemKind) {
    start(StoreBuilder().integer(slot::treeExpandDesktop, 1).integer(slot::treeExpandFavourites, 0));
    expand(folderTree.favouritesItem);
    // The table below takes its handles when it is built, and the plain folder is a child of the
    // favourite, so both levels must be filled before that.
    expand(favourite());
    ASSERT_TRUE(settle(ui));
    struct Case {
        const char* what;
        HTREEITEM item;
        // 5000, 5010, 5011, 5020 enabled; 5020 checked; 5040 enabled
        bool add, favourite, unfavourite, expandEnabled, expandChecked, explore;
    } cases[] = {
        {"Desktop root", folderTree.desktopItem, true, true, false, true, true, true},
        {"Favourites root", folderTree.favouritesItem, false, false, false, true, false, false},
        {"favourite", favourite(), true, false, true, true, false, true},
        {"plain folder", child_named(favourite(), L"sub"), true, true, false, false, false, true},
        {"virtual folder", virtual_folder(), false, false, false, false, false, true},
    };
    // For an id that is not in the menu GetMenuState returns -1, all bits set, so a missing
    // command would read as greyed and checked.
    auto enabled = [](UINT id) { return !(GetMenuState(contextMenu, id, MF_BYCOMMAND) & MF_GRAYED); };
    auto checked = [](UINT id) { return (GetMenuState(contextMenu, id, MF_BYCOMMAND) & MF_CHECKED) != 0; };
    for (const Case& c : cases) {
        ASSERT_NE(c.item, nullptr) << c.what;
        // One menu serves all items and keeps the states of its last preparation, so it is
        // prepared anew before each reading.
        prepare_context_menu(c.item);
        EXPECT_EQ(enabled(CMD_ADD_FOLDER_TO_LIST), c.add) << c.what;
        EXPECT_EQ(enabled(CMD_ADD_FAVOURITE), c.favourite) << c.what;
        EXPECT_EQ(enabled(CMD_REMOVE_FAVOURITE), c.unfavourite) << c.what;
        EXPECT_EQ(enabled(CMD_EXPAND_AT_START), c.expandEnabled) << c.what;
        EXPECT_EQ(checked(CMD_EXPAND_AT_START), c.expandChecked) << c.what;
        EXPECT_TRUE(enabled(CMD_SHOW_HIDDEN)) << c.what;
        EXPECT_FALSE(checked(CMD_SHOW_HIDDEN)) << c.what;
        EXPECT_EQ(enabled(CMD_OPEN_IN_EXPLORER), c.explore) << c.what;
    }
    // The commands flip what the menu shows next time.
    run_menu_command(CMD_EXPAND_AT_START, favourite());
    prepare_context_menu(favourite());
    EXPECT_NE(GetMenuState(contextMenu, CMD_EXPAND_AT_START, MF_BYCOMMAND) & MF_CHECKED, 0u);
    // On the Favourites root the same command flips the root's own setting, which the store above
    // started at 0.
    run_menu_command(CMD_EXPAND_AT_START, folderTree.favouritesItem);
    EXPECT_TRUE(treeExpandFavourites);
    run_menu_command(CMD_SHOW_HIDDEN, folderTree.desktopItem);
    prepare_context_menu(folderTree.desktopItem);
    EXPECT_NE(GetMenuState(contextMenu, CMD_SHOW_HIDDEN, MF_BYCOMMAND) & MF_CHECKED, 0u);
    run_menu_command(CMD_ADD_FAVOURITE, child_named(favourite(), L"sub"));
    EXPECT_NE(child_named(folderTree.favouritesItem, L"sub"), nullptr);
}

TEST_F(FolderBrowserTest, ExploreFailingShowsTheError) {
    start();
    HTREEITEM item = favourite();
    ASSERT_NE(item, nullptr);
    // The folder goes after it was shown: the shell cannot open it any more.
    RemoveDirectoryW((root + L"\\sub").c_str());
    // RemoveDirectoryW takes only empty folders, so sub had to go before its parent.
    RemoveDirectoryW(root.c_str());
    // The expectation comes before the command because a message box holds up its caller until it
    // is answered. Text 30000 is used to find the box; its message, text 30002, is compared
    // afterwards.
    boxes.expect(dialog_query(loaded_text(30000)), pressing(L"OK"));
    run_menu_command(CMD_OPEN_IN_EXPLORER, item);
    ASSERT_TRUE(boxes.wait(5000));
    EXPECT_EQ(boxes.seen()[0].message, loaded_text(30002));
}

TEST_F(FolderBrowserTest, DragReleasedOverTheListAddsElsewhereNothing) {
    start();
    ui.click(ID_FOLDER_BROWSER);
    HTREEITEM item = favourite();
    ASSERT_NE(item, nullptr);
    auto drag_to = [&](POINT screen) {
        // The drag begins with the notification the tree view would send, so no real mouse is
        // needed. From then until the button's release the browser holds the mouse capture and the
        // dragged item is highlighted.
        NMTREEVIEWW drag = {};
        drag.hdr = NMHDR{tree_window(), (UINT_PTR)ID_FOLDER_TREE, (UINT)TVN_BEGINDRAGW};
        drag.itemNew.hItem = item;
        SendMessageW(folderBrowser, WM_NOTIFY, ID_FOLDER_TREE, (LPARAM)&drag);
        EXPECT_EQ(GetCapture(), folderBrowser);
        EXPECT_NE(item_of(item).state & TVIS_DROPHILITED, 0u);
        // The release carries coordinates relative to the browser, which are negative for a point
        // to its left: -30 is packed as 0xFFE2 and has to be read back as a signed 16-bit value.
        ScreenToClient(folderBrowser, &screen);
        SendMessageW(folderBrowser, WM_LBUTTONUP, 0, MAKELPARAM(screen.x, screen.y));
        ui.pump();
        EXPECT_EQ(GetCapture(), nullptr);
        EXPECT_EQ(item_of(item).state & TVIS_DROPHILITED, 0u);
    };
    RECT list;
    GetWindowRect(listBoxes[shownList], &list);
    // A known text in lastFolder shows what a release did: it stays after a drop outside the list
    // and becomes the dragged folder's path after a drop in the list's middle.
    assign(&lastFolder, L"before");
    drag_to(POINT{list.right + 300, list.top - 50});
    EXPECT_STREQ(text_of(&lastFolder), L"before");
    drag_to(POINT{(list.left + list.right) / 2, (list.top + list.bottom) / 2});
    EXPECT_STREQ(text_of(&lastFolder), root.c_str());
}

TEST_F(FolderBrowserTest, AddButtonAndMenuAddTheFolderWithOrWithoutSubFolders) {
    std::vector<std::wstring> images = ui.make_images(2);
    ASSERT_TRUE(MoveFileW(images[0].c_str(), (root + L"\\a.bmp").c_str()));
    ASSERT_TRUE(MoveFileW(images[1].c_str(), (root + L"\\sub\\b.bmp").c_str()));
    CreateDirectoryW((root + L"\\zipped").c_str(), nullptr);
    start();
    // A reference, not a copy, so count and items are current each time they are read below.
    const ImageList& list = imageLists[shownList];
    select(favourite());
    ASSERT_TRUE(add_enabled());
    SendMessageW(folderBrowser, WM_COMMAND, MAKEWPARAM(ID_ADD_FOLDER, BN_CLICKED),
                 (LPARAM)GetDlgItem(folderBrowser, ID_ADD_FOLDER));
    ui.pump();
    ASSERT_EQ(list.count, 1);
    EXPECT_STREQ(text_of(list.items[0]), (root + L"\\a.bmp").c_str());
    EXPECT_STREQ(text_of(&lastFolder), root.c_str());
    EXPECT_EQ(SendMessageW(listBoxes[shownList], LB_GETCOUNT, 0, 0), 1);

    SendMessageW(folderBrowser, WM_COMMAND, MAKEWPARAM(ID_INCLUDE_SUBFOLDERS, BN_CLICKED), 0);
    // CheckDlgButton changes the box without notifying anyone, so the click notice is sent again
    // for the program to take over the new state.
    CheckDlgButton(folderBrowser, ID_INCLUDE_SUBFOLDERS, BST_CHECKED);
    SendMessageW(folderBrowser, WM_COMMAND, MAKEWPARAM(ID_INCLUDE_SUBFOLDERS, BN_CLICKED), 0);
    EXPECT_TRUE(includeSubfolders);
    run_menu_command(CMD_ADD_FOLDER_TO_LIST, favourite());
    // Two, not three: the walk meets a.bmp again together with sub\b.bmp, but a.bmp is in the list
    // already and is not added twice.
    ASSERT_EQ(list.count, 2);
    EXPECT_STREQ(text_of(list.items[1]), (root + L"\\sub\\b.bmp").c_str());

    // A virtual folder adds nothing.
    run_menu_command(CMD_ADD_FOLDER_TO_LIST, virtual_folder());
    EXPECT_EQ(list.count, 2);
}

TEST_F(FolderBrowserTest, SixthItemOpensThePresetsAndKeepsTheChoice) {
    start(StoreBuilder().integer(slot::minImageSizeIndex, 2));
    EXPECT_EQ(SendMessageW(min_size_list(), CB_GETCURSEL, 0, 0), 2);
    choose_min_size(3);
    EXPECT_EQ(minImageSizeIndex, 3);
    EXPECT_EQ(activeMinWidth, 1280);
    EXPECT_EQ(activeMinHeight, 800);
    // This runs while choose_min_size(5) is still waiting below. The main window must be disabled
    // as long as the dialog is open and enabled again once it has closed.
    boxes.expect(dialog_query(L"", folderBrowser), [&](const WindowReport& dialog) {
        EXPECT_FALSE(IsWindowEnabled(ui.main()));
        EXPECT_TRUE(press_button(dialog, IDCANCEL));
    });
    choose_min_size(5);
    EXPECT_TRUE(boxes.met());
    EXPECT_TRUE(IsWindowEnabled(ui.main()));
    // The drop-down itself stood at 5 when the dialog opened. After Cancel it returns to 3, the
    // last real preset, and 5 never becomes the stored index.
    EXPECT_EQ(SendMessageW(min_size_list(), CB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(minImageSizeIndex, 3);
    // The settings are read back only after the program has closed.
    ASSERT_TRUE(ui.close());
    EXPECT_TRUE(ui.stored().has_int(slot::minImageSizeIndex, 3));
}

TEST_F(FolderBrowserTest, PresetsDialogKeepsMinusOneAndCapsAt9999) {
    start();
    boxes.expect(dialog_query(L"", folderBrowser), [&](const WindowReport& dialog) {
        // The results below show how the fields are numbered: 2520 and 2521 hold the widths of
        // presets 0 and 1, 2530 and 2531 their heights. Four characters leave room for 9999 as
        // well as -1.
        EXPECT_EQ(SendDlgItemMessageW(dialog.window, 2520, EM_GETLIMITTEXT, 0, 0), 4);
        EXPECT_EQ(SendDlgItemMessageW(dialog.window, 2534, EM_GETLIMITTEXT, 0, 0), 4);
        // A fifth typed character does not go in.
        HWND width = GetDlgItem(dialog.window, 2521);
        SetWindowTextW(width, L"1234");
        // The caret goes to the end with nothing selected; a typed character would replace a
        // selection and get in despite the limit.
        SendMessageW(width, EM_SETSEL, 4, 4);
        SendMessageW(width, WM_CHAR, L'5', 0);
        EXPECT_EQ(window_text(width), L"1234");
        EXPECT_TRUE(set_control_text(dialog, 2520, L"-1"));
        EXPECT_TRUE(set_control_text(dialog, 2530, L"9999"));
        EXPECT_TRUE(set_control_text(dialog, 2531, L"12345"));  // past the limit only by program
        EXPECT_TRUE(press_button(dialog, IDOK));
    });
    choose_min_size(5);
    EXPECT_TRUE(boxes.met());
    EXPECT_EQ(minImageSizes[0].width, -1);
    EXPECT_EQ(minImageSizes[0].height, 9999);
    EXPECT_EQ(minImageSizes[1].width, 1234);
    // The 12345 set by program is cut to 9999 when OK takes the values over, while -1 in the first
    // preset is kept as it is.
    EXPECT_EQ(minImageSizes[1].height, 9999);
    EXPECT_EQ(min_size_item(0), L"-1x9999 " + loaded_text(1102));
    // The drop-down returns from the sixth item to preset 0, which was in use before the dialog
    // opened.
    EXPECT_EQ(SendMessageW(min_size_list(), CB_GETCURSEL, 0, 0), 0);
    // The preset in use was edited: adding folders filters by its new size at once.
    EXPECT_EQ(activeMinWidth, -1);
    EXPECT_EQ(activeMinHeight, 9999);
}

TEST_F(FolderBrowserTest, PresetsDialogStaysInTheWorkArea) {
    start();
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    GetMonitorInfoW(MonitorFromWindow(ui.main(), MONITOR_DEFAULTTONEAREST), &info);
    // The browser at the monitor's right edge: its drop-down ends beyond it.
    SetWindowPos(folderBrowser, nullptr, info.rcWork.right - 150, info.rcWork.top + 20, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT list;
    // Read after the move, since the dialog is placed by where the drop-down is now. With a work
    // area ending at 1920 the browser starts at 1770, and its 220 pixels end at 1990.
    GetWindowRect(min_size_list(), &list);
    boxes.expect(dialog_query(L"", folderBrowser), [&](const WindowReport& dialog) {
        RECT own;
        GetWindowRect(dialog.window, &own);
        // The dialog opens directly below the drop-down, but moved left until its right edge meets
        // that of the work area.
        EXPECT_EQ(own.right, info.rcWork.right);
        EXPECT_LT(own.left, list.left);
        EXPECT_EQ(own.top, list.bottom);
        EXPECT_TRUE(press_button(dialog, IDCANCEL));
    });
    choose_min_size(5);
    EXPECT_TRUE(boxes.met());
}

}  // namespace
