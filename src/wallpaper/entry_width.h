// How wide list entries are drawn: the text width in the UI font, which the
// list boxes' horizontal scroll range follows (widestText).
#pragma once
#include <windows.h>
#include <stdint.h>
#include "base/image_lists.h"

// A memory device context with the UI font and the advance widths of the
// characters below U+0300. A text of those characters is as wide as the sum
// of their widths, which is what GetTextExtentPoint32W gives, and much faster
// to have for thousands of paths; other text is measured by the system.
struct EntryMeasure {
    HDC dc;
    HGDIOBJ oldFont;
    int widths[0x300];  // -1: ask the system
};

void begin_measuring(EntryMeasure* measure);
int32_t text_width(const EntryMeasure* measure, const wchar_t* text, uint32_t n);
// The width from the table alone, so that the widths of two texts add up to
// that of the two together; -1 for a text the system has to measure.
int32_t table_width(const EntryMeasure* measure, const wchar_t* text, uint32_t n);
void end_measuring(EntryMeasure* measure);

// widestText widened to the entries from first on (those just added).
void widen_to_entries(ImageList* list, int32_t first);
// widestText measured anew over all entries (after entries were removed).
void measure_all_entries(ImageList* list);
