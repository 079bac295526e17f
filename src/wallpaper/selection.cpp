#define _CRT_RAND_S
#include "wallpaper/selection.h"

#include <stdlib.h>
#include <shlwapi.h>

#include "base/error_box.h"
#include "base/heap.h"
#include "base/monitors.h"
#include "base/settings_store.h"
#include "render/dates.h"
#include "wallpaper/apply_wallpaper.h"
#include "base/image_lists.h"

// A stored list (NUL-terminated paths back to back) as the change code sees
// it, indexed once so that trying entry after entry does not walk the blob
// again each time.
struct StoredEntries {
    StoredList stored;
    uint32_t* starts;  // character offset of each entry in stored.text
    int32_t count;     // the entries there, at most the stored count
};

static const wchar_t emptyText[1] = {0};

static void free_stored_entries(StoredEntries* entries) {
    close_stored_list(&entries->stored);
    heap_free(entries->starts);
    *entries = StoredEntries{};
}

static void read_stored_entries(StoredEntries* entries, int list, int32_t count) {
    *entries = StoredEntries{};
    if (count <= 0) return;
    SettingsReader* reader = open_settings_reader();
    if (!reader) return;
    open_stored_list(&entries->stored, reader, (uint32_t)list, count);
    close_settings_reader(reader);
    // No more entries than the blob has strings: one per character and one more.
    uint32_t most = (uint32_t)(entries->stored.walk.units.size / 2 + 1);
    if ((uint32_t)count < most) most = (uint32_t)count;
    entries->starts = entries->stored.text ? (uint32_t*)heap_alloc((size_t)most * sizeof(uint32_t)) : nullptr;
    if (!entries->starts) {
        free_stored_entries(entries);
        return;
    }
    uint32_t start, length;
    while (next_stored_entry(&entries->stored, &start, &length)) entries->starts[entries->count++] = start;
}

typedef const wchar_t* (*EntryAt)(const void* source, int32_t position);

static const wchar_t* stored_entry_at(const void* source, int32_t position) {
    const StoredEntries* entries = (const StoredEntries*)source;
    if (position < 0 || position >= entries->count) return emptyText;
    return entries->stored.text + entries->starts[position];
}

static const wchar_t* list_entry_at(const void* source, int32_t position) {
    const ImageList* list = (const ImageList*)source;
    if (position < 0 || position >= list->count || !list->items[position]) return emptyText;
    return text_of(list->items[position]);
}

static bool file_exists(const wchar_t* path) { return path[0] && PathFileExistsW(path); }

// Where monitors 1.. of the change being made stand in their list, so that a
// monitor whose image cannot be read moves on from its own entry, at most
// once round the list.
static struct {
    const void* source;
    EntryAt entryAt;
    int32_t count;
    int32_t position[MAX_MONITORS];
    int32_t tries[MAX_MONITORS];
} further;

// Monitor k takes the next entry after its own that exists. keepLastTried: a
// monitor that finds no file keeps the last entry tried instead of its
// previous path.
static bool next_existing_entry(int k, bool keepLastTried) {
    while (further.tries[k] < further.count) {
        ++further.tries[k];
        int32_t p = further.position[k] + 1 >= further.count ? 0 : further.position[k] + 1;
        further.position[k] = p;
        const wchar_t* path = further.entryAt(further.source, p);
        bool exists = file_exists(path);
        if (exists || keepLastTried) assign(&monitorImagePaths[k], path);
        if (exists) return true;
    }
    return false;
}

// Monitors after k take the entries after it, each after the one before.
static void fill_monitors_after(int k, bool keepLastTried) {
    for (int j = k + 1; j < monitor_count && j < MAX_MONITORS; ++j) {
        further.position[j] = further.position[j - 1];
        further.tries[j] = 0;
        next_existing_entry(j, keepLastTried);
    }
}

// The composition's candidates for a later monitor k: the list's next
// entries; the monitors after it (not drawn yet) follow it.
static bool next_entry_for_monitor(int k) {
    if (k <= 0 || k >= MAX_MONITORS || !next_existing_entry(k, false)) return false;
    fill_monitors_after(k, false);
    return true;
}

// Monitors 1.. take the entries after position, skipping missing files, up
// to count tries each.
static void fill_further_monitors(const void* source, EntryAt entryAt, int32_t position, int32_t count,
                                  bool keepLastTried) {
    further.source = source;
    further.entryAt = entryAt;
    further.count = count;
    further.position[0] = position;
    fill_monitors_after(0, keepLastTried);
}

static bool fill_from_stored_entries(const StoredEntries* entries, int32_t position) {
    if (position < 0 || position >= entries->count) return false;
    const wchar_t* first = stored_entry_at(entries, position);
    // A missing first file fails the call before any monitor path is touched, so the caller can
    // try another position.
    if (!file_exists(first)) return false;
    assign(&monitorImagePaths[0], first);
    if (!sameImageAllMonitors) fill_further_monitors(entries, stored_entry_at, position, entries->count, true);
    return true;
}

bool fill_monitor_paths_from_store(int32_t position, int32_t count) {
    StoredEntries entries;
    read_stored_entries(&entries, valid_list_number(currentList), count);
    bool found = fill_from_stored_entries(&entries, position);
    free_stored_entries(&entries);
    return found;
}

