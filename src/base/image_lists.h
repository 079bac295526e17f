// The eight image lists: ordered image paths with the position the last
// change used, kept in memory while the interactive program runs and stored
// in Dorvex.ini (slots listNames, listPositions, listCounts, listEntries).
#pragma once
#include <windows.h>
#include <stdint.h>
#include "base/path_limits.h"
#include "base/settings_store.h"
#include "base/settings_table.h"
#include "base/wide_string.h"

struct FilePresence;
struct SettingsReader;

enum {
    IMAGE_LIST_COUNT = LIST_COUNT,
    LIST_GROWTH = 128,  // pointers added to items at a time
};

struct ImageList {
    WideString** items;    // entries, private heap; each buffer's text on the process heap
    int32_t capacity;      // pointers allocated
    int32_t count;         // entries in use
    int32_t currentIndex;  // entry the last change used, -1 none
    WideString caption;    // tab text
    WideString emptyText;  // stands for an index outside 0..count-1
    bool keepStored;       // came up empty from stored entries it could not use: a save keeps them
};

extern ImageList imageLists[IMAGE_LIST_COUNT];

// Appends a copy of path unless it is empty or already listed (same length,
// equal ignoring ASCII case). False when nothing was added.
bool add_entry(ImageList* list, const WideString* path);
// Appends a copy of n characters without looking for duplicates, for callers
// that know the path is new. False when it could not be added.
bool append_path(ImageList* list, const wchar_t* text, uint32_t n);
// Room in items for this many more entries at once (still a multiple of
// LIST_GROWTH). False when it cannot be had; items is then as it was.
bool reserve_entries(ImageList* list, uint32_t more);

// Storage for many entries added together, such as a folder's thousands of
// files: their records and texts in one allocation instead of two each.
// Such an entry is freed like any other (free_entry); the block goes with
// the last of its entries once it is closed. Entries are never grown in place.
struct EntryBlock;
// Room for this many entries of this many characters in all; null when it
// cannot be had (append_to_block then allocates each entry on its own).
EntryBlock* open_entry_block(uint32_t entries, uint64_t characters);
// append_path, the copy kept in the block while it has room.
bool append_to_block(ImageList* list, EntryBlock* block, const wchar_t* text, uint32_t n);
void close_entry_block(EntryBlock* block);
// Frees an entry taken out of its list.
void free_entry(WideString* entry);
void free_list(ImageList* list);
// Fills all eight lists from the store at the interactive start: entries whose
// file no longer exists are dropped and positions follow their images.
void load_lists(SettingsReader* reader);
// Fills list i as load_lists does, with the folder listings of presence
// (shared by the lists read in one go).
void load_list(SettingsReader* reader, uint32_t i, FilePresence* presence);
// A list's stored entries (slot listEntries + i), taken one at a time: each
// up to its 0x0000 and within the blob, at most the stored count of them,
// however long the blob is. An entry longer than LONGEST_PATH comes back
// empty, as an entry no file can match.
struct StoredList {
    wchar_t* text;  // the blob copied out aligned, with a 0 after its last string; private heap
    ListWalk walk;
    uint32_t left;  // entries still to take
    bool stored;    // the slot holds a readable blob of entries (one a save carries over)
};
void open_stored_list(StoredList* list, SettingsReader* reader, uint32_t i, int32_t count);
// False after the last entry; start and length in characters of text.
bool next_stored_entry(StoredList* list, uint32_t* start, uint32_t* length);
void close_stored_list(StoredList* list);
// The entries of a list in the stored form: each path followed by one 0x0000.
// Returns the buffer (private heap) and its length in bytes, or null.
uint8_t* stored_entries_of(const ImageList* list, uint32_t* length);
