// The folder tree's rules as tables: which shell items show and how, what a
// children check asks and changes, the context menu per item kind, and the
// placements of the browser and the minimum-size dialog.
#include <gtest/gtest.h>
#include <vector>
#include "ui/common/folder_rules.h"

// Calls the folder rules with plain values and compares their answers with tables, so no window or
// shell object is needed. The content kind that content_of_item derives from attributes and path
// is also the input of the rules for children, menus, the add button and the order of favourites.
// The tests set that kind directly and share no state, so they can run in any order.
TEST(FolderRules, ContentOfItems) {
    // With ITEM_STREAM set, the path's extension decides: .zip in any letter case is shown, while
    // another extension, a name without a dot, or an empty or null path is not. Without that flag
    // the extension plays no part.
    struct Case {
        uint32_t attributes;
        const wchar_t* path;
        TreeContent content;
    } cases[] = {
        {ITEM_FOLDER | ITEM_FILE_SYSTEM, L"C:\\a", CONTENT_FOLDER},
        {ITEM_FOLDER | ITEM_FILE_SYSTEM | ITEM_SHARE, L"C:\\shared", CONTENT_FOLDER},
        {ITEM_FOLDER, nullptr, CONTENT_VIRTUAL},  // Control Panel and the like
        {0, nullptr, CONTENT_NOT_SHOWN},          // a virtual item that is no folder
        {ITEM_FILE_SYSTEM, L"C:\\a.txt", CONTENT_NOT_SHOWN},
        {ITEM_FOLDER | ITEM_FILE_SYSTEM | ITEM_STREAM, L"C:\\a.zip", CONTENT_ZIP},
        {ITEM_FOLDER | ITEM_FILE_SYSTEM | ITEM_STREAM, L"C:\\A.ZiP", CONTENT_ZIP},
        {ITEM_FOLDER | ITEM_FILE_SYSTEM | ITEM_STREAM, L"C:\\a.cab", CONTENT_NOT_SHOWN},
        {ITEM_FOLDER | ITEM_FILE_SYSTEM | ITEM_STREAM, L"C:\\zip", CONTENT_NOT_SHOWN},
        {ITEM_FOLDER | ITEM_FILE_SYSTEM | ITEM_STREAM, L"", CONTENT_NOT_SHOWN},
        {ITEM_FOLDER | ITEM_FILE_SYSTEM | ITEM_STREAM, nullptr, CONTENT_NOT_SHOWN},
        {ITEM_FOLDER | ITEM_FILE_SYSTEM, L"C:\\folder.zip", CONTENT_FOLDER},  // a folder so named
    };
    for (const Case& c : cases) EXPECT_EQ(content_of_item(c.attributes, c.path), c.content) << c.attributes;
    EXPECT_TRUE(announces_child(CONTENT_FOLDER));
    EXPECT_TRUE(announces_child(CONTENT_VIRTUAL));
    EXPECT_FALSE(announces_child(CONTENT_ZIP));
}

TEST(FolderRules, ChildrenChecks) {
    // A zip is answered with no whether it is a favourite or a shell item. Virtual content depends
    // on the kind: a shell item asks the shell for subfolders, a favourite gets a plain no.
    struct Case {
        TreeItemKind kind;
        TreeContent content;
        ChildrenQuestion question;
    } cases[] = {
        {TREE_DESKTOP_ROOT, CONTENT_FOLDER, ANSWER_YES},
        {TREE_FAVOURITES_ROOT, CONTENT_VIRTUAL, ANSWER_IF_FAVOURITES},
        {TREE_FAVOURITE, CONTENT_FOLDER, ANSWER_FOLDER_TEST},
        {TREE_FAVOURITE, CONTENT_ZIP, ANSWER_NO},
        {TREE_FAVOURITE, CONTENT_VIRTUAL, ANSWER_NO},
        {TREE_SHELL_ITEM, CONTENT_FOLDER, ANSWER_FOLDER_TEST},
        {TREE_SHELL_ITEM, CONTENT_VIRTUAL, ANSWER_SHELL_SUBFOLDERS},
        {TREE_SHELL_ITEM, CONTENT_ZIP, ANSWER_NO},
    };
    for (const Case& c : cases) EXPECT_EQ(children_question(c.kind, c.content), c.question) << c.kind << c.content;
    // Equal flags call for a change: false twice gives UPDATE_NO_CHILDREN, true twice
    // UPDATE_ANNOUNCE_CHILD. Mixed flags leave the item as it is.
    EXPECT_EQ(children_update(false, false), UPDATE_NO_CHILDREN);
    EXPECT_EQ(children_update(false, true), UPDATE_NOTHING);
    EXPECT_EQ(children_update(true, true), UPDATE_ANNOUNCE_CHILD);
    EXPECT_EQ(children_update(true, false), UPDATE_NOTHING);
}

