// The folder tree on real folders in a temporary tree, reached through a
// favourite: what shows where after expansion, hidden folders shown and
// hidden again, the favourites, the change notifications as the shell
// announces them, and the worker's checks (cancelled, for deleted items, at
// shutdown).
#include <gtest/gtest.h>
#include <shlobj.h>
#include "base/settings.h"
#include "support/dialog_watch.h"
#include "ui/common/control_ids.h"
#include "ui/folder_tree/folder_tree.h"
#include "ui/folder_tree/folder_tree_answers.h"
#include "ui/folder_tree/folder_tree_changes.h"
#include "ui/tree_probe.h"

using namespace ui_test;

namespace {

// A test completes the folders on disk, starts the program with its favourites and opens the tree
// level by level. Expanding inserts items, and a worker thread then checks which of them have
// sub-folders and keep their button. Its answers come back later, so settle() has to run before
// buttons or children are compared.
class FolderTreeTest : public ::testing::Test {
protected:
    DialogWatch boxes;
    UiSession ui;
    std::wstring root;  // the temporary tree, favourite 1

    void SetUp() override {
        root = ui.folder.subfolder(L"tree");
        // Each folder stands for one case: withSub has a sub-folder and keeps its button,
        // filesOnly has just a file and loses it. CreateDirectoryW makes only the last part of a
        // path, so a parent always comes before its child.
        make_folder(L"withSub");
        make_folder(L"withSub\\inner");
        make_folder(L"filesOnly");
        ui.folder.write(L"tree\\filesOnly\\notes.txt", {'x'});
        make_folder(L"hid");
        SetFileAttributesW((root + L"\\hid").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY);
        // The hidden folder gets a child of its own, so it can be expanded once hidden items are
        // shown.
        make_folder(L"hid\\h1");
        ui.folder.write(L"tree\\arch.cab", {'M', 'S', 'C', 'F', 0, 0, 0, 0});
        write_empty_zip(root + L"\\arch.zip");
    }
    void TearDown() override {
        if (ui.running()) {
            EXPECT_TRUE(ui.close());
        }
    }

    void make_folder(const std::wstring& name) { CreateDirectoryW((root + L"\\" + name).c_str(), nullptr); }
    static void write_empty_zip(const std::wstring& path) {
        // The end-of-central-directory record alone: an archive without entries.
        std::vector<uint8_t> bytes = {'P', 'K', 5, 6};
        // The record has a fixed length of 22 bytes: the 4 of its signature and 18 zeros, which
        // say that there are no entries and no comment.
        bytes.resize(22, 0);
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, nullptr);
        // The file was opened without sharing, so nobody else can read it until this handle is
        // closed.
        CloseHandle(file);
    }
    void start_with(const std::vector<std::wstring>& favourites, StoreBuilder builder = StoreBuilder()) {
        // The Desktop stays collapsed, which keeps whatever lies on the test machine's own desktop
        // out of the work that settle() waits for.
        ui.write_store(builder.list(slot::favouriteFolders, favourites).integer(slot::treeExpandDesktop, 0));
        ASSERT_TRUE(ui.start());
        ASSERT_TRUE(settle(ui));
    }
    HTREEITEM favourite_item(const std::wstring& name = L"tree") {
        return child_named(folderTree.favouritesItem, name);
    }
    // The temporary tree's item, expanded and its checks answered.
    HTREEITEM expanded_root() {
        // ASSERT needs a function returning void, so these checks only record a failure, and the
        // caller may receive a null item.
        HTREEITEM item = favourite_item();
        EXPECT_NE(item, nullptr);
        expand(item);
        EXPECT_TRUE(settle(ui));
        return item;
    }
    // A folder of many empty sub-folders: more than one slice of inserts.
    static constexpr int BIG = 600;
    void make_big_folder() {
        make_folder(L"big");
        for (int i = 0; i < BIG; ++i) make_folder(L"big\\b" + std::to_wstring(i));
    }
    // The item's children: each once, in the shell's order, every check
    // answered (these folders are empty: no button). Returns how many.
    static int checked_children_in_shell_order(HTREEITEM parent) {
        IShellFolder* folder = nullptr;
        // The item's pidl is absolute, so binding from the desktop gives the folder itself, which
        // is needed to compare its children. A failure returns -1, which matches no expected
        // count.
        if (FAILED(
                folderTree.desktop->BindToObject(item_data(parent)->pidl, nullptr, IID_IShellFolder, (void**)&folder)))
            return -1;
        int count = 0;
        const TreeItemData* previous = nullptr;
        for (HTREEITEM c = TreeView_GetChild(tree_window(), parent); c; c = TreeView_GetNextSibling(tree_window(), c)) {
            const TreeItemData* data = item_data(c);
            if (previous) {
                // Strictly less: a child inserted twice would compare as 0 and fail, so this one
                // test covers both the order and the duplicates.
                EXPECT_LT(shell_order(folder, ILFindLastID(previous->pidl), ILFindLastID(data->pidl)), 0)
                    << item_text(c);
            }
            EXPECT_EQ(item_of(c).cChildren, 0) << item_text(c);
            previous = data;
            ++count;
        }
        folder->Release();
        return count;
    }
    static void announce(LONG event, const std::wstring& path, const std::wstring& newPath = L"") {
        // SHCNF_FLUSH holds the call until the notification has been delivered, so a settle()
        // right after it has the change to work on. The second path is given only for a rename.
        SHChangeNotify(event, SHCNF_PATHW | SHCNF_FLUSH, path.c_str(), newPath.empty() ? nullptr : newPath.c_str());
    }
};

