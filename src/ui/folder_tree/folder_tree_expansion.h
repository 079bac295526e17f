// The folder tree's expansions: an item's folders read and inserted in
// slices, so a large folder never stalls the window.
#pragma once
#include "ui/folder_tree/folder_tree.h"

// Reads and inserts the item's folders in slices, the first at once; false
// when it stopped the expansion, which goes on once the first children are in.
bool start_expansion(HTREEITEM item, const TreeItemData* data, IShellFolder* folder, IEnumIDList* children);
enum ExpansionState { EXPANSION_NONE, EXPANSION_READING, EXPANSION_INSERTING };
ExpansionState expansion_state(uint32_t serial);
// MSG_CONTINUE_EXPANSION.
void continue_expansions();
// Finishes every expansion in progress at once: the walks over the tree need
// every expanded item complete.
void finish_expansions();
void drop_expansions();