TEST(FolderRules, MenuStatesPerItemKind) {
    struct Case {
        const char* what;
        TreeItemKind kind;
        TreeContent content;
        // Shows up as the expand check mark only where expanding is enabled: the plain folder
        // passes true and still expects no mark.
        bool flag;
        MenuStates states;  // add, favourite, unfavourite, expand enabled, checked, hidden, explore
    } cases[] = {
        {"Desktop root", TREE_DESKTOP_ROOT, CONTENT_FOLDER, true, {true, true, false, true, true, false, true}},
        {"Desktop root, flag off",
         TREE_DESKTOP_ROOT,
         CONTENT_FOLDER,
         false,
         {true, true, false, true, false, false, true}},
        {"Favourites root",
         TREE_FAVOURITES_ROOT,
         CONTENT_VIRTUAL,
         true,
         {false, false, false, true, true, false, false}},
        {"favourite", TREE_FAVOURITE, CONTENT_FOLDER, false, {true, false, true, true, false, false, true}},
        {"plain folder", TREE_SHELL_ITEM, CONTENT_FOLDER, true, {true, true, false, false, false, false, true}},
        {"virtual folder", TREE_SHELL_ITEM, CONTENT_VIRTUAL, false, {false, false, false, false, false, false, true}},
        {"zip", TREE_SHELL_ITEM, CONTENT_ZIP, false, {true, true, false, false, false, false, true}},
    };
    for (const Case& c : cases) {
        // Runs each row with hidden off and on. The mark must follow this argument and the other
        // states must not move with it, so the table's own hidden column is not compared.
        for (bool hidden : {false, true}) {
            MenuStates s = menu_states(c.kind, c.content, c.flag, hidden);
            EXPECT_EQ(s.addEnabled, c.states.addEnabled) << c.what;
            EXPECT_EQ(s.addFavouriteEnabled, c.states.addFavouriteEnabled) << c.what;
            EXPECT_EQ(s.removeFavouriteEnabled, c.states.removeFavouriteEnabled) << c.what;
            EXPECT_EQ(s.expandEnabled, c.states.expandEnabled) << c.what;
            EXPECT_EQ(s.expandChecked, c.states.expandChecked) << c.what;
            EXPECT_EQ(s.hiddenChecked, hidden) << c.what;
            EXPECT_EQ(s.exploreEnabled, c.states.exploreEnabled) << c.what;
        }
    }
    // Either argument can disable the button: false does so even for a folder, and virtual content
    // does so even with true.
    EXPECT_FALSE(add_button_enabled(false, CONTENT_FOLDER));
    EXPECT_FALSE(add_button_enabled(true, CONTENT_VIRTUAL));
    EXPECT_TRUE(add_button_enabled(true, CONTENT_ZIP));
}

TEST(FolderRules, OrderAndPlacements) {
    // The third argument pulls against the content in both of these calls, so an order that put it
    // first would fail. It decides once the contents are equal, as in the third call.
    EXPECT_LT(favourite_order(CONTENT_FOLDER, CONTENT_ZIP, 1), 0);  // content before the name
    EXPECT_GT(favourite_order(CONTENT_ZIP, CONTENT_FOLDER, -1), 0);
    EXPECT_EQ(favourite_order(CONTENT_FOLDER, CONTENT_FOLDER, -1), -1);

    EXPECT_EQ(folder_browser_left(800, 1920), 800);
    // The limit lies 220 left of the work area's right edge: 1920 - 220 = 1700. A position exactly
    // on it stays.
    EXPECT_EQ(folder_browser_left(1800, 1920), 1700);  // kept inside the work area
    EXPECT_EQ(folder_browser_left(1700, 1920), 1700);
    EXPECT_EQ(min_size_dialog_left(100, 1920, 300), 100);
    // Here the width is passed in: 1920 - 300 = 1620. In the next case 3000 + 300 = 3300 still
    // fits within 3840, so nothing moves.
    EXPECT_EQ(min_size_dialog_left(1800, 1920, 300), 1620);
    EXPECT_EQ(min_size_dialog_left(3000, 3840, 300), 3000);  // on a second monitor

    EXPECT_EQ(capped_min_size(9999), 9999);
    // The cap works on the upper side; the negative values tried below pass through unchanged.
    EXPECT_EQ(capped_min_size(10000), 9999);
    EXPECT_EQ(capped_min_size(-1), -1);
    EXPECT_EQ(capped_min_size(-9999), -9999);
}

TEST(FolderRules, SortedInsertionKeepsOrderAndArrivalOfEquals) {
    // Keys as they arrive, compared by their last digit; the tens tell equal ones apart.
    struct Case {
        std::vector<int> arrivals;
        std::vector<int> sorted;
    } cases[] = {
        {{}, {}},
        {{5}, {5}},
        {{3, 1, 2}, {1, 2, 3}},
        {{1, 2, 3, 4}, {1, 2, 3, 4}},
        {{4, 3, 2, 1}, {1, 2, 3, 4}},
        {{12, 7, 22, 32, 1}, {1, 12, 22, 32, 7}},  // the 2s stay in arrival order
    };
    for (const Case& c : cases) {
        std::vector<int> kept;
        for (int key : c.arrivals) {
            // The predicate says whether a kept element belongs after the new key. It must turn
            // from false to true at most once along the list, which holds because the list is
            // sorted before each insertion. Strict > puts an equal key behind those already there:
            // with 12, 7 kept, 22 goes to position 1, giving 12, 22, 7. For an empty list the
            // answer must be 0 without calling the predicate, as kept[0] does not exist.
            uint32_t at =
                sorted_insert_position((uint32_t)kept.size(), [&](uint32_t i) { return kept[i] % 10 > key % 10; });
            kept.insert(kept.begin() + at, key);
        }
        EXPECT_EQ(kept, c.sorted);
    }
}