TEST_F(FolderTreeTest, ContentsAfterExpansion) {
    start_with({root});
    HTREEITEM item = expanded_root();
    // filesOnly loses its button once checked; the .cab and the hidden folder stay out.
    std::wstring table = children_table(item);
    EXPECT_EQ(table.find(L"arch.cab"), std::wstring::npos) << table;
    EXPECT_EQ(table.find(L"hid"), std::wstring::npos) << table;
    // The table has one line per child, with " +" after the name of an item that has a button. The
    // line break directly after filesOnly therefore proves that its button is gone.
    EXPECT_NE(table.find(L"filesOnly\n"), std::wstring::npos) << table;
    EXPECT_NE(table.find(L"withSub +\n"), std::wstring::npos) << table;
    EXPECT_LT(table.find(L"filesOnly"), table.find(L"withSub")) << table;
}

TEST_F(FolderTreeTest, LargeFolderExpandsThroughMessagesInOrder) {
    make_big_folder();
    start_with({root});
    HTREEITEM big = child_named(expanded_root(), L"big");
    ASSERT_NE(big, nullptr);
    expand(big);
    EXPECT_NE(folderTree.expansions, nullptr);  // the rest follows through messages
    ASSERT_TRUE(settle(ui));
    EXPECT_TRUE(item_of(big).state & TVIS_EXPANDED);
    // The slices must join without gaps or repeats: all 600 folders, in strict order.
    EXPECT_EQ(checked_children_in_shell_order(big), BIG);
}

