// The tree's side of the folder tree's worker: what is asked of it and how
// its answers reach the tree.
#pragma once
#include "ui/folder_tree/folder_tree.h"

// Posts a children check for the item to the worker.
void post_children_check(const TreeItemData* data, bool recheck);
// The tree view's subclass: applies the worker's answers (MSG_APPLY_CHECKS)
// and continues the expansions (MSG_CONTINUE_EXPANSION).
LRESULT CALLBACK tree_subclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR data);
// Asks the worker for the item's icons; false when it could not be asked.
bool post_icon_request(const TreeItemData* data);
// Every check queued so far is dropped without effect.
void cancel_children_checks();
// MSG_APPLY_CHECKS: batch joins those waiting (null: none new); as many are
// applied as one slice allows.
void apply_check_answers(CheckBatch* batch);
void drop_check_answers();
