// The shell folder tree of the folder browser: the Desktop with the whole
// shell namespace below it and the user's favourite folders, read as the user
// expands them and kept in step with the shell's change notifications. Whether
// a folder can be expanded at all is decided on a worker thread, so a slow
// folder never stalls the window.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>
#include "base/wide_string.h"
#include "ui/folder_rules.h"

enum : UINT {
    MSG_CHECK_CHILDREN = 0x8000,      // to the worker window: wParam item serial, lParam ChildrenCheck
    MSG_CANCEL_CHECKS = 0x8001,       // to the worker window: drop the checks queued before it
    MSG_APPLY_CHECKS = 0x8002,        // worker to tree: lParam CheckBatch (null: go on with those waiting)
    MSG_CONTINUE_EXPANSION = 0x8003,  // tree to itself: the next slice of the expansions in progress
    MSG_FIND_ICONS = 0x8004,          // to the worker window: wParam item serial, lParam its identifier list (owned)
    MSG_APPLY_ICONS = 0x8005,         // worker to tree: wParam item serial, lParam icon (low half), open icon (high)
    MSG_SHELL_CHANGE = 0x83E8,        // to the folder browser: wParam lock, lParam process id
};

// A node of favouriteFolders: the stored path and, for this run only, whether
// its entry is expanded when the tree is built.
struct FavouriteNode {
    StringNode node;  // first, so free_string_list frees the whole node
    bool expandAtStart;
};

enum ItemIcons : uint8_t { ICONS_UNKNOWN, ICONS_ASKED, ICONS_KNOWN };

// The parameter of every tree item.
struct TreeItemData {
    TreeItemKind kind;
    TreeContent content;
    uint32_t serial;           // names the item to the worker (see LiveItems)
    LPITEMIDLIST pidl;         // absolute; the Favourites root has none
    FavouriteNode* favourite;  // TREE_FAVOURITE: its node
    ItemIcons icons;           // a shell item's icons are found by the worker
    int icon, openIcon;        // indices in the system's small image list
};

// A request to the worker; it carries its own copy of the identifier list.
struct ChildrenCheck {
    TreeItemKind kind;
    TreeContent content;
    bool recheck;        // false for the first check after insertion
    bool hasFavourites;  // for the Favourites root, as the tree had them when asked
    LONG generation;     // checks of an older generation were cancelled
    LPITEMIDLIST pidl;
};

// A check's answer as the worker hands it back.
struct CheckAnswer {
    uint32_t serial;
    LONG generation;
    ChildrenUpdate update;
};

// The answers of one run of the worker: one message carries them all, and the
// tree applies them a slice at a time (see WORK_SLICE_MS).
enum { CHECK_BATCH_SIZE = 128 };
struct CheckBatch {
    CheckBatch* next;  // waiting on the user-interface thread, in arrival order
    uint32_t count, applied;
    CheckAnswer answers[CHECK_BATCH_SIZE];
};

struct ExpansionJob;  // an expansion whose children are still being read or inserted

// Serials of the items alive in the tree, ascending, with their handles. The
// worker's answers name items by serial, so an answer for an item deleted
// meanwhile finds nothing here and changes nothing.
struct LiveItems {
    uint32_t* serials;
    HTREEITEM* items;  // null: the item was deleted
    uint32_t count, capacity;
};

struct FolderTree {
    HWND tree;
    SHCONTF enumFlags;        // SHCONTF_INCLUDEHIDDEN while hidden items are shown
    StringNode** favourites;  // &favouriteFolders, its nodes FavouriteNodes
    HANDLE worker;
    HWND workerWindow;
    volatile LONG cancelChecks;  // the check generation: raised to cancel every check queued so far
    HANDLE readyEvent;
    TreeItemData desktopRoot, favouritesRoot;
    LPITEMIDLIST desktopPidl;
    HTREEITEM desktopItem, favouritesItem;
    ULONG notifyId;
    IShellFolder* desktop;  // the user-interface thread's Desktop folder
    uint32_t nextSerial;
    LiveItems live;
    CheckBatch *waitingFirst, *waitingLast;  // answers received, not yet applied
    ExpansionJob* expansions;                // oldest first
    bool applyPosted, expansionPosted;       // a continuation message is queued
    int folderIcon, openFolderIcon;          // shown until an item's own icons are known
    // What the worker did, for the tests and the benchmark.
    volatile LONG checksPosted, checksRun, checksDropped;  // run: answered and applied
    volatile LONG updatesApplied, updatesForDeletedItems;
};

extern FolderTree folderTree;

// No expansion in progress, every check answered and every answer applied.
bool folder_tree_settled();

// Start-up, before any window: the worker thread and its window.
bool start_folder_tree();
// After the message loop: the queued checks dropped, the tree emptied, the
// worker closed (500 ms, then ended by force).
void stop_folder_tree();

// Fills the tree view with both roots and registers for change notifications
// to notifyWindow.
void build_folder_tree(HWND tree, HWND notifyWindow);
// The folder browser is being destroyed: notifications ended, every item deleted.
void release_folder_tree();
// TVN_ITEMEXPANDINGW; true stops the expansion.
bool on_item_expanding(const NMTREEVIEWW* change);
// TVN_DELETEITEMW: the item's record and identifier list go.
void on_item_deleted(const NMTREEVIEWW* change);
// TVN_GETDISPINFOW: the icons, asked for only when the item is drawn.
void on_item_display_info(NMTVDISPINFOW* info);

void add_favourite(const wchar_t* path);
void remove_favourite(HTREEITEM item);
void toggle_expand_at_start(HTREEITEM item);
void toggle_hidden_items();
void on_shell_change(WPARAM lock, LPARAM processId);

TreeItemData* item_data(HTREEITEM item);
// The file-system path of the item's identifier list; empty when it has none.
void item_path(HTREEITEM item, WideString* path);
// The expand-at-start flag 5020 shows for the item.
bool expand_at_start_flag(const TreeItemData* data);