TEST_F(FolderTreeTest, WorkDuringAnExpansionInSlices) {
    make_big_folder();
    make_folder(L"big\\hidden");
    SetFileAttributesW((root + L"\\big\\hidden").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY);
    start_with({root});
    HTREEITEM big = child_named(expanded_root(), L"big");
    ASSERT_NE(big, nullptr);

    // Hidden items shown meanwhile: the expansion is finished first, then the
    // hidden folder joins in order; hidden again, it goes.
    expand(big);
    // An ASSERT, because the steps below say nothing unless part of the expansion is still
    // waiting. The toggle then has to finish it before it returns, without any message being
    // handled in between.
    ASSERT_NE(folderTree.expansions, nullptr);
    toggle_hidden_items();
    EXPECT_EQ(folderTree.expansions, nullptr);
    ASSERT_TRUE(settle(ui));
    // The 600 folders and the hidden one, 601 in all. After the second toggle the hidden one is
    // gone and 600 remain.
    EXPECT_EQ(checked_children_in_shell_order(big), BIG + 1);
    toggle_hidden_items();
    ASSERT_TRUE(settle(ui));
    EXPECT_EQ(checked_children_in_shell_order(big), BIG);

    // The item deleted meanwhile: nothing of the rest reaches the tree.
    SendMessageW(tree_window(), TVM_EXPAND, TVE_COLLAPSE | TVE_COLLAPSERESET, (LPARAM)big);
    const LRESULT before = SendMessageW(tree_window(), TVM_GETCOUNT, 0, 0);
    expand(big);
    ASSERT_NE(folderTree.expansions, nullptr);
    TreeView_DeleteItem(tree_window(), big);
    ASSERT_TRUE(settle(ui));
    // Only big itself may be missing from the count. A slice that still inserted something after
    // the deletion would make the number larger.
    EXPECT_EQ(SendMessageW(tree_window(), TVM_GETCOUNT, 0, 0), before - 1);
}

TEST_F(FolderTreeTest, ZipShowsAsLeafWhereTheShellShowsItAsFolder) {
    // Wine's shell has no archive folders: a .zip is a file there, and the
    // tree shows it only where the shell presents it as a stream folder.
    make_folder(L"onlyZip");
    write_empty_zip(root + L"\\onlyZip\\a.zip");
    start_with({root});
    HTREEITEM item = expanded_root();
    HTREEITEM onlyZip = child_named(item, L"onlyZip");
    ASSERT_NE(onlyZip, nullptr);
    HTREEITEM zip = child_named(item, L"arch.zip");
    if (!zip) GTEST_SKIP() << "the shell does not show .zip files as folders";
    // The archive gets no button of its own but still counts as a sub-folder of its parent, so
    // onlyZip, which holds nothing else, keeps its button.
    EXPECT_EQ(item_of(zip).cChildren, 0);
    EXPECT_NE(item_of(onlyZip).cChildren, 0);
}

TEST_F(FolderTreeTest, DriveRootKeepsItsButtonUntilRead) {
    // A drive letter of its own on an empty folder, as an empty card reader shows.
    const std::wstring target = ui.folder.subfolder(L"drive");
    std::wstring drive;
    const DWORD used = GetLogicalDrives();
    // Bit 0 of the mask stands for A, so Y is tested with 1 << 24. The search goes down from Y to
    // M and stops at the first free letter; if all are taken, the test is skipped.
    for (wchar_t letter = L'Y'; letter >= L'M' && drive.empty(); --letter)
        if (!(used & (1u << (letter - L'A')))) drive = std::wstring(1, letter) + L":";
    if (drive.empty() || !DefineDosDeviceW(0, drive.c_str(), target.c_str()))
        GTEST_SKIP() << "no drive letter could be mapped";
    // The destructor removes the mapping on every way out of the test, including a skip or a
    // failed ASSERT. The exact-match flag limits the removal to the definition with this target.
    struct Unmap {
        std::wstring drive, target;
        ~Unmap() { DefineDosDeviceW(DDD_REMOVE_DEFINITION | DDD_EXACT_MATCH_ON_REMOVE, drive.c_str(), target.c_str()); }
    } unmap{drive, target};
    start_with({drive + L"\\"});
    // Taken as the first child and not by name, because the shell decides how a drive is called.
    HTREEITEM root = TreeView_GetChild(tree_window(), folderTree.favouritesItem);
    if (!root) GTEST_SKIP() << "the shell does not show the mapped drive " << std::string(drive.begin(), drive.end());
    EXPECT_NE(item_of(root).cChildren, 0);  // checked, not read
    expand(root);
    ASSERT_TRUE(settle(ui));
    EXPECT_EQ(item_of(root).cChildren, 0);  // read on expansion: nothing in it
}

