// The eight image lists: appending, freeing and filling them from the store.
#include "base/image_lists.h"
#include "base/file_presence.h"
#include "base/heap.h"
#include "base/settings.h"
#include "base/settings_store.h"
#include <string.h>

ImageList imageLists[IMAGE_LIST_COUNT];

// Items grow in steps of 128 pointers: one step for one more entry, as many
// as a folder of new entries needs at once.
static bool make_room_for(ImageList* list, uint32_t more) {
    if (list->items && (uint32_t)(list->capacity - list->count) >= more) return true;
    uint64_t wanted = ((uint64_t)list->count + more + LIST_GROWTH - 1) / LIST_GROWTH * LIST_GROWTH;
    if (wanted < (uint64_t)list->capacity + LIST_GROWTH) wanted = (uint64_t)list->capacity + LIST_GROWTH;
    if (wanted > INT32_MAX || wanted * sizeof(WideString*) > SIZE_MAX) return false;
    WideString** grown = (WideString**)heap_realloc(list->items, sizeof(WideString*) * (size_t)wanted);
    if (!grown) return false;
    list->items = grown;
    list->capacity = (int32_t)wanted;
    return true;
}

static bool make_room(ImageList* list) { return make_room_for(list, 1); }

bool reserve_entries(ImageList* list, uint32_t more) { return make_room_for(list, more); }

// Every entry is such a record; its text is on the process heap, or in the
// record's block, which then owns it (capacity 0).
struct EntryRecord {
    WideString text;
    EntryBlock* block;
};

struct EntryBlock {
    uint32_t live;  // entries stored in it and not yet freed
    bool open;      // more may still be stored
    uint32_t recordsLeft;
    uint64_t charactersLeft;  // terminators included
    EntryRecord* nextRecord;
    wchar_t* nextText;
};

EntryBlock* open_entry_block(uint32_t entries, uint64_t characters) {
    uint64_t units = characters + entries;  // each text and its terminator
    uint64_t bytes = sizeof(EntryBlock) + (uint64_t)entries * sizeof(EntryRecord) + units * sizeof(wchar_t);
    if (entries == 0 || bytes > SIZE_MAX / 2) return nullptr;
    EntryBlock* block = (EntryBlock*)heap_alloc((size_t)bytes);
    if (!block) return nullptr;
    block->open = true;
    block->recordsLeft = entries;
    block->charactersLeft = units;
    block->nextRecord = (EntryRecord*)(block + 1);
    block->nextText = (wchar_t*)(block->nextRecord + entries);
    return block;
}

static void free_block_if_unused(EntryBlock* block) {
    if (block->live == 0 && !block->open) heap_free(block);
}

void close_entry_block(EntryBlock* block) {
    if (!block) return;
    block->open = false;
    free_block_if_unused(block);
}

bool append_to_block(ImageList* list, EntryBlock* block, const wchar_t* text, uint32_t n) {
    if (!block || !block->open || block->recordsLeft == 0 || block->charactersLeft < (uint64_t)n + 1)
        return append_path(list, text, n);
    if (!make_room(list)) return false;
    EntryRecord* record = block->nextRecord++;
    block->recordsLeft--;
    memcpy(block->nextText, text, (size_t)n * sizeof(wchar_t));  // the zero fill ends it
    record->text = WideString{block->nextText, 0, n};
    record->block = block;
    block->nextText += n + 1;
    block->charactersLeft -= n + 1;
    block->live++;
    list->items[list->count++] = &record->text;
    return true;
}

void free_entry(WideString* entry) {
    EntryRecord* record = (EntryRecord*)entry;
    if (EntryBlock* block = record->block) {
        block->live--;
        free_block_if_unused(block);
        return;
    }
    free_wide_string(&record->text);
    heap_free(record);
}

bool append_path(ImageList* list, const wchar_t* text, uint32_t n) {
    if (!make_room(list)) return false;
    EntryRecord* record = (EntryRecord*)heap_alloc(sizeof(EntryRecord));
    if (!record) return false;
    append(&record->text, text, n);
    if (!record->text.data) {
        heap_free(record);
        return false;
    }
    list->items[list->count++] = &record->text;
    return true;
}

