// How wide list entries are drawn: the text width in the UI font, which the
// list boxes' horizontal scroll range follows.
#pragma once
#include <stdint.h>
#include "base/image_lists.h"

// The widest text of the list's entries from first on, in pixels of the UI
// font; 0 when there are none. Characters below U+0300 are summed from a
// table of their advance widths (which is what the system's measure gives for
// them, and much faster to have for thousands of paths); other text is
// measured by the system.
int32_t widest_entry(const ImageList* list, int32_t first);
