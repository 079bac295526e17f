// The folder tree on the user-interface thread: the two roots, inserting and
// expanding shell items, sorting, favourites and the items' records. The
// worker's side is in folder_tree_worker.cpp, the walks that showing hidden
// items and the change notifications make in folder_tree_changes.cpp.
#include "ui/folder_tree/folder_tree.h"
#include <string.h>
#include <shlwapi.h>
#include "base/heap.h"
#include "base/language.h"
#include "base/settings.h"
#include "ui/common/controls.h"
#include "ui/folder_tree/folder_tree_answers.h"
#include "ui/folder_tree/folder_tree_expansion.h"

enum : UINT { TEXT_FAVOURITES = 20401 };  // the Favourites root's name

// The state shared by the functions below: the control, the Desktop folder, the two roots, the
// table of live items and the counts of work under way. It is set up by build_folder_tree and
// emptied by release_folder_tree.
FolderTree folderTree;

// ---------------------------------------------------------------- live items

static uint32_t live_index(uint32_t serial) {
    // Finds the first entry whose serial is not below the one asked for, or count when there is
    // none. With serials 3, 5 and 9, asking for 5 gives 1, for 6 gives 2 and for 10 gives 3, so
    // callers must compare the entry found.
    const LiveItems& live = folderTree.live;
    uint32_t low = 0, high = live.count;
    while (low < high) {
        uint32_t middle = low + (high - low) / 2;
        if (live.serials[middle] < serial) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

// Records an inserted item under its serial. It returns false when memory runs out, and the item
// is then not in the table.
static bool live_add(uint32_t serial, HTREEITEM item) {
    LiveItems& live = folderTree.live;
    if (live.count == live.capacity) {
        // Drop the deleted entries first; grow only when that frees nothing.
        uint32_t kept = 0;
        for (uint32_t i = 0; i < live.count; ++i) {
            // Deleted items are entries with a null handle. The rest move down in order, so the
            // table stays sorted for the binary search.
            if (!live.items[i]) continue;
            live.serials[kept] = live.serials[i];
            live.items[kept++] = live.items[i];
        }
        live.count = kept;
    }
    if (live.count == live.capacity) {
        // The room goes 256, 512, 1024 and so on. capacity changes only after both arrays have
        // grown, so when the second fails the old capacity still holds for both.
        uint32_t capacity = live.capacity ? 2 * live.capacity : 256;
        uint32_t* serials = (uint32_t*)heap_realloc(live.serials, capacity * sizeof *serials);
        if (!serials) return false;
        live.serials = serials;
        HTREEITEM* items = (HTREEITEM*)heap_realloc(live.items, capacity * sizeof *items);
        if (!items) return false;
        live.items = items;
        live.capacity = capacity;
    }
    // Serials only grow, so appending keeps the table sorted.
    live.serials[live.count] = serial;
    live.items[live.count++] = item;
    return true;
}

// Work done elsewhere names an item by its serial, as a handle may be gone by the time the answer
// comes. An unknown or deleted serial gives null.
HTREEITEM live_item(uint32_t serial) {
    uint32_t i = live_index(serial);
    const LiveItems& live = folderTree.live;
    return i < live.count && live.serials[i] == serial ? live.items[i] : nullptr;
}

// Only the handle is cleared. The serial keeps its place, so a deletion moves no entries, and
// live_add drops it when room is short.
static void live_remove(uint32_t serial) {
    uint32_t i = live_index(serial);
    LiveItems& live = folderTree.live;
    if (i < live.count && live.serials[i] == serial) live.items[i] = nullptr;
}

static void live_clear() {
    heap_free(folderTree.live.serials);
    heap_free(folderTree.live.items);
    folderTree.live = LiveItems{};
}

// ---------------------------------------------------------------- sliced work

SliceDeadline slice_deadline(DWORD ms) {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    // The end as a counter value. At 10,000,000 ticks a second, 8 ms are 80,000 ticks; multiplying
    // before dividing keeps the fraction of a frequency that is no multiple of 1000.
    return SliceDeadline{now.QuadPart + frequency.QuadPart * ms / 1000};
}

bool slice_over(const SliceDeadline& deadline) {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart >= deadline.end;
}

// Every hold must be given back to release_tree_drawing, which undoes just the parts noted in it.
// With layout set, the control also puts off its own layout until then.
DrawingHold hold_tree_drawing(bool layout) {
    HWND tree = folderTree.tree;
    DrawingHold hold = {false, layout && tree, {}};
    if (!tree) return hold;
    if (hold.layout) SendMessageW(tree, WM_SETREDRAW, FALSE, 0);
    // The control keeps WM_SETREDRAW to itself; the window manager's part
    // (the window counts as hidden, so nothing is drawn at once) is asked of
    // the default procedure directly.
    hold.window = IsWindowVisible(tree) != FALSE;
    // When the window is hidden already, be it by an earlier hold or because the browser is
    // closed, window stays false and the release leaves drawing alone.
    if (!hold.window) return hold;
    // Holding validates the window: what waited to be drawn is drawn at the release.
    GetUpdateRect(tree, &hold.rows, FALSE);
    DefWindowProcW(tree, WM_SETREDRAW, FALSE, 0);
    return hold;
}

// The item's row where it is in view, or an empty rectangle.
static RECT row_in_view(HTREEITEM item) {
    RECT row = {}, client, shown = {};
    // FALSE asks for the whole row, not just the text. A row scrolled out of the client area gives
    // an empty intersection.
    if (TreeView_GetItemRect(folderTree.tree, item, &row, FALSE) && GetClientRect(folderTree.tree, &client))
        IntersectRect(&shown, &row, &client);
    return shown;
}

// Adds the item's row to what the release will draw. A row out of view is empty and adds nothing.
void redraw_item_row(DrawingHold* hold, HTREEITEM item) {
    RECT row = row_in_view(item);
    UnionRect(&hold->rows, &hold->rows, &row);
}

// The non-client part, where the scroll bars are.
static void redraw_tree_frame(HWND tree) {
    RECT window, client;
    GetWindowRect(tree, &window);
    // RedrawWindow takes client coordinates, so the window's rectangle is converted: with a border
    // of 2 pixels its left edge becomes -2. Taking the client area away leaves the borders and
    // scroll bars.
    MapWindowPoints(HWND_DESKTOP, tree, (POINT*)&window, 2);
    GetClientRect(tree, &client);
    HRGN frame = CreateRectRgnIndirect(&window);
    HRGN inside = CreateRectRgnIndirect(&client);
    if (frame && inside && CombineRgn(frame, frame, inside, RGN_DIFF) != ERROR)
        RedrawWindow(tree, nullptr, frame, RDW_INVALIDATE | RDW_FRAME);
    // RedrawWindow does not take the region over, so both are deleted here.
    if (frame) DeleteObject(frame);
    if (inside) DeleteObject(inside);
}

// Pass the first inserted item as firstNew when rows were added, or null when only the collected
// rows need drawing.
void release_tree_drawing(DrawingHold* hold, HTREEITEM firstNew) {
    HWND tree = folderTree.tree;
    if (!tree) return;
    if (hold->layout) SendMessageW(tree, WM_SETREDRAW, TRUE, 0);  // laid out once, while still not drawn
    if (!hold->window) return;
    if (firstNew) {
        // New rows push down whatever is below them, so everything from the first new row to the
        // bottom is drawn again.
        RECT below = row_in_view(firstNew);
        if (!IsRectEmpty(&below)) {
            RECT client;
            GetClientRect(tree, &client);
            below.bottom = client.bottom;
            UnionRect(&hold->rows, &hold->rows, &below);
        }
    }
    // Must come before InvalidateRect, which has no effect on a window that counts as hidden.
    DefWindowProcW(tree, WM_SETREDRAW, TRUE, 0);
    if (!IsRectEmpty(&hold->rows)) InvalidateRect(tree, &hold->rows, TRUE);
    // New rows can bring up a scroll bar or change its thumb, and that part lies outside the
    // client area.
    if (firstNew) redraw_tree_frame(tree);
}

// True when no expansion is under way and each posted check is accounted for: with 40 posted, 37
// run and 3 dropped, nothing is outstanding.
bool folder_tree_settled() {
    return !folderTree.expansions && !folderTree.waitingFirst &&
           folderTree.checksRun + folderTree.checksDropped == folderTree.checksPosted;
}

// ---------------------------------------------------------------- identifier lists

bool same_bytes(LPCITEMIDLIST a, LPCITEMIDLIST b) {
    // The size covers the terminator, and unequal sizes end the test before memcmp could read past
    // the shorter list.
    const UINT size = ILGetSize(a);
    return size == ILGetSize(b) && memcmp(a, b, size) == 0;
}

// Counts the elements up to the terminator, whose size field is 0. A null list counts as empty.
static UINT list_length(LPCITEMIDLIST pidl) {
    UINT length = 0;
    for (; pidl && pidl->mkid.cb; pidl = ILGetNext(pidl)) ++length;
    return length;
}

bool same_item(LPCITEMIDLIST a, LPCITEMIDLIST b) {
    // Lists of different depth can't be the same item, so this settles most pairs without asking
    // the shell. ILIsEqual is left for lists of equal depth whose bytes differ.
    if (list_length(a) != list_length(b)) return false;
    return same_bytes(a, b) || ILIsEqual(a, b);
}

// ---------------------------------------------------------------- item access

TreeItemData* item_data(HTREEITEM item) {
    // The tree handle is null before the build and after the release, so lookups then give null
    // and callers need only check the result.
    if (!item || !folderTree.tree) return nullptr;
    TVITEMW get = {};
    get.mask = TVIF_PARAM;
    get.hItem = item;
    if (!SendMessageW(folderTree.tree, TVM_GETITEMW, 0, (LPARAM)&get)) return nullptr;
    return (TreeItemData*)get.lParam;
}

// Expanded tells how the item looks now; expandedOnce stays set after an ordinary collapse, as the
// children are still there. A failed query leaves the zeroed fields, so all three are false.
ItemState item_state(HTREEITEM item) {
    TVITEMW get = {};
    get.mask = TVIF_CHILDREN | TVIF_STATE;
    get.stateMask = TVIS_EXPANDED | TVIS_EXPANDEDONCE;
    get.hItem = item;
    SendMessageW(folderTree.tree, TVM_GETITEMW, 0, (LPARAM)&get);
    ItemState s;
    s.announced = get.cChildren != 0;
    s.expanded = (get.state & TVIS_EXPANDED) != 0;
    s.expandedOnce = (get.state & TVIS_EXPANDEDONCE) != 0;
    return s;
}

HTREEITEM tree_next(HTREEITEM item, UINT relation) {
    return (HTREEITEM)SendMessageW(folderTree.tree, TVM_GETNEXTITEM, relation, (LPARAM)item);
}

// Gives the item an expand button although no child may be in the tree yet; the children are read
// when it is expanded.
void announce_child(HTREEITEM item) {
    TVITEMW change = {};
    change.mask = TVIF_CHILDREN;
    change.hItem = item;
    change.cChildren = 1;
    SendMessageW(folderTree.tree, TVM_SETITEMW, 0, (LPARAM)&change);
}

// The reset deletes the children and clears TVIS_EXPANDEDONCE, so the next expansion sends its
// notification again and reads the folder afresh.
void collapse_with_reset(HTREEITEM item) {
    SendMessageW(folderTree.tree, TVM_EXPAND, TVE_COLLAPSE | TVE_COLLAPSERESET, (LPARAM)item);
}

void delete_tree_item(HTREEITEM item) {
    // Asked before the deletion, after which the item's handle is no longer valid. A parent that
    // has lost its last child is then marked as having none.
    HTREEITEM parent = tree_next(item, TVGN_PARENT);
    SendMessageW(folderTree.tree, TVM_DELETEITEM, 0, (LPARAM)item);
    if (parent && !tree_next(parent, TVGN_CHILD)) mark_no_children(folderTree.tree, parent);
}

// Leaves path empty for an item without a record, an identifier list or a file system path. The
// caller checks its length and frees it.
void item_path(HTREEITEM item, WideString* path) {
    assign(path, nullptr);
    const TreeItemData* data = item_data(item);
    if (!data || !data->pidl) return;
    wchar_t buffer[MAX_PATH];
    if (SHGetPathFromIDListW(data->pidl, buffer)) assign(path, buffer);
}

static bool path_exists(const wchar_t* path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

bool expand_at_start_flag(const TreeItemData* data) {
    switch (data->kind) {
        case TREE_DESKTOP_ROOT: return treeExpandDesktop;
        case TREE_FAVOURITES_ROOT: return treeExpandFavourites;
        // The flag belongs to the favourite's node, not to the tree item, so it survives the item
        // being deleted and inserted again.
        case TREE_FAVOURITE: return data->favourite && data->favourite->expandAtStart;
        case TREE_SHELL_ITEM: break;
    }
    return false;
}

// ---------------------------------------------------------------- inserting

static HTREEITEM insert_item(HTREEITEM parent, HTREEITEM after, const wchar_t* text, TreeItemData* data, bool child,
                             UINT state, int image, int openImage) {
    TVINSERTSTRUCTW insert = {};
    insert.hParent = parent;
    insert.hInsertAfter = after;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE;
    insert.item.pszText = (LPWSTR)text;
    insert.item.lParam = (LPARAM)data;
    insert.item.cChildren = child ? 1 : 0;
    insert.item.iImage = image;
    insert.item.iSelectedImage = openImage;
    insert.item.state = state;
    // Only the dimmed look and the overlay are taken from state; other state bits passed in would
    // be ignored.
    insert.item.stateMask = TVIS_CUT | TVIS_OVERLAYMASK;
    // The record needs its serial before it goes into the live table and before any work for it is
    // posted. Numbers are handed out in rising order, which live_add relies on.
    data->serial = ++folderTree.nextSerial;
    HTREEITEM item = (HTREEITEM)SendMessageW(folderTree.tree, TVM_INSERTITEMW, 0, (LPARAM)&insert);
    if (!item) return nullptr;
    if (!live_add(data->serial, item)) {
        // Without its entry no check could reach the item: it goes again.
        SendMessageW(folderTree.tree, TVM_DELETEITEM, 0, (LPARAM)item);
        return nullptr;
    }
    return item;
}

// Takes over pidl from the moment of the call, also when it returns null, so callers must not free
// it. child.folder is only used during the call and stays the caller's.
HTREEITEM insert_shell_item(HTREEITEM parent, HTREEITEM after, const ShellChild& child, LPITEMIDLIST pidl,
                            SFGAOF attributes, FavouriteNode* favourite) {
    wchar_t path[MAX_PATH] = {};
    // The path is looked up only for items that have a stream, such as files; for the others
    // content_of_item gets an empty one.
    if (attributes & SFGAO_STREAM) SHGetPathFromIDListW(pidl, path);
    TreeContent content = content_of_item((uint32_t)attributes, path);
    wchar_t name[MAX_PATH] = {};
    STRRET display = {};
    if (content == CONTENT_NOT_SHOWN ||
        FAILED(child.folder->GetDisplayNameOf(child.child, favourite ? SHGDN_NORMAL : SHGDN_INFOLDER, &display)) ||
        FAILED(StrRetToBufW(&display, child.child, name, MAX_PATH))) {
        ILFree(pidl);
        return nullptr;
    }
    TreeItemData* data = (TreeItemData*)heap_alloc(sizeof(TreeItemData));
    if (!data) {
        ILFree(pidl);
        return nullptr;
    }
    data->kind = favourite ? TREE_FAVOURITE : TREE_SHELL_ITEM;
    data->content = content;
    data->pidl = pidl;
    data->favourite = favourite;
    UINT state = 0;
    // Shared items carry overlay image 1, and ghosted ones are dimmed as if cut.
    if (attributes & SFGAO_SHARE) state |= INDEXTOOVERLAYMASK(1);
    if (attributes & SFGAO_GHOSTED) state |= TVIS_CUT;
    // The icons are looked up when the item is first drawn (on_item_display_info).
    const bool child_announced = announces_child(content);
    HTREEITEM item = insert_item(parent, after, name, data, child_announced, state, I_IMAGECALLBACK, I_IMAGECALLBACK);
    if (!item) {
        ILFree(pidl);
        heap_free(data);
        return nullptr;
    }
    // The expand button was given from the kind of item alone, without looking inside, so a check
    // is posted. The item has its serial and table entry by now, through which the answer finds
    // it.
    if (child_announced) post_children_check(data, false);
    return item;
}

void on_item_display_info(NMTVDISPINFOW* info) {
    TreeItemData* data = (TreeItemData*)info->item.lParam;
    // The Favourites root has no identifier list and got its icon when it was inserted.
    if (!data || !data->pidl) return;
    if (data->icons == ICONS_KNOWN) {
        info->item.iImage = data->icon;
        info->item.iSelectedImage = data->openIcon;
        info->item.mask |= TVIF_DI_SETITEM;  // the tree keeps them from now on
        return;
    }
    // Finding a folder's icons reads its desktop.ini (about 10 ms each under
    // Wine, so a screenful would stall the window): the worker finds them and
    // the plain folder icons stand in meanwhile.
    info->item.iImage = folderTree.folderIcon;
    info->item.iSelectedImage = folderTree.openFolderIcon;
    // The state moves on only when the request was posted. ICONS_ASKED prevents a second request
    // for the same item, while a failed post is tried again at the next drawing.
    if (data->icons == ICONS_UNKNOWN && post_icon_request(data)) data->icons = ICONS_ASKED;
}

void apply_item_icons(uint32_t serial, LPARAM icons) {
    // The item may have been deleted since the request. Its serial then gives a null handle, which
    // gives no record, and the answer is dropped.
    HTREEITEM item = live_item(serial);
    TreeItemData* data = item_data(item);
    if (!data) return;
    // Both indexes travel in one value, the icon in the low 32 bits and the open icon in the high
    // 32. 0x0000000500000004 means icon 4 and open icon 5.
    data->icon = (int)(uint32_t)icons;
    data->openIcon = (int)(uint32_t)((uint64_t)icons >> 32);
    data->icons = ICONS_KNOWN;
    // Drawn again, the item asks for them (a changed item would lay the tree out again).
    RECT row = row_in_view(item);
    if (!IsRectEmpty(&row)) InvalidateRect(folderTree.tree, &row, FALSE);
}

void on_item_deleted(const NMTREEVIEWW* change) {
    TreeItemData* data = (TreeItemData*)change->itemOld.lParam;
    if (!data) return;
    // First of all the item leaves the live table, so an answer still on its way can't reach the
    // freed record.
    live_remove(data->serial);
    if (data->kind == TREE_FAVOURITE || data->kind == TREE_SHELL_ITEM) {
        // These records and their lists belong to the tree item and go with it. The favourite's
        // node is not freed, because it is in the list of favourites and may be shown again.
        ILFree(data->pidl);
        heap_free(data);
    } else if (data->kind == TREE_DESKTOP_ROOT) {
        // The root's record is part of folderTree and is not freed. Its list is the same one as
        // folderTree.desktopPidl, so both pointers are cleared to keep release_folder_tree from
        // freeing it again.
        ILFree(data->pidl);
        data->pidl = nullptr;
        folderTree.desktopPidl = nullptr;
        folderTree.desktopItem = nullptr;
    } else {
        folderTree.favouritesItem = nullptr;
    }
}

// ---------------------------------------------------------------- reading folders

IShellFolder* bind_item_folder(const TreeItemData* data) {
    IShellFolder* folder = nullptr;
    if (!folderTree.desktop) return nullptr;
    if (data->kind == TREE_DESKTOP_ROOT) {
        // The caller releases whatever this returns, so the shared Desktop folder needs a
        // reference of its own here.
        folderTree.desktop->AddRef();
        return folderTree.desktop;
    }
    // Absolute lists start at the Desktop, so one bind from there reaches a folder at any depth.
    if (!data->pidl || FAILED(folderTree.desktop->BindToObject(data->pidl, nullptr, IID_IShellFolder, (void**)&folder)))
        return nullptr;
    return folder;
}

// The item's children in the tree's order, which is their folder's, so that
// where a child is or would go is found by binary search.
struct ChildList {
    HTREEITEM* items;
    LPCITEMIDLIST* lasts;  // each child's own element, inside its record's list
    uint32_t count, capacity;
};

// Puts the entry at index at and moves the later ones up; at may equal count, which appends. It
// returns false when memory runs out, with the entry not added.
static bool add_to_list(ChildList* list, uint32_t at, HTREEITEM item, LPCITEMIDLIST last) {
    if (list->count == list->capacity) {
        uint32_t capacity = list->capacity ? 2 * list->capacity : 64;
        HTREEITEM* items = (HTREEITEM*)heap_realloc(list->items, capacity * sizeof *items);
        if (!items) return false;
        list->items = items;
        LPCITEMIDLIST* lasts = (LPCITEMIDLIST*)heap_realloc(list->lasts, capacity * sizeof *lasts);
        if (!lasts) return false;
        list->lasts = lasts;
        // Set after both arrays have grown, so it never promises more than either holds.
        list->capacity = capacity;
    }
    // The ranges overlap, hence memmove. With 5 entries and at = 2, three entries move up by one.
    memmove(list->items + at + 1, list->items + at, (list->count - at) * sizeof *list->items);
    memmove(list->lasts + at + 1, list->lasts + at, (list->count - at) * sizeof *list->lasts);
    list->items[at] = item;
    list->lasts[at] = last;
    ++list->count;
    return true;
}

static bool list_children(HTREEITEM item, ChildList* list) {
    for (HTREEITEM c = tree_next(item, TVGN_CHILD); c; c = tree_next(c, TVGN_NEXT)) {
        const TreeItemData* data = item_data(c);
        // Children without an identifier list can't be compared and are left out. The elements are
        // borrowed from the records, so the list is usable only while the items stay in the tree.
        if (data && data->pidl && !add_to_list(list, list->count, c, ILFindLastID(data->pidl))) return false;
    }
    return true;
}

// Inserts child where its folder's order puts it, unless it is there already;
// false when the list cannot follow (nothing more is then inserted).
static bool insert_in_place(HTREEITEM item, const TreeItemData* data, IShellFolder* folder, ChildList* list,
                            LPCITEMIDLIST child, SFGAOF attributes, int* inserted) {
    // The test is true for a child that belongs after the new one, so the position lies behind any
    // equal child. Among B, D and F, E goes to 2.
    const uint32_t at =
        sorted_insert_position(list->count, [&](uint32_t i) { return shell_order(folder, list->lasts[i], child) > 0; });
    // An equal child can only be the one just before the position: for D among B, D and F the
    // position is 2 and entry 1 is D itself.
    if (at && shell_order(folder, list->lasts[at - 1], child) == 0) return true;  // there already
    LPITEMIDLIST absolute = data->pidl ? ILCombine(data->pidl, child) : ILClone(child);
    HTREEITEM added = absolute ? insert_shell_item(item, at ? list->items[at - 1] : TVI_FIRST,
                                                   ShellChild{folder, child}, absolute, attributes, nullptr)
                               : nullptr;
    // A child that isn't shown or couldn't be inserted is passed over, and the caller goes on with
    // the next one.
    if (!added) return true;
    ++*inserted;
    // The element is taken from the new item's own record, because the caller frees child after
    // each round.
    return add_to_list(list, at, added, ILFindLastID(item_data(added)->pidl));
}

// The announced list may be made differently from the enumerated one (from a
// path, say), so it is compared as a whole.
static bool is_wanted(const TreeItemData* data, LPCITEMIDLIST child, LPCITEMIDLIST wanted) {
    LPITEMIDLIST absolute = data->pidl ? ILCombine(data->pidl, child) : ILClone(child);
    const bool same = absolute && same_item(absolute, wanted);
    ILFree(absolute);
    return same;
}

// Reads the folder again and inserts the children picked: the hidden ones, the single one wanted,
// or whichever are missing. Those already in the tree are kept and not doubled. It returns the
// number inserted.
int insert_children(HTREEITEM item, const TreeItemData* data, IShellFolder* folder, ChildPick pick,
                    LPCITEMIDLIST wanted) {
    ChildList list = {};
    IEnumIDList* children = nullptr;
    SHCONTF flags = SHCONTF_FOLDERS | folderTree.enumFlags;
    int inserted = 0;
    // The existing children must be listed completely first, or duplicates could get in. The
    // comparison with S_OK matters, as EnumObjects may return S_FALSE, a success code, without an
    // enumerator.
    if (list_children(item, &list) && folder->EnumObjects(folderTree.tree, flags, &children) == S_OK && children) {
        LPITEMIDLIST child = nullptr;
        bool done = false;
        while (!done && children->Next(1, &child, nullptr) == S_OK) {
            // Set anew for each child, because GetAttributesOf reads it as the question and
            // overwrites it with the answer. The hidden attribute is asked for only when it
            // decides.
            SFGAOF attributes = CHILD_ATTRIBUTES | (pick == PICK_HIDDEN ? SFGAO_HIDDEN : 0);
            LPCITEMIDLIST one = child;
            bool picked = SUCCEEDED(folder->GetAttributesOf(1, &one, &attributes));
            switch (pick) {
                case PICK_HIDDEN: picked = picked && (attributes & SFGAO_HIDDEN); break;
                // The match also ends the loop, as there is just one such child to find.
                case PICK_ONE: done = picked = picked && is_wanted(data, child, wanted); break;
                case PICK_MISSING: break;
            }
            if (picked && !insert_in_place(item, data, folder, &list, child, attributes, &inserted)) done = true;
            // insert_in_place works with a combined copy, so the enumerated element is freed in
            // every case.
            ILFree(child);
        }
        children->Release();
    }
    heap_free(list.items);
    heap_free(list.lasts);
    return inserted;
}

// ---------------------------------------------------------------- sorting

static void display_name(LPCITEMIDLIST pidl, wchar_t* name) {
    SHFILEINFOW file = {};
    // Empty when the lookup fails, so the comparison always has two valid strings.
    name[0] = 0;
    if (pidl && SHGetFileInfoW((LPCWSTR)pidl, 0, &file, sizeof file, SHGFI_PIDL | SHGFI_DISPLAYNAME))
        lstrcpynW(name, file.szDisplayName, MAX_PATH);
}

static int CALLBACK compare_favourites(LPARAM a, LPARAM b, LPARAM) {
    const TreeItemData* x = (const TreeItemData*)a;
    const TreeItemData* y = (const TreeItemData*)b;
    wchar_t nameX[MAX_PATH], nameY[MAX_PATH];
    display_name(x->pidl, nameX);
    display_name(y->pidl, nameY);
    // The logical comparison reads runs of digits as numbers, so "folder2" sorts before
    // "folder10". favourite_order weighs it together with the two kinds of content.
    return favourite_order(x->content, y->content, StrCmpLogicalW(nameX, nameY));
}

// Siblings compare as the Desktop compares their absolute lists, which comes
// down to their parent comparing their last elements: asked of the parent
// directly, no folder is bound per comparison.
int shell_order(IShellFolder* folder, LPCITEMIDLIST a, LPCITEMIDLIST b) {
    // The order is in the low 16 bits of the result, as a signed number: 0xFFFF has to become -1,
    // which the cast to short does.
    return (short)HRESULT_CODE(folder->CompareIDs(0, a, b));
}

void sort_favourites() {
    TVSORTCB sort = {};
    sort.hParent = folderTree.favouritesItem;
    sort.lpfnCompare = compare_favourites;
    SendMessageW(folderTree.tree, TVM_SORTCHILDRENCB, 0, (LPARAM)&sort);
}

// ---------------------------------------------------------------- favourites

static bool favourite_shown(const FavouriteNode* node) {
    for (HTREEITEM c = tree_next(folderTree.favouritesItem, TVGN_CHILD); c; c = tree_next(c, TVGN_NEXT)) {
        const TreeItemData* data = item_data(c);
        if (data && data->favourite == node) return true;
    }
    return false;
}

// Returns null when the folder is missing or can't be read by the shell. The node isn't touched
// and stays the caller's, also on failure.
HTREEITEM insert_favourite(FavouriteNode* node) {
    const wchar_t* path = text_of(&node->node.text);
    // A root such as that of a drive without a disk may have no attributes to read, so it is let
    // through although path_exists says no.
    if (!path[0] || (!path_exists(path) && !PathIsRootW(path))) return nullptr;
    LPITEMIDLIST pidl = nullptr;
    if (FAILED(SHParseDisplayName(path, nullptr, &pidl, 0, nullptr)) || !pidl) return nullptr;
    IShellFolder* parent = nullptr;
    LPCITEMIDLIST last = nullptr;
    // last points into pidl rather than to a copy, so it is good only as long as pidl is. The
    // parent folder is a reference to be released.
    if (FAILED(SHBindToParent(pidl, IID_IShellFolder, (void**)&parent, &last))) {
        ILFree(pidl);
        return nullptr;
    }
    SFGAOF attributes = CHILD_ATTRIBUTES;
    HTREEITEM item = nullptr;
    if (SUCCEEDED(parent->GetAttributesOf(1, &last, &attributes))) {
        item = insert_shell_item(folderTree.favouritesItem, TVI_LAST, ShellChild{parent, last}, pidl, attributes, node);
    } else {
        // Freed only on this path; in the other branch insert_shell_item has taken pidl over.
        ILFree(pidl);
    }
    parent->Release();
    return item;
}

static int insert_favourites() {
    int inserted = 0;
    // The cast relies on two things: adopt_favourites has replaced the stored nodes by
    // FavouriteNodes, and the StringNode is their first member. A favourite that can't be shown
    // stays in the list.
    for (StringNode* n = *folderTree.favourites; n; n = n->next)
        if (insert_favourite((FavouriteNode*)n)) ++inserted;
    return inserted;
}

void show_favourite(FavouriteNode* node) {
    if (favourite_shown(node)) return;
    // With children present the root has been filled already, so the node is inserted on its own.
    // Otherwise the expansion reads the whole list, this node included, and inserting it here too
    // would show it twice.
    if (tree_next(folderTree.favouritesItem, TVGN_CHILD)) {
        if (insert_favourite(node)) sort_favourites();
    } else {
        // Without an announced child the tree would have nothing to expand.
        announce_child(folderTree.favouritesItem);
        SendMessageW(folderTree.tree, TVM_EXPAND, TVE_EXPAND, (LPARAM)folderTree.favouritesItem);
    }
}

// The node must be out of the list, and no tree item may refer to it any more.
static void free_favourite_node(FavouriteNode* node) {
    free_wide_string(&node->node.text);
    heap_free(node);
}

// The shown favourite that is this folder by the shell's comparison (another
// spelling, case or short name of the same folder), or null.
static HTREEITEM shown_favourite_of(const wchar_t* path) {
    LPITEMIDLIST pidl = nullptr;
    if (FAILED(SHParseDisplayName(path, nullptr, &pidl, 0, nullptr)) || !pidl) return nullptr;
    HTREEITEM found = nullptr;
    for (HTREEITEM c = tree_next(folderTree.favouritesItem, TVGN_CHILD); c && !found; c = tree_next(c, TVGN_NEXT)) {
        const TreeItemData* data = item_data(c);
        if (data && data->pidl && same_item(data->pidl, pidl)) found = c;
    }
    ILFree(pidl);
    return found;
}

void add_favourite(const wchar_t* path) {
    if (!folderTree.favouritesItem || !path || !path[0]) return;
    // Expanded first so that the favourites are in the tree, where shown_favourite_of looks for
    // them.
    SendMessageW(folderTree.tree, TVM_EXPAND, TVE_EXPAND, (LPARAM)folderTree.favouritesItem);
    // A folder that is a favourite already is selected, not added twice.
    if (HTREEITEM existing = shown_favourite_of(path)) {
        SendMessageW(folderTree.tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)existing);
        SendMessageW(folderTree.tree, TVM_ENSUREVISIBLE, 0, (LPARAM)existing);
        return;
    }
    StringNode** link = folderTree.favourites;
    for (; *link; link = &(*link)->next)
        if (equals_ascii_nocase(text_of(&(*link)->text), path)) return;
    FavouriteNode* node = (FavouriteNode*)heap_alloc(sizeof(FavouriteNode));
    if (!node) return;
    append_text(&node->node.text, path);
    if (!node->node.text.data) {
        heap_free(node);
        return;
    }
    *link = &node->node;
    if (tree_next(folderTree.favouritesItem, TVGN_CHILD)) {
        // The path came from an item of the tree, yet it may fail to resolve. The node is then
        // unhooked from the end of the list, which is still where link points, and freed.
        if (insert_favourite(node)) {
            sort_favourites();
        } else {
            *link = nullptr;
            free_favourite_node(node);
        }
    } else {
        // The node is in the list by now, so the expansion inserts it along with the others.
        announce_child(folderTree.favouritesItem);
        SendMessageW(folderTree.tree, TVM_EXPAND, TVE_EXPAND, (LPARAM)folderTree.favouritesItem);
    }
}

void refresh_favourites_root_text() {
    // Also called while the window is being created, before the tree has its roots.
    if (!folderTree.favouritesItem) return;
    wchar_t title[TEXT_BUFFER];
    load_text_buffer(TEXT_FAVOURITES, title);
    TVITEMW item = {};
    item.mask = TVIF_TEXT;
    item.hItem = folderTree.favouritesItem;
    item.pszText = title;
    SendMessageW(folderTree.tree, TVM_SETITEMW, 0, (LPARAM)&item);
}

void on_item_info_tip(NMTVGETINFOTIPW* tip) {
    const TreeItemData* data = item_data(tip->hItem);
    // Only favourites get a tip: their stored path, since the tree shows just a name. lstrcpynW
    // cuts a longer path and ends it with a zero, for which the buffer needs room.
    if (!data || data->kind != TREE_FAVOURITE || !data->favourite || !tip->pszText || tip->cchTextMax <= 0) return;
    lstrcpynW(tip->pszText, text_of(&data->favourite->node.text), tip->cchTextMax);
}

void remove_favourite(HTREEITEM item) {
    TreeItemData* data = item_data(item);
    if (!data || data->kind != TREE_FAVOURITE || !data->favourite) return;
    // Kept aside because delete_tree_item frees the record that data points to.
    FavouriteNode* node = data->favourite;
    // Walking the links instead of the nodes lets the first favourite be taken out like any other.
    for (StringNode** link = folderTree.favourites; *link; link = &(*link)->next) {
        if (*link != &node->node) continue;
        *link = node->node.next;
        break;
    }
    // The item goes before the node, as its record holds a pointer to the node until then.
    delete_tree_item(item);
    free_favourite_node(node);
}

void toggle_expand_at_start(HTREEITEM item) {
    TreeItemData* data = item_data(item);
    if (!data) return;
    // Only the setting changes; the tree is left as it is, and the flag is read when the tree is
    // next built.
    switch (data->kind) {
        case TREE_DESKTOP_ROOT: treeExpandDesktop = !treeExpandDesktop; break;
        case TREE_FAVOURITES_ROOT: treeExpandFavourites = !treeExpandFavourites; break;
        case TREE_FAVOURITE:
            if (data->favourite) data->favourite->expandAtStart = !data->favourite->expandAtStart;
            break;
        case TREE_SHELL_ITEM: break;
    }
}

// The stored favourites become FavouriteNodes, which carry the run's flag.
static void adopt_favourites() {
    StringNode* stored = favouriteFolders;
    StringNode* adopted = nullptr;
    // Points at the link to be filled next, so the nodes are appended and the order of the
    // favourites is kept.
    StringNode** tail = &adopted;
    for (StringNode* n = stored; n; n = n->next) {
        FavouriteNode* node = (FavouriteNode*)heap_alloc(sizeof(FavouriteNode));
        if (!node) break;
        assign_copy(&node->node.text, &n->text);
        *tail = &node->node;
        tail = &node->node.next;
    }
    free_string_list(stored);
    favouriteFolders = adopted;
    // The address of the setting itself, so adding and removing through it change favouriteFolders
    // directly, also when the first node changes.
    folderTree.favourites = &favouriteFolders;
}

// ---------------------------------------------------------------- expanding

// False when the expansion is to stop for now: the children are being read.
static bool expand_item(HTREEITEM item, TreeItemData* data) {
    if (data->kind == TREE_FAVOURITES_ROOT) {
        if (insert_favourites()) {
            sort_favourites();
        } else {
            mark_no_children(folderTree.tree, item);
        }
        return true;
    }
    if (data->kind != TREE_DESKTOP_ROOT && data->content == CONTENT_FOLDER) {
        wchar_t path[MAX_PATH] = {};
        // A folder that has gone from the disk is treated as empty and loses its expand button.
        // Virtual folders and the Desktop are not tested this way.
        if (!SHGetPathFromIDListW(data->pidl, path) || !path[0] || !path_exists(path)) {
            mark_no_children(folderTree.tree, item);
            return true;
        }
    }
    IShellFolder* folder = bind_item_folder(data);
    IEnumIDList* children = nullptr;
    // A folder without subfolders may answer S_FALSE with no enumerator, which counts as having no
    // children, like a failure.
    if (!folder || folder->EnumObjects(folderTree.tree, SHCONTF_FOLDERS | folderTree.enumFlags, &children) != S_OK ||
        !children) {
        if (folder) folder->Release();
        mark_no_children(folderTree.tree, item);
        return true;
    }
    // Both interfaces are handed over here, so this function doesn't release them.
    return start_expansion(item, data, folder, children);
}

bool on_item_expanding(const NMTREEVIEWW* change) {
    // Only a plain expansion goes on. The mask drops additional flags, and a collapse or toggle is
    // let through untouched.
    if ((change->action & (TVE_EXPAND | TVE_COLLAPSE | TVE_TOGGLE)) != TVE_EXPAND) return false;
    // The children are in the tree already, so it can expand without reading the folder again.
    if (change->itemNew.state & TVIS_EXPANDEDONCE) return false;
    TreeItemData* data = (TreeItemData*)change->itemNew.lParam;
    if (!data) return false;
    switch (expansion_state(data->serial)) {
        case EXPANSION_READING: return true;  // it expands once its first children are in
        case EXPANSION_INSERTING: return false;
        case EXPANSION_NONE: break;
    }
    // The tree takes true as a refusal, the opposite of expand_item's result, hence the negation.
    return !expand_item(change->itemNew.hItem, data);
}

// ---------------------------------------------------------------- building

static void register_change_notifications(HWND notifyWindow) {
    // TRUE makes the registration cover everything below the Desktop, not just its direct
    // children.
    SHChangeNotifyEntry entry = {folderTree.desktopPidl, TRUE};
    const LONG events = SHCNE_RENAMEITEM | SHCNE_CREATE | SHCNE_DELETE | SHCNE_MKDIR | SHCNE_RMDIR |
                        SHCNE_DRIVEREMOVED | SHCNE_DRIVEADD | SHCNE_UPDATEDIR | SHCNE_RENAMEFOLDER;
    folderTree.notifyId = SHChangeNotifyRegister(notifyWindow, SHCNRF_ShellLevel | SHCNRF_NewDelivery, events,
                                                 MSG_SHELL_CHANGE, 1, &entry);
}

// The system's icon of a folder as such, without reading any.
static int plain_folder_icon(UINT open) {
    SHFILEINFOW file = {};
    // With SHGFI_USEFILEATTRIBUTES the name is never looked up, so no such folder has to exist;
    // the directory attribute decides the icon.
    SHGetFileInfoW(L"folder", FILE_ATTRIBUTE_DIRECTORY, &file, sizeof file,
                   SHGFI_USEFILEATTRIBUTES | SHGFI_SYSICONINDEX | SHGFI_SMALLICON | open);
    return file.iIcon;
}

// Needs the tree control to exist and notifyWindow to be its parent, as the expansions below fill
// the tree through the notifications sent there.
void build_folder_tree(HWND tree, HWND notifyWindow) {
    folderTree.tree = tree;
    // Comes before any expansion, because expanding the Favourites root reads
    // folderTree.favourites.
    adopt_favourites();
    folderTree.enumFlags = treeHideHidden == 0 ? SHCONTF_INCLUDEHIDDEN : 0;
    if (folderTree.readyEvent) {
        // Checks go to the worker's window, so it must exist first.
        WaitForSingleObject(folderTree.readyEvent, 5000);
        CloseHandle(folderTree.readyEvent);
        folderTree.readyEvent = nullptr;
    }
    // Without the Desktop folder bind_item_folder returns null, so items just turn out to have no
    // children.
    if (FAILED(SHGetDesktopFolder(&folderTree.desktop))) folderTree.desktop = nullptr;
    SetWindowSubclass(tree, tree_subclass, 0, 0);

    SHFILEINFOW file = {};
    if (SUCCEEDED(SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, &folderTree.desktopPidl))) {
        HIMAGELIST icons =
            (HIMAGELIST)SHGetFileInfoW((LPCWSTR)folderTree.desktopPidl, 0, &file, sizeof file,
                                       SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_DISPLAYNAME);
        // This is the system's own image list, which is why icon indexes from the shell can be
        // used as they are and why nothing here destroys it.
        if (icons) SendMessageW(tree, TVM_SETIMAGELIST, TVSIL_NORMAL, (LPARAM)icons);
        folderTree.folderIcon = plain_folder_icon(0);
        folderTree.openFolderIcon = plain_folder_icon(SHGFI_OPENICON);
        // The record shares its list with folderTree.desktopPidl instead of owning a copy;
        // on_item_deleted clears both.
        folderTree.desktopRoot = TreeItemData{TREE_DESKTOP_ROOT, CONTENT_FOLDER, 0, folderTree.desktopPidl, nullptr};
        folderTree.desktopItem = insert_item(TVI_ROOT, TVI_LAST, file.szDisplayName, &folderTree.desktopRoot, true, 0,
                                             file.iIcon, file.iIcon);
        if (folderTree.desktopItem && treeExpandDesktop)
            SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, (LPARAM)folderTree.desktopItem);
    }

    int favouritesIcon = 0;
    LPITEMIDLIST favourites = nullptr;
    // This folder only lends its icon to the root, and its list is freed right after. The
    // favourites themselves come from the settings.
    if (SUCCEEDED(SHGetSpecialFolderLocation(nullptr, CSIDL_FAVORITES, &favourites))) {
        SHFILEINFOW favouritesFile = {};
        SHGetFileInfoW((LPCWSTR)favourites, 0, &favouritesFile, sizeof favouritesFile,
                       SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
        favouritesIcon = favouritesFile.iIcon;
        ILFree(favourites);
    }
    wchar_t title[TEXT_BUFFER];
    load_text_buffer(TEXT_FAVOURITES, title);
    folderTree.favouritesRoot = TreeItemData{TREE_FAVOURITES_ROOT, CONTENT_VIRTUAL, 0, nullptr, nullptr};
    folderTree.favouritesItem =
        insert_item(TVI_ROOT, TVI_LAST, title, &folderTree.favouritesRoot, true, 0, favouritesIcon, favouritesIcon);
    if (folderTree.favouritesItem && treeExpandFavourites) {
        SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, (LPARAM)folderTree.favouritesItem);
        // The favourites were inserted while the root expanded, so their own flags can be followed
        // now.
        for (HTREEITEM c = tree_next(folderTree.favouritesItem, TVGN_CHILD); c; c = tree_next(c, TVGN_NEXT)) {
            const TreeItemData* data = item_data(c);
            if (data && data->favourite && data->favourite->expandAtStart)
                SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, (LPARAM)c);
        }
    }
    // Comes last, once the roots are in place for the changes to be applied to.
    if (folderTree.desktopPidl) register_change_notifications(notifyWindow);
}

void release_folder_tree() {
    // Unfinished expansions and waiting answers are dropped before the items they are meant for.
    drop_expansions();
    drop_check_answers();
    if (folderTree.notifyId) SHChangeNotifyDeregister(folderTree.notifyId);
    folderTree.notifyId = 0;
    if (folderTree.tree && IsWindow(folderTree.tree)) {
        // Deleting the root deletes every item, and on_item_deleted frees the records. That needs
        // the live table and the window procedure still working, so it precedes the clearing
        // below.
        SendMessageW(folderTree.tree, TVM_DELETEITEM, 0, (LPARAM)TVI_ROOT);
        RemoveWindowSubclass(folderTree.tree, tree_subclass, 0);
    }
    folderTree.tree = nullptr;
    // Normally cleared already by the Desktop item's deletion; it is still set when that item was
    // never inserted.
    if (folderTree.desktopPidl) ILFree(folderTree.desktopPidl);
    folderTree.desktopPidl = nullptr;
    folderTree.desktopItem = folderTree.favouritesItem = nullptr;
    if (folderTree.desktop) folderTree.desktop->Release();
    folderTree.desktop = nullptr;
    // Last, because each deletion above looks up its serial in this table.
    live_clear();
}