TEST_F(FolderTreeTest, DeletedFolderLosesItsButtonWhenExpanded) {
    make_folder(L"gone");
    make_folder(L"gone\\x");
    start_with({root});
    HTREEITEM gone = child_named(expanded_root(), L"gone");
    ASSERT_NE(gone, nullptr);
    // The button must be there first; otherwise its absence at the end would not show that
    // expanding took it away.
    ASSERT_NE(item_of(gone).cChildren, 0);
    RemoveDirectoryW((root + L"\\gone\\x").c_str());
    RemoveDirectoryW((root + L"\\gone").c_str());
    // No change is announced, so the attempt to read the folder is what has to reveal that it is
    // gone. The result is expected at once, without settle().
    expand(gone);
    EXPECT_EQ(item_of(gone).cChildren, 0);
    EXPECT_EQ(TreeView_GetChild(tree_window(), gone), nullptr);
}

TEST_F(FolderTreeTest, HiddenFoldersShownDimmedAndHiddenAgainTwice) {
    start_with({root});
    HTREEITEM item = expanded_root();
    // Kept as the pattern for later: after each round the tree must look exactly as it did before
    // hidden items were first shown.
    const std::wstring hiddenOut = children_table(item);
    for (int round = 0; round < 2; ++round) {
        toggle_hidden_items();
        EXPECT_EQ(treeHideHidden, 0);
        ASSERT_TRUE(settle(ui));
        std::wstring shown = children_table(item);
        EXPECT_NE(shown.find(L"hid"), std::wstring::npos) << shown;
        HTREEITEM hid = child_named(item, L"hid");
        ASSERT_NE(hid, nullptr);
        // Dimmed exactly when the shell calls the item ghosted (Wine's shell never does).
        SHFILEINFOW file = {};
        // With SHGFI_ATTR_SPECIFIED this field is read as well as written: it names the attributes
        // asked for, then receives the answer.
        file.dwAttributes = SFGAO_GHOSTED;
        SHGetFileInfoW((root + L"\\hid").c_str(), 0, &file, sizeof file, SHGFI_ATTRIBUTES | SHGFI_ATTR_SPECIFIED);
        EXPECT_EQ((item_of(hid).state & TVIS_CUT) != 0, (file.dwAttributes & SFGAO_GHOSTED) != 0);
        toggle_hidden_items();
        EXPECT_EQ(treeHideHidden, 2);
        ASSERT_TRUE(settle(ui));
        EXPECT_EQ(children_table(item), hiddenOut) << round;
    }
}

TEST_F(FolderTreeTest, FavouritesSortedByContentAndLogicalName) {
    make_folder(L"f10");
    make_folder(L"f9");
    make_folder(L"F2");
    // Given out of order, and with a folder that does not exist. Numbers in names compare by value
    // and case does not count, so 2, 9, 10 is the order, where plain text would put f10 before f9.
    // The missing folder gets no item.
    start_with({root + L"\\f10", root + L"\\f9", root + L"\\F2", root + L"\\missing"});
    EXPECT_EQ(children_table(folderTree.favouritesItem), L"F2\nf9\nf10\n");
}

TEST_F(FolderTreeTest, NoFavouritesRootLosesItsButtonWhenExpanded) {
    // With the expansion setting at 0 the root stays collapsed at the start, so it still has its
    // button although there is nothing to show.
    ui.write_store(StoreBuilder().list(slot::favouriteFolders, {}).integer(slot::treeExpandFavourites, 0));
    ASSERT_TRUE(ui.start());
    ASSERT_TRUE(settle(ui));
    HTREEITEM favourites = folderTree.favouritesItem;
    EXPECT_NE(item_of(favourites).cChildren, 0);
    expand(favourites);
    EXPECT_EQ(item_of(favourites).cChildren, 0);
}

