// Editing an image list's entries: removing, moving, sorting, shuffling and
// emptying, with what each does to the current entry (currentIndex) and
// listsEdited. The list box that shows the list, its previewed entry and its
// scroll range follow in the user interface.
#pragma once
#include <stdint.h>
#include "base/image_lists.h"

// Removes the entries at the ascending indices. Taken from the highest: the
// current entry's removal makes currentIndex -1, each removal before it moves
// it down by one, so it stays on its image. A current index left past the end
// becomes -1 and raises listsEdited.
void remove_entries(ImageList* list, const int32_t* selected, uint32_t n);

// Moves the entries at the ascending indices one place up (down), the indices
// following them; nothing moves when one of them is the first (last) entry.
// False then. currentIndex stays as it is.
bool move_entries_up(ImageList* list, int32_t* selected, uint32_t n);
bool move_entries_down(ImageList* list, int32_t* selected, uint32_t n);

// Natural order of the full paths (StrCmpLogicalW), or a random order from
// the system's cryptographic source. Either way the current entry is
// forgotten and listsEdited is raised, whatever the number of entries.
void sort_entries(ImageList* list);
void shuffle_entries(ImageList* list);

// Frees every entry; no current entry, listsEdited raised.
void clear_entries(ImageList* list);
