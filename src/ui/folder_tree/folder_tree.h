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
#include "ui/common/folder_rules.h"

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

// A folder that is a favourite already (by the shell's comparison) is
// selected instead of added again.
void add_favourite(const wchar_t* path);
// The Favourites root's text in the language module in force.
void refresh_favourites_root_text();
// A favourite's tip is its full path (its label is the folder's name only).
void on_item_info_tip(NMTVGETINFOTIPW* tip);
void remove_favourite(HTREEITEM item);
void toggle_expand_at_start(HTREEITEM item);

TreeItemData* item_data(HTREEITEM item);
// The file-system path of the item's identifier list; empty when it has none.
void item_path(HTREEITEM item, WideString* path);
// The expand-at-start flag 5020 shows for the item.
bool expand_at_start_flag(const TreeItemData* data);

// What the folder tree's files share among themselves.

// A child as its parent folder knows it: names and attributes are asked there.
struct ShellChild {
    IShellFolder* folder;
    LPCITEMIDLIST child;  // relative to folder
};

struct ItemState {
    bool announced;  // shows an expand button
    bool expanded;
    bool expandedOnce;  // its children were read
};

// Every message of the tree's sliced work (expansions, answers) stops after
// this long, well below what a user notices as a stall.
enum { WORK_SLICE_MS = 10 };
struct SliceDeadline {
    LONGLONG end;  // performance-counter ticks
};
SliceDeadline slice_deadline(DWORD ms = WORK_SLICE_MS);
bool slice_over(const SliceDeadline& deadline);

// Many changes to shown items at once: under Wine every change to a shown
// item repaints the tree's scroll bars at once (several ms), and every
// insertion lays the whole tree out again. Between hold and release the
// window manager holds the tree's drawing (and, with layout, the control its
// layout, done once at the release); the tree's own invalidations go unseen
// meanwhile, so only the rows named to the hold are drawn again.
struct DrawingHold {
    bool window, layout;
    RECT rows;  // client area to draw again
};
DrawingHold hold_tree_drawing(bool layout);
// The item's row is to be drawn again (with layout held: once released).
void redraw_item_row(DrawingHold* hold, HTREEITEM item);
// firstNew: items were appended from this one on, so its row and every row
// below it, and the scroll bars, are drawn again.
void release_tree_drawing(DrawingHold* hold, HTREEITEM firstNew = nullptr);

// Which children of a folder insert_children inserts.
enum ChildPick { PICK_HIDDEN, PICK_ONE, PICK_MISSING };

// Byte for byte the same list.
bool same_bytes(LPCITEMIDLIST a, LPCITEMIDLIST b);
// Whether two absolute lists name the same item: lists of different lengths
// never do and the same bytes always do; only the rest is asked of ILIsEqual,
// which names every element (about 0.2 ms under Wine).
bool same_item(LPCITEMIDLIST a, LPCITEMIDLIST b);

HTREEITEM live_item(uint32_t serial);
ItemState item_state(HTREEITEM item);
HTREEITEM tree_next(HTREEITEM item, UINT relation);
void announce_child(HTREEITEM item);
void collapse_with_reset(HTREEITEM item);
// Deletes the item; a parent left without children loses its expand button.
void delete_tree_item(HTREEITEM item);

// Inserts the item under parent after the sibling after (or TVI_FIRST,
// TVI_LAST), taking pidl (absolute) over; null when the item is not shown or
// cannot be inserted (pidl is then freed).
HTREEITEM insert_shell_item(HTREEITEM parent, HTREEITEM after, const ShellChild& child, LPITEMIDLIST pidl,
                            SFGAOF attributes, FavouriteNode* favourite);
HTREEITEM insert_favourite(FavouriteNode* node);
// A favourite whose folder appeared: inserted, or the Favourites root expanded.
void show_favourite(FavouriteNode* node);
IShellFolder* bind_item_folder(const TreeItemData* data);
// Enumerates folder (the item's) and inserts the children pick chooses
// (PICK_ONE: the child whose absolute list is wanted, its parent the item's)
// in their places among the children there, none a second time; the number
// inserted.
int insert_children(HTREEITEM item, const TreeItemData* data, IShellFolder* folder, ChildPick pick,
                    LPCITEMIDLIST wanted);
// The favourites in their order.
void sort_favourites();
// The shell's order of two children of folder (the sign of CompareIDs).
int shell_order(IShellFolder* folder, LPCITEMIDLIST a, LPCITEMIDLIST b);
// The attributes asked of every child to be inserted.
enum : SFGAOF { CHILD_ATTRIBUTES = SFGAO_FILESYSTEM | SFGAO_FOLDER | SFGAO_STREAM | SFGAO_SHARE | SFGAO_GHOSTED };
// MSG_APPLY_ICONS.
void apply_item_icons(uint32_t serial, LPARAM icons);