TEST_F(FolderTreeTest, AddingAndRemovingFavourites) {
    start_with({});
    add_favourite((root + L"\\withSub").c_str());
    add_favourite((root + L"\\filesOnly").c_str());
    ASSERT_TRUE(settle(ui));
    // The same folders again, in other spellings: selected, not added.
    wchar_t shortName[MAX_PATH] = {};
    // filesOnly has nine letters, one more than a short name allows, so it gets a different one
    // where the volume keeps short names. Where it does not, the long name comes back and the case
    // merely repeats the same path.
    ASSERT_GT(GetShortPathNameW((root + L"\\filesOnly").c_str(), shortName, MAX_PATH), 0u);
    for (const std::wstring& again : {root + L"\\WITHSUB", root + L"\\withSub\\", std::wstring(shortName)}) {
        SCOPED_TRACE(testing::Message() << (again == shortName ? "the short name" : "another spelling"));
        add_favourite(again.c_str());
        ASSERT_TRUE(settle(ui));
        EXPECT_EQ(children_table(folderTree.favouritesItem), L"filesOnly\nwithSub +\n");
        std::wstring name = again == shortName ? L"filesOnly" : L"withSub";
        // Each repeated adding must move the selection to the existing item. The spellings
        // alternate between the two folders, so the selection has to change for the last one.
        EXPECT_EQ(TreeView_GetSelection(tree_window()), child_named(folderTree.favouritesItem, name));
    }
    // A favourite's tip is its whole path.
    wchar_t tipText[MAX_PATH] = {};
    NMTVGETINFOTIPW tip = {};
    tip.hdr = {tree_window(), ID_FOLDER_TREE, (UINT)TVN_GETINFOTIPW};
    tip.pszText = tipText;
    tip.cchTextMax = MAX_PATH;
    tip.hItem = child_named(folderTree.favouritesItem, L"withSub");
    // Sent to the tree's parent as the tree view itself would do it; the handler writes the text
    // into tipText through the structure.
    SendMessageW(GetParent(tree_window()), WM_NOTIFY, ID_FOLDER_TREE, (LPARAM)&tip);
    EXPECT_EQ(std::wstring(tipText), root + L"\\withSub");
    remove_favourite(child_named(folderTree.favouritesItem, L"filesOnly"));
    remove_favourite(child_named(folderTree.favouritesItem, L"withSub"));
    // Removing the last favourite takes the root's button away. Adding one again below must make
    // the root usable without a restart.
    EXPECT_EQ(item_of(folderTree.favouritesItem).cChildren, 0);
    add_favourite(root.c_str());
    EXPECT_EQ(children_table(folderTree.favouritesItem), L"tree +\n");
    ASSERT_TRUE(ui.close());
    EXPECT_EQ(ui.stored().list(slot::favouriteFolders), std::vector<std::wstring>{root});
}

TEST_F(FolderTreeTest, HeldDrawingKeepsWhatWaitedToBeDrawn) {
    start_with({root});
    // The hold is recognised below by IsWindowVisible turning false, so the browser, hidden at the
    // start, has to be shown first.
    ui.click(ID_FOLDER_BROWSER);
    ASSERT_TRUE(IsWindowVisible(tree_window()));
    expanded_root();
    ui.pump();
    // Rows in waiting when a slice of work holds the drawing are drawn after it all the same.
    ValidateRect(tree_window(), nullptr);
    RECT waiting = {0, 0, 40, 10}, update = {}, both = {};
    InvalidateRect(tree_window(), &waiting, FALSE);
    DrawingHold hold = hold_tree_drawing(true);
    EXPECT_FALSE(IsWindowVisible(tree_window()));  // nothing is drawn meanwhile
    release_tree_drawing(&hold);
    EXPECT_TRUE(IsWindowVisible(tree_window()));
    ASSERT_TRUE(GetUpdateRect(tree_window(), &update, FALSE));
    // The area to draw may be larger but must contain the whole waiting rectangle: {0, 0, 200,
    // 300} cut with {0, 0, 40, 10} gives {0, 0, 40, 10} again, which passes.
    EXPECT_TRUE(IntersectRect(&both, &update, &waiting) && EqualRect(&both, &waiting));
}

// ------------------------------------------------------------------ change notifications

