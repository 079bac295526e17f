// How wide list entries are drawn: the text width in the UI font, which the
// list boxes' horizontal scroll range follows (widestText).
#pragma once
#include <windows.h>
#include <stdint.h>
#include "base/image_lists.h"

// A device context with the UI font selected, for measuring many texts. Each
// thread measures with one of its own.
struct EntryMeasure {
    HDC dc;
    HGDIOBJ oldFont;
};

void begin_measuring(EntryMeasure* measure);
int32_t text_width(EntryMeasure* measure, const wchar_t* text, uint32_t n);
void end_measuring(EntryMeasure* measure);

// widestText widened to the entries from first on (those just added).
void widen_to_entries(ImageList* list, int32_t first);
// widestText measured anew over all entries (after entries were removed).
void measure_all_entries(ImageList* list);
