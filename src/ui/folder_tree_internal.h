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

// Which children of a folder insert_children inserts.
enum ChildPick { PICK_ALL, PICK_HIDDEN, PICK_ONE, PICK_MISSING };

HTREEITEM live_item(uint32_t serial);
ItemState item_state(HTREEITEM item);
HTREEITEM tree_next(HTREEITEM item, UINT relation);
void announce_child(HTREEITEM item);
void collapse_with_reset(HTREEITEM item);
// Deletes the item; a parent left without children loses its expand button.
void delete_tree_item(HTREEITEM item);

// Inserts the item last under parent, taking pidl (absolute) over; null when
// the item is not shown or cannot be inserted (pidl is then freed).
HTREEITEM insert_shell_item(HTREEITEM parent, const ShellChild& child, LPITEMIDLIST pidl, SFGAOF attributes,
                            FavouriteNode* favourite);
HTREEITEM insert_favourite(FavouriteNode* node);
// A favourite whose folder appeared: inserted, or the Favourites root expanded.
void show_favourite(FavouriteNode* node);
IShellFolder* bind_item_folder(const TreeItemData* data);
// Enumerates folder (the item's) and inserts the children pick chooses
// (PICK_ONE: the child whose absolute list is wanted); the number inserted.
int insert_children(HTREEITEM item, const TreeItemData* data, IShellFolder* folder, ChildPick pick,
                    LPCITEMIDLIST wanted);
// The children in the tree's order; folder is the item's (unused for the Favourites root).
void sort_children(HTREEITEM item, IShellFolder* folder);

// Posts a children check for the item to the worker.
void post_children_check(const TreeItemData* data, bool recheck);
// The tree view's subclass: applies the worker's answers (MSG_APPLY_CHECK).
LRESULT CALLBACK tree_subclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR data);
// Every check queued so far is dropped without effect.
void cancel_children_checks();