TEST_F(FolderTreeTest, FolderCreatedInExpandedFolderAppearsSorted) {
    start_with({root});
    HTREEITEM item = expanded_root();
    make_folder(L"mid");
    announce(SHCNE_MKDIR, root + L"\\mid");
    ASSERT_TRUE(settle(ui));
    std::wstring table = children_table(item);
    // The three names are searched as one run, which proves the place of mid between its
    // neighbours and also that its check found no sub-folder.
    EXPECT_NE(table.find(L"filesOnly\nmid\nwithSub +\n"), std::wstring::npos) << table;
}

TEST_F(FolderTreeTest, UpdatedLargeFolderGetsItsNewFoldersInPlace) {
    make_big_folder();
    start_with({root});
    HTREEITEM big = child_named(expanded_root(), L"big");
    ASSERT_NE(big, nullptr);
    expand(big);
    ASSERT_TRUE(settle(ui));
    // One name belongs in the middle of the existing items and the other before b0, so adding new
    // items at the end would fail the order check.
    make_folder(L"big\\b25x");
    make_folder(L"big\\a");
    // This event names only the parent, so the tree has to find out by itself which of the 602
    // folders are new.
    announce(SHCNE_UPDATEDIR, root + L"\\big");
    ASSERT_TRUE(settle(ui));
    EXPECT_EQ(checked_children_in_shell_order(big), BIG + 2);
    EXPECT_NE(child_named(big, L"b25x"), nullptr);
    // Announced again as created: it is there already.
    announce(SHCNE_MKDIR, root + L"\\big\\a");
    ASSERT_TRUE(settle(ui));
    EXPECT_EQ(checked_children_in_shell_order(big), BIG + 2);
}

TEST_F(FolderTreeTest, FolderCreatedInCollapsedFolderIsReadOnNextExpansion) {
    start_with({root});
    HTREEITEM item = expanded_root();
    HTREEITEM withSub = child_named(item, L"withSub");
    expand(withSub);
    ASSERT_TRUE(settle(ui));
    // Collapsing keeps the children in the tree; it is the announcement that makes them go. The
    // next expansion then reads inner and second together from the disk.
    collapse(withSub);
    make_folder(L"withSub\\second");
    announce(SHCNE_MKDIR, root + L"\\withSub\\second");
    ASSERT_TRUE(settle(ui));
    EXPECT_EQ(TreeView_GetChild(tree_window(), withSub), nullptr);  // forgotten
    expand(withSub);
    ASSERT_TRUE(settle(ui));
    EXPECT_EQ(children_table(withSub), L"inner\nsecond\n");
}

TEST_F(FolderTreeTest, RenamedExpandedFolderIsReplacedCollapsed) {
    start_with({root});
    HTREEITEM item = expanded_root();
    expand(child_named(item, L"withSub"));
    ASSERT_TRUE(settle(ui));
    ASSERT_TRUE(MoveFileW((root + L"\\withSub").c_str(), (root + L"\\renamed").c_str()));
    announce(SHCNE_RENAMEFOLDER, root + L"\\withSub", root + L"\\renamed");
    ASSERT_TRUE(settle(ui));
    EXPECT_EQ(child_named(item, L"withSub"), nullptr);
    HTREEITEM renamed = child_named(item, L"renamed");
    ASSERT_NE(renamed, nullptr);
    EXPECT_FALSE(item_of(renamed).state & TVIS_EXPANDED);
    // The sub-folder inner moved along with the rename, so the new item has a button although it
    // starts collapsed.
    EXPECT_NE(item_of(renamed).cChildren, 0);
}

TEST_F(FolderTreeTest, MissingFavouriteReappearsWhenCreated) {
    start_with({root, root + L"\\later"});
    EXPECT_EQ(favourite_item(L"later"), nullptr);
    make_folder(L"later");
    announce(SHCNE_MKDIR, root + L"\\later");
    ASSERT_TRUE(settle(ui));
    // The new folder also lies inside the first favourite, but this looks only at direct children
    // of the Favourites root, so what it finds is the favourite itself.
    EXPECT_NE(favourite_item(L"later"), nullptr);
}

// ------------------------------------------------------------------ the worker

