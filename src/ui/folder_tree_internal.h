// What the folder tree's files share among themselves.
#pragma once
#include "ui/folder_tree.h"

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

// Expansions (folder_tree_expansion.cpp). start_expansion reads and inserts
// the item's folders in slices, the first at once; false when it stopped the
// expansion, which goes on once the first children are in.
bool start_expansion(HTREEITEM item, const TreeItemData* data, IShellFolder* folder, IEnumIDList* children);
enum ExpansionState { EXPANSION_NONE, EXPANSION_READING, EXPANSION_INSERTING };
ExpansionState expansion_state(uint32_t serial);
// MSG_CONTINUE_EXPANSION.
void continue_expansions();
// Finishes every expansion in progress at once: the walks over the tree need
// every expanded item complete.
void finish_expansions();
void drop_expansions();

// Posts a children check for the item to the worker.
void post_children_check(const TreeItemData* data, bool recheck);
// The tree view's subclass: applies the worker's answers (MSG_APPLY_CHECKS)
// and continues the expansions (MSG_CONTINUE_EXPANSION).
LRESULT CALLBACK tree_subclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR data);
// Asks the worker for the item's icons; false when it could not be asked.
bool post_icon_request(const TreeItemData* data);
// MSG_APPLY_ICONS.
void apply_item_icons(uint32_t serial, LPARAM icons);
// Every check queued so far is dropped without effect.
void cancel_children_checks();
// MSG_APPLY_CHECKS: batch joins those waiting (null: none new); as many are
// applied as one slice allows.
void apply_check_answers(CheckBatch* batch);
void drop_check_answers();
