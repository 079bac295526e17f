// The folder tree's worker: a thread with a window of its own that answers
// children checks and finds icons.
#pragma once
#include "ui/folder_tree/folder_tree.h"

// Start-up, before any window: the worker thread and its window.
bool start_folder_tree();
// After the message loop: the queued checks dropped, the tree emptied, the
// worker closed (500 ms, then ended by force).
void stop_folder_tree();

// Frees a check and its identifier list.
void free_children_check(ChildrenCheck* check);
// Whether checks of this generation were cancelled since they were asked.
bool check_cancelled(LONG generation);