TEST_F(FolderTreeTest, CancelledChecksLeaveNoUpdateBehind) {
    // With h1 these make 41 folders, so expanding hid asks for at least 40 checks.
    for (int i = 0; i < 40; ++i) make_folder(L"hid\\sub" + std::to_wstring(i));
    start_with({root});
    HTREEITEM item = expanded_root();
    toggle_hidden_items();
    ASSERT_TRUE(settle(ui));
    HTREEITEM hid = child_named(item, L"hid");
    ASSERT_NE(hid, nullptr);
    // The worker held: the checks of the hidden folder's children queue up,
    // then hiding deletes them all and cancels the checks.
    ASSERT_NE(SuspendThread(folderTree.worker), (DWORD)-1);
    LONG postedBefore = folderTree.checksPosted;
    expand(hid);
    // settle() would wait for answers that the suspended worker cannot give, so only the inserting
    // of the items is awaited here.
    ASSERT_TRUE(finish_expanding(ui));
    EXPECT_GE(folderTree.checksPosted - postedBefore, 40);
    // Hiding must come before the worker resumes: the checks are then cancelled while still queued
    // and are counted as dropped, not as answers for deleted items.
    toggle_hidden_items();
    LONG appliedBefore = folderTree.updatesApplied;
    ResumeThread(folderTree.worker);
    ASSERT_TRUE(settle(ui));
    EXPECT_GE(folderTree.checksDropped, 40);
    EXPECT_EQ(folderTree.updatesForDeletedItems, 0);
    EXPECT_EQ(child_named(item, L"hid"), nullptr);
    // Only the first checks the hiding itself asked for were answered.
    EXPECT_LE(folderTree.updatesApplied - appliedBefore, 3);
}

TEST_F(FolderTreeTest, CheckForItemDeletedBeforeItRunsChangesNothing) {
    start_with({root});
    HTREEITEM item = expanded_root();
    ASSERT_NE(SuspendThread(folderTree.worker), (DWORD)-1);
    HTREEITEM filesOnly = child_named(item, L"filesOnly");
    const TreeItemData* data = item_data(filesOnly);
    ASSERT_NE(data, nullptr);
    // Copied before the deletion, because the serial is what live_item() is asked for once the
    // item is gone.
    const uint32_t serial = data->serial;
    // A first check for an item without sub-folders would take its button away.
    TreeItemData copy = *data;
    post_children_check(&copy, false);
    // The check is posted first and the item deleted while the worker is held, so the check is
    // certain to be answered for an item that no longer exists.
    TreeView_DeleteItem(tree_window(), filesOnly);
    LONG appliedBefore = folderTree.updatesApplied;
    ResumeThread(folderTree.worker);
    ASSERT_TRUE(settle(ui));
    // Here the check was not cancelled: its one answer arrives, finds no item and is counted as
    // such, and the number of applied updates stays the same.
    EXPECT_EQ(folderTree.updatesForDeletedItems, 1);
    EXPECT_EQ(folderTree.updatesApplied, appliedBefore);
    EXPECT_EQ(live_item(serial), nullptr);
}

TEST_F(FolderTreeTest, ShutdownWithChecksQueuedEndsInTime) {
    for (int i = 0; i < 200; ++i) make_folder(L"withSub\\many" + std::to_wstring(i));
    start_with({root});
    HTREEITEM item = expanded_root();
    ASSERT_NE(SuspendThread(folderTree.worker), (DWORD)-1);
    expand(child_named(item, L"withSub"));
    // The worker was held while the 200 new folders and inner queued their checks. It is released
    // just before the close, as a suspended thread could not react to the shutdown.
    ResumeThread(folderTree.worker);
    ULONGLONG begin = GetTickCount64();
    ASSERT_TRUE(ui.close());
    // Both handles must be cleared by the time close() returns, which shows that the worker was
    // shut down and not left running.
    EXPECT_EQ(folderTree.worker, nullptr);
    EXPECT_EQ(folderTree.workerWindow, nullptr);
    // The close itself waits for the loop; the worker's end is held to 500 ms.
    EXPECT_LT(GetTickCount64() - begin, 5000u);
}

}  // namespace
