// The tree's side of the worker: checks and icon requests posted to it, and
// its answers applied in slices, each only to an item still alive and only
// while its check's generation has not been cancelled.
#include "ui/folder_tree/folder_tree_answers.h"
#include "base/heap.h"
#include "ui/common/controls.h"
#include "ui/folder_tree/folder_tree.h"
#include "ui/folder_tree/folder_tree_expansion.h"
#include "ui/folder_tree/folder_tree_worker.h"

void post_children_check(const TreeItemData* data, bool recheck) {
    HWND worker = folderTree.workerWindow;
    if (!worker) return;
    ChildrenCheck* check = (ChildrenCheck*)heap_alloc(sizeof(ChildrenCheck));
    if (!check) return;
    check->kind = data->kind;
    check->content = data->content;
    check->recheck = recheck;
    check->hasFavourites = folderTree.favourites && *folderTree.favourites;
    check->generation = folderTree.cancelChecks;
    check->pidl = data->pidl ? ILClone(data->pidl) : nullptr;
    if ((data->pidl && !check->pidl) || !PostMessageW(worker, MSG_CHECK_CHILDREN, data->serial, (LPARAM)check)) {
        free_children_check(check);
        return;
    }
    InterlockedIncrement(&folderTree.checksPosted);
}

bool post_icon_request(const TreeItemData* data) {
    HWND worker = folderTree.workerWindow;
    LPITEMIDLIST pidl = worker ? ILClone(data->pidl) : nullptr;
    if (!pidl) return false;
    if (PostMessageW(worker, MSG_FIND_ICONS, data->serial, (LPARAM)pidl)) return true;
    ILFree(pidl);
    return false;
}

void cancel_children_checks() {
    InterlockedIncrement(&folderTree.cancelChecks);
    if (folderTree.workerWindow) PostMessageW(folderTree.workerWindow, MSG_CANCEL_CHECKS, 0, 0);
}

static void apply_answer(DrawingHold* hold, const CheckAnswer& answer) {
    if (check_cancelled(answer.generation)) {
        InterlockedIncrement(&folderTree.checksDropped);
        return;
    }
    InterlockedIncrement(&folderTree.checksRun);
    HTREEITEM item = live_item(answer.serial);
    if (!item) {
        InterlockedIncrement(&folderTree.updatesForDeletedItems);
        return;
    }
    InterlockedIncrement(&folderTree.updatesApplied);
    if (answer.update == UPDATE_ANNOUNCE_CHILD) {
        announce_child(item);
    } else {
        mark_no_children(folderTree.tree, item);
    }
    redraw_item_row(hold, item);
}

void apply_check_answers(CheckBatch* batch) {
    if (batch) {
        // In arrival order: a later answer for the same item must win.
        if (folderTree.waitingLast) {
            folderTree.waitingLast->next = batch;
        } else {
            folderTree.waitingFirst = batch;
        }
        folderTree.waitingLast = batch;
    } else {
        folderTree.applyPosted = false;
    }
    if (!folderTree.waitingFirst) return;
    const SliceDeadline deadline = slice_deadline();
    DrawingHold hold = hold_tree_drawing(false);
    while (CheckBatch* waiting = folderTree.waitingFirst) {
        while (waiting->applied < waiting->count && !slice_over(deadline))
            apply_answer(&hold, waiting->answers[waiting->applied++]);
        if (waiting->applied < waiting->count) break;
        folderTree.waitingFirst = waiting->next;
        if (!folderTree.waitingFirst) folderTree.waitingLast = nullptr;
        heap_free(waiting);
    }
    release_tree_drawing(&hold);
    if (folderTree.waitingFirst && !folderTree.applyPosted)
        folderTree.applyPosted = PostMessageW(folderTree.tree, MSG_APPLY_CHECKS, 0, 0) != FALSE;
}

void drop_check_answers() {
    while (CheckBatch* waiting = folderTree.waitingFirst) {
        folderTree.waitingFirst = waiting->next;
        InterlockedExchangeAdd(&folderTree.checksDropped, (LONG)(waiting->count - waiting->applied));
        heap_free(waiting);
    }
    folderTree.waitingLast = nullptr;
    folderTree.applyPosted = false;
}

LRESULT CALLBACK tree_subclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR) {
    switch (message) {
        case MSG_APPLY_CHECKS: apply_check_answers((CheckBatch*)lParam); return 0;
        case MSG_CONTINUE_EXPANSION: continue_expansions(); return 0;
        case MSG_APPLY_ICONS: apply_item_icons((uint32_t)wParam, lParam); return 0;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}
