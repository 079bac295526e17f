// The folder tree's and the folder browser's rules, free of the platform:
// which shell items the tree shows and how, what a children check asks,
// which context-menu items apply to an item, and where the browser and the
// minimum-size dialog go. The window glue feeds them what the shell reports.
#pragma once
#include <stdint.h>

enum TreeItemKind : uint8_t {
    TREE_FAVOURITES_ROOT = 0,
    TREE_DESKTOP_ROOT = 1,
    TREE_FAVOURITE = 2,  // a direct child of the Favourites root
    TREE_SHELL_ITEM = 3,
};

enum TreeContent : int8_t {
    CONTENT_NOT_SHOWN = -1,
    CONTENT_FOLDER = 0,   // a file-system folder
    CONTENT_VIRTUAL = 1,  // a folder outside the file system, and the Favourites root
    CONTENT_ZIP = 2,      // a .zip archive the shell shows as a folder: a leaf
};

// The shell attributes the rules look at (the system's SFGAO_ values).
enum : uint32_t {
    ITEM_SHARE = 0x00020000,
    ITEM_STREAM = 0x00400000,
    ITEM_GHOSTED = 0x00008000,
    ITEM_FOLDER = 0x20000000,
    ITEM_FILE_SYSTEM = 0x40000000,
    ITEM_HAS_SUBFOLDER = 0x80000000,
};

// True when the path ends in ".zip", ASCII letter case ignored.
bool has_zip_extension(const wchar_t* path);
// How an item with these attributes and this file-system path (null or empty
// when it has none) is shown, or CONTENT_NOT_SHOWN: files and every stream
// folder but a .zip are left out.
TreeContent content_of_item(uint32_t attributes, const wchar_t* path);
// Whether an item of this content shows an expand button before it is read.
inline bool announces_child(TreeContent content) { return content != CONTENT_ZIP; }

// What a children check has to find out for an item.
enum ChildrenQuestion : uint8_t {
    ANSWER_YES,               // the Desktop root
    ANSWER_NO,                // a .zip, a favourite that is not a plain folder
    ANSWER_IF_FAVOURITES,     // the Favourites root: yes with any favourite
    ANSWER_FOLDER_TEST,       // read the folder for a sub-folder
    ANSWER_SHELL_SUBFOLDERS,  // the shell's has-sub-folders attribute
};
ChildrenQuestion children_question(TreeItemKind kind, TreeContent content);

// What the answer of a check changes on its item: a first check only takes an
// expand button away, a later one only gives one.
enum ChildrenUpdate : uint8_t { UPDATE_NOTHING, UPDATE_ANNOUNCE_CHILD, UPDATE_NO_CHILDREN };
ChildrenUpdate children_update(bool recheck, bool hasChildren);

// The context menu's states for the item it opens on.
struct MenuStates {
    bool addEnabled;                    // 5000
    bool addFavouriteEnabled;           // 5010
    bool removeFavouriteEnabled;        // 5011
    bool expandEnabled, expandChecked;  // 5020
    bool hiddenChecked;                 // 5030
    bool exploreEnabled;                // 5040
};
// expandFlag is the flag 5020 shows for this item (treeExpandDesktop,
// treeExpandFavourites or the favourite's own); hiddenShown is treeHideHidden == 0.
MenuStates menu_states(TreeItemKind kind, TreeContent content, bool expandFlag, bool hiddenShown);

// The Add button adds the selected item's folder: only an item that is not virtual.
inline bool add_button_enabled(bool hasRecord, TreeContent content) { return hasRecord && content != CONTENT_VIRTUAL; }

// Where a new element goes among count sorted ones: after every element that
// does not sort after it, so that equal ones keep their arrival order.
// sortsAfter(i) tells whether element i sorts after the new one.
template <typename SortsAfter>
uint32_t sorted_insert_position(uint32_t count, SortsAfter sortsAfter) {
    uint32_t low = 0, high = count;
    while (low < high) {
        uint32_t middle = low + (high - low) / 2;
        if (sortsAfter(middle)) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return low;
}

// The favourites' order: content first, then the shell's logical order of
// the names (nameOrder, as StrCmpLogicalW gives it).
int favourite_order(TreeContent a, TreeContent b, int nameOrder);

enum { FOLDER_BROWSER_WIDTH = 220, MIN_SIZE_LIMIT = 9999 };

// The browser's left edge: at the main window's right edge, or further left
// so that its width (FOLDER_BROWSER_WIDTH in the design) stays inside the
// work area.
inline int32_t folder_browser_left(int32_t mainRight, int32_t workRight, int32_t width = FOLDER_BROWSER_WIDTH) {
    return mainRight < workRight - width ? mainRight : workRight - width;
}
// The minimum-size dialog's left edge: under the drop-down list, moved left
// to stay inside the work area.
inline int32_t min_size_dialog_left(int32_t listLeft, int32_t workRight, int32_t dialogWidth) {
    return listLeft < workRight - dialogWidth ? listLeft : workRight - dialogWidth;
}
// A typed minimum size: no more than 9999, no lower limit.
inline int32_t capped_min_size(int32_t value) { return value > MIN_SIZE_LIMIT ? MIN_SIZE_LIMIT : value; }
