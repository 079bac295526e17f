// The walks over the folder tree: showing and hiding hidden items, and the
// shell's change notifications (folders created, removed, renamed, updated).
// Expansions still in progress are finished first, so that a walk finds every
// expanded item complete (and no later slice undoes what it did).
#include "ui/folder_tree/folder_tree_changes.h"
#include <shlwapi.h>
#include "base/settings.h"
#include "ui/common/controls.h"
#include "ui/folder_tree/folder_tree.h"
#include "ui/folder_tree/folder_tree_answers.h"
#include "ui/folder_tree/folder_tree_expansion.h"

// The item after item's whole sub-tree in the tree's order.
static HTREEITEM after_subtree(HTREEITEM item) {
    for (; item; item = tree_next(item, TVGN_PARENT)) {
        HTREEITEM next = tree_next(item, TVGN_NEXT);
        if (next) return next;
    }
    return nullptr;
}

// Visits every visible item (the roots and the children of expanded items) in
// order. The visitor may delete the item it is given (it returns true then)
// or change its children.
template <typename Visit>
static void walk_visible(Visit visit) {
    HTREEITEM item = tree_next(nullptr, TVGN_ROOT);
    while (item) {
        HTREEITEM after = after_subtree(item);
        TreeItemData* data = item_data(item);
        if (data && visit(item, data)) {
            item = after;
            continue;
        }
        HTREEITEM child = item_state(item).expanded ? tree_next(item, TVGN_CHILD) : nullptr;
        item = child ? child : after;
    }
}

// A collapsed item whose children were read forgets them; one still closed
// is asked again whether it has any.
static void recheck_closed(HTREEITEM item, const TreeItemData* data, const ItemState& state) {
    if (!state.announced || state.expanded) return;
    if (state.expandedOnce) collapse_with_reset(item);
    post_children_check(data, false);
}

static void insert_picked(HTREEITEM item, const TreeItemData* data, ChildPick pick, LPCITEMIDLIST wanted) {
    IShellFolder* folder = bind_item_folder(data);
    if (!folder) return;
    insert_children(item, data, folder, pick, wanted);
    folder->Release();
}

static bool is_root(const TreeItemData* data) {
    return data->kind == TREE_DESKTOP_ROOT || data->kind == TREE_FAVOURITES_ROOT;
}

// ---------------------------------------------------------------- hidden items

static bool reported_hidden(const TreeItemData* data) {
    IShellFolder* parent = nullptr;
    LPCITEMIDLIST last = nullptr;
    if (!data->pidl || FAILED(SHBindToParent(data->pidl, IID_IShellFolder, (void**)&parent, &last))) return false;
    SFGAOF attributes = SFGAO_HIDDEN;
    bool hidden = SUCCEEDED(parent->GetAttributesOf(1, &last, &attributes)) && (attributes & SFGAO_HIDDEN);
    parent->Release();
    return hidden;
}

static void show_hidden_items() {
    folderTree.enumFlags |= SHCONTF_INCLUDEHIDDEN;
    walk_visible([](HTREEITEM item, TreeItemData* data) {
        ItemState state = item_state(item);
        if (!state.announced) {
            post_children_check(data, true);
        } else if (state.expanded) {
            if (data->kind != TREE_FAVOURITES_ROOT) insert_picked(item, data, PICK_HIDDEN, nullptr);
        } else if (state.expandedOnce) {
            collapse_with_reset(item);
        }
        return false;
    });
}

static void hide_hidden_items() {
    cancel_children_checks();
    walk_visible([](HTREEITEM item, TreeItemData* data) {
        if (data->kind == TREE_SHELL_ITEM && data->content != CONTENT_VIRTUAL && reported_hidden(data)) {
            delete_tree_item(item);
            return true;
        }
        recheck_closed(item, data, item_state(item));
        return false;
    });
    folderTree.enumFlags &= ~(SHCONTF)SHCONTF_INCLUDEHIDDEN;
}

void toggle_hidden_items() {
    if (!folderTree.tree) return;
    finish_expansions();
    treeHideHidden = treeHideHidden == 0 ? 2 : 0;
    if (treeHideHidden == 0) {
        show_hidden_items();
    } else {
        hide_hidden_items();
    }
}

// ---------------------------------------------------------------- change notifications

static void folder_added(LPCITEMIDLIST pidl) {
    LPITEMIDLIST parent = ILClone(pidl);
    if (!parent) return;
    ILRemoveLastID(parent);
    walk_visible([&](HTREEITEM item, TreeItemData* data) {
        ItemState state = item_state(item);
        const bool isParent = data->pidl && same_item(data->pidl, parent);
        if (!state.announced) {
            if (isParent) post_children_check(data, true);
        } else if (state.expanded) {
            if (isParent) insert_picked(item, data, PICK_ONE, pidl);  // unless it is there already
        } else if (state.expandedOnce) {
            collapse_with_reset(item);
        }
        return false;
    });
    ILFree(parent);

    // A favourite whose folder was missing shows again.
    wchar_t path[MAX_PATH] = {};
    if (!folderTree.favouritesItem || !SHGetPathFromIDListW(pidl, path) || !path[0]) return;
    for (StringNode* n = *folderTree.favourites; n; n = n->next)
        if (equals_ascii_nocase(text_of(&n->text), path)) show_favourite((FavouriteNode*)n);
}

static void folder_removed(LPCITEMIDLIST pidl) {
    walk_visible([&](HTREEITEM item, TreeItemData* data) {
        if (!is_root(data) && data->pidl && same_item(data->pidl, pidl)) {
            delete_tree_item(item);
            return true;
        }
        recheck_closed(item, data, item_state(item));
        return false;
    });
}

static void folder_updated(LPCITEMIDLIST pidl) {
    walk_visible([&](HTREEITEM item, TreeItemData* data) {
        if (!data->pidl || !same_item(data->pidl, pidl)) return false;
        ItemState state = item_state(item);
        if (!state.announced) {
            post_children_check(data, true);
        } else if (state.expanded) {
            insert_picked(item, data, PICK_MISSING, nullptr);
        } else if (state.expandedOnce) {
            collapse_with_reset(item);
        }
        return false;
    });
}

static bool is_folder_event(LONG event) {
    switch (event) {
        case SHCNE_MKDIR:
        case SHCNE_DRIVEADD:
        case SHCNE_RMDIR:
        case SHCNE_DRIVEREMOVED:
        case SHCNE_RENAMEFOLDER:
        case SHCNE_UPDATEDIR: return true;
        default: return false;  // files are not shown
    }
}

void on_shell_change(WPARAM lock, LPARAM processId) {
    LPITEMIDLIST* pidls = nullptr;
    LONG event = 0;
    HANDLE locked = SHChangeNotification_Lock((HANDLE)lock, (DWORD)processId, &pidls, &event);
    if (!locked) return;
    const LONG what = event & ~SHCNE_INTERRUPT;
    if (is_folder_event(what) && folderTree.tree && pidls && pidls[0]) {
        finish_expansions();
        switch (what) {
            case SHCNE_MKDIR:
            case SHCNE_DRIVEADD: folder_added(pidls[0]); break;
            case SHCNE_RMDIR:
            case SHCNE_DRIVEREMOVED: folder_removed(pidls[0]); break;
            case SHCNE_RENAMEFOLDER:
                folder_removed(pidls[0]);
                if (pidls[1]) folder_added(pidls[1]);
                break;
            default: folder_updated(pidls[0]); break;
        }
    }
    SHChangeNotification_Unlock(locked);
}