void fill_monitor_paths_from_list(int32_t listNumber, int32_t position) {
    const ImageList* list = &imageLists[valid_list_number(listNumber)];
    fill_further_monitors(list, list_entry_at, position, list->count, false);
}

bool is_new_day(const SettingsReader* reader) {
    // today has to be filled in already. A stored month or day of 0 counts as a new day, since
    // real ones start at 1.
    return read_int_slot(reader, slot::lastChangeYear, 0) != today.wYear ||
           read_int_slot(reader, slot::lastChangeMonth, 0) != today.wMonth ||
           read_int_slot(reader, slot::lastChangeDay, 0) != today.wDay;
}

// n has to be at least 1. For n = 5, r = 0 gives 0, 1073741824 gives 1 and 4294967295 gives 4, so
// the result stays within 0..n - 1.
int32_t random_entry_position(uint32_t r, int32_t n) { return (int32_t)(r / 4294967295.0 * (n - 1) + 0.5); }

static int32_t random_position(int32_t n) {
    unsigned int r = 0;
    rand_s(&r);
    return random_entry_position(r, n);
}

ChangeOutcome run_scheduled_change(const int32_t counts[LIST_COUNT], int32_t step) {
    currentList = valid_list_number(currentList);
    bool keepList = fixedList || (startupOncePerDay && startupCalendarOnly);
    bool keepEntry = calendarEnabled && startupOncePerDay && startupCalendarOnly;
    // Every change consumes at least one image: a stored count below 1 is none.
    if (step < 1) step = 1;
    int passes = fixedList ? 1 : LIST_COUNT;
    for (int pass = 0; pass < passes; ++pass) {
        if (!keepList) currentList = (currentList + 1) % LIST_COUNT;
        int32_t n = counts[currentList];
        if (n <= 0) continue;
        StoredEntries entries;
        read_stored_entries(&entries, currentList, n);
        n = entries.count;
        ImageList* list = &imageLists[currentList];
        const int32_t before = list->currentIndex;
        int32_t p = before;
        // Entries that are missing or cannot be shown are passed over, at most
        // once round the list; the change records the entry it showed.
        ChangeOutcome outcome = CHANGE_NOT_SHOWN;
        for (int32_t tries = 0; tries < n && outcome == CHANGE_NOT_SHOWN; ++tries) {
            if (!keepEntry) {
                if (randomOrder) {
                    p = random_position(n);
                } else {
                    int64_t next = (int64_t)p + step;
                    p = next >= n ? 0 : (int32_t)next;
                }
            }
            step = 1;
            if (!fill_from_stored_entries(&entries, p)) continue;
            list->currentIndex = p;
            apply_wallpaper(sameImageAllMonitors, record_change, &outcome, next_entry_for_monitor);
            if (outcome == CHANGE_NOT_SHOWN && keepEntry) break;  // the image to redraw: no other stands in
        }
        free_stored_entries(&entries);
        if (outcome != CHANGE_DONE && outcome != CHANGE_NOT_RECORDED) list->currentIndex = before;
        // A list none of whose entries could be shown leaves the change to the
        // next list, as an empty one does: no list can hold the rotation up.
        if (outcome != CHANGE_NOT_SHOWN) return outcome;
    }
    return CHANGE_NOT_SHOWN;
}

bool record_change(int32_t result) {
    if (result == 0) return false;
    int list = valid_list_number(currentList);
    SettingsWriter writer = {};
    open_settings_writer(&writer);
    if (writer.ready) {
        if (!fixedList) write_int_slot(&writer, slot::currentList, list);
        write_int_slot(&writer, slot::listPositions + (uint32_t)list, imageLists[list].currentIndex);
        write_int_slot(&writer, slot::lastChangeImageCount, result);
        write_int_slot(&writer, slot::lastChangeYear, today.wYear);
        write_int_slot(&writer, slot::lastChangeMonth, today.wMonth);
        write_int_slot(&writer, slot::lastChangeDay, today.wDay);
    }
    close_settings_writer(&writer);
    return writer.saved;
}

void apply_shown_list_entry(int32_t listNumber, int32_t position, const WideString* picture) {
    listNumber = valid_list_number(listNumber);
    ImageList* list = &imageLists[listNumber];
    // An entry without a preview could not be read: the change then says so.
    const wchar_t* first = picture->length ? text_of(picture) : list_entry_at(list, position);
    if (!first[0]) return;
    list->currentIndex = position;
    currentList = listNumber;
    GetLocalTime(&today);
    assign(&monitorImagePaths[0], first);
    if (!sameImageAllMonitors) fill_monitor_paths_from_list(listNumber, list->currentIndex);
    ChangeOutcome outcome;
    apply_wallpaper(sameImageAllMonitors, record_change, &outcome, sameImageAllMonitors ? nullptr : next_entry_for_monitor);
    for (int k = 0; k < MAX_MONITORS; ++k) free_wide_string(&monitorImagePaths[k]);
    // The next calendar drawing rebuilds the day classes for the new date.
    clear_day_types();
    static const uint32_t messages[] = {0, 30003, 30100, 30101};
    if (outcome > CHANGE_DONE && outcome <= CHANGE_NOT_RECORDED) show_error_message(messages[outcome]);
}