bool add_entry(ImageList* list, const WideString* path) {
    if (path->length == 0) return false;
    if (!make_room(list)) return false;
    for (int32_t i = 0; i < list->count; i++)
        if (same_text_nocase(list->items[i], path)) return false;
    return append_path(list, path->data, path->length);
}

void free_list(ImageList* list) {
    for (int32_t i = 0; i < list->count; i++) free_entry(list->items[i]);
    heap_free(list->items);
    list->items = nullptr;
    list->count = 0;
    list->capacity = 0;
}

uint8_t* stored_entries_of(const ImageList* list, uint32_t* length) {
    *length = 0;
    uint64_t characters = 0;
    for (int32_t i = 0; i < list->count; i++) characters += list->items[i]->length + 1u;
    if (characters == 0 || 2 * characters > UINT32_MAX) return nullptr;
    uint8_t* bytes = (uint8_t*)heap_alloc((size_t)(2 * characters));
    if (!bytes) return nullptr;
    wchar_t* out = (wchar_t*)bytes;
    for (int32_t i = 0; i < list->count; i++) {
        memcpy(out, list->items[i]->data, 2u * list->items[i]->length);
        out += list->items[i]->length + 1;  // the heap's zero fill is the terminator
    }
    *length = (uint32_t)(2 * characters);
    return bytes;
}

void open_stored_list(StoredList* list, SettingsReader* reader, uint32_t i, int32_t count) {
    *list = StoredList{};
    uint32_t length = 0;
    const uint8_t* blob = reader ? store_blob(&reader->store, slot::listEntries + i, &length) : nullptr;
    list->stored = blob && length > 0;
    if (!list->stored || count <= 0) return;
    // Copied out so that every string is aligned and the last one terminated.
    list->text = (wchar_t*)heap_alloc((size_t)length + 2);
    if (!list->text) return;
    memcpy(list->text, blob, length);
    list->walk = walk_list((const uint8_t*)list->text, length);
    list->left = (uint32_t)count;
}

bool next_stored_entry(StoredList* list, uint32_t* start, uint32_t* length) {
    if (list->left == 0 || !next_list_string(&list->walk, start, length)) return false;
    list->left--;
    if (*length > LONGEST_PATH) {
        list->text[*start] = 0;
        *length = 0;
    }
    return true;
}

void close_stored_list(StoredList* list) {
    heap_free(list->text);
    *list = StoredList{};
}

// Reads list i's stored paths and keeps those whose file still exists; a path
// dropped before the current entry moves the current index down so that it
// stays on the same image. A list whose stored entries could not be used at
// all (none of them even looked for) is kept as stored by the next save.
static void fill_from_store(ImageList* list, SettingsReader* reader, uint32_t i, FilePresence* presence) {
    StoredList stored;
    open_stored_list(&stored, reader, i, read_int_slot(reader, slot::listCounts + i, 0));
    const int32_t storedCurrent = list->currentIndex;
    bool lookedFor = false;
    uint32_t start, n;
    for (int32_t k = 0; next_stored_entry(&stored, &start, &n); k++) {
        lookedFor = lookedFor || n > 0;
        bool kept =
            n > 0 && file_present(presence, stored.text + start, n) && append_path(list, stored.text + start, n);
        if (!kept && k < storedCurrent) list->currentIndex--;
    }
    list->keepStored = stored.stored && !lookedFor;
    close_stored_list(&stored);
}

void load_list(SettingsReader* reader, uint32_t i, FilePresence* presence) {
    ImageList* list = &imageLists[i];
    free_list(list);
    fill_from_store(list, reader, i, presence);
    if (list->currentIndex >= 0 && list->currentIndex >= list->count) list->currentIndex = 0;
}

void load_lists(SettingsReader* reader) {
    // Most entries share a few folders: those are listed once.
    FilePresence* presence = open_file_presence();
    for (uint32_t i = 0; i < IMAGE_LIST_COUNT; i++) load_list(reader, i, presence);
    close_file_presence(presence);
}
