// Choosing the next image for every monitor and recording the change in the
// settings store.
#pragma once
#include <stdint.h>
#include "base/settings.h"
#include "wallpaper/apply_wallpaper.h"

struct SettingsReader;

// A list number from the store may be anything: outside 0..7 it means list 0.
inline int valid_list_number(int list) { return list >= 0 && list < LIST_COUNT ? list : 0; }

// False only when the store records a change made today (slots 38-40).
bool is_new_day(const SettingsReader* reader);

// The "/s" change: counts are the eight stored list counts, step the stored
// number of images the last change consumed (below 1: none, as 1). Entries
// that are missing or cannot be shown are passed over, at most once round a
// list; what became of the change is returned (no message is shown).
ChangeOutcome run_scheduled_change(const int32_t counts[LIST_COUNT], int32_t step);

// The entry of n that the random number r (any 32-bit value) picks: r scaled
// onto 0..n-1 and rounded, so the first and last entries get half a share.
int32_t random_entry_position(uint32_t r, int32_t n);

// Fills the monitor image paths from the stored entries of list currentList,
// monitor 0 with the entry at position; false when that entry is no file.
bool fill_monitor_paths_from_store(int32_t position, int32_t count);

// Fills monitor image paths 1.. from the in-memory list listNumber, starting
// after position.
void fill_monitor_paths_from_list(int32_t listNumber, int32_t position);

// The interactive change on the list the main window shows: picture (the
// previewed entry; without a preview, the entry at position) on monitor 0,
// the list's entries after position on the others; position becomes the
// list's current entry and the list the current list. A change that fails
// says so in an error box (30003 not composed, 30100 not saved, 30101 not
// recorded).
void apply_shown_list_entry(int32_t listNumber, int32_t position, const WideString* picture);

// Writes the change record (list, its position, images consumed, today) when
// result is not 0; true when the store took it.
bool record_change(int32_t result);
