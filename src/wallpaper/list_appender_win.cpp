#include "wallpaper/list_appender.h"
#include "base/heap.h"

static wchar_t ascii_lower(wchar_t c) { return c >= L'A' && c <= L'Z' ? (wchar_t)(c + 32) : c; }

// FNV-1a over the text with ASCII letters folded, as the comparison folds them.
uint32_t path_hash(uint32_t start, const wchar_t* text, uint32_t n) {
    uint32_t h = start;
    for (uint32_t i = 0; i < n; i++) h = (h ^ ascii_lower(text[i])) * 16777619u;
    return h;
}

static uint32_t hash_of(const wchar_t* text, uint32_t n) { return path_hash(PATH_HASH_START, text, n); }

// From the end: paths of one folder differ in their names.
static bool same_path(const WideString* entry, const wchar_t* text, uint32_t n) {
    if (entry->length != n) return false;
    for (uint32_t i = n; i-- > 0;)
        if (ascii_lower(entry->data[i]) != ascii_lower(text[i])) return false;
    return true;
}

// The slot that holds the path, or the empty slot where it would go.
static uint32_t slot_of(const ListAppender* a, const wchar_t* path, uint32_t n, uint32_t hash) {
    // Linear probing ends because size_index leaves at least half the slots empty.
    uint32_t i = hash & a->mask;
    while (a->slots[i] && !same_path(a->list->items[a->slots[i] - 1], path, n)) i = (i + 1) & a->mask;
    return i;
}

// A table at most half full for count entries; without one lookups walk the list.
static void size_index(ListAppender* a, uint64_t count) {
    // A power of two, so that hash & mask picks a slot: 31 entries need 64 slots, 32 need 66 and
    // so get 128.
    uint64_t wanted = 64;
    while (wanted < 2 * count + 2) wanted *= 2;
    if (a->slots && wanted <= (uint64_t)a->mask + 1) return;
    heap_free(a->slots);
    a->slots = wanted <= (1u << 30) ? (int32_t*)heap_alloc((size_t)wanted * sizeof(int32_t)) : nullptr;
    if (!a->slots) return;
    a->mask = (uint32_t)wanted - 1;
    // This loop probes slots nothing has written yet, so heap_alloc has to hand out zeroed memory.
    for (int32_t k = 0; k < a->list->count; k++) {
        const WideString* entry = a->list->items[k];
        a->slots[slot_of(a, entry->data, entry->length, hash_of(entry->data, entry->length))] = k + 1;
    }
}

void begin_appending(ListAppender* a, ImageList* list) {
    *a = ListAppender{list, nullptr, 0, nullptr};
    size_index(a, (uint64_t)list->count);
}

void expect_entries(ListAppender* a, uint32_t more, uint64_t characters) {
    size_index(a, (uint64_t)a->list->count + more);
    reserve_entries(a->list, more);
    close_entry_block(a->block);
    a->block = open_entry_block(more, characters);
}

bool is_listed_hashed(const ListAppender* a, const wchar_t* path, uint32_t n, uint32_t hash) {
    const ImageList* list = a->list;
    if (!a->slots) {
        for (int32_t k = 0; k < list->count; k++)
            if (same_path(list->items[k], path, n)) return true;
        return false;
    }
    return a->slots[slot_of(a, path, n, hash)] != 0;
}

bool is_listed(const ListAppender* a, const wchar_t* path, uint32_t n) {
    return is_listed_hashed(a, path, n, hash_of(path, n));
}

bool append_hashed_unless_listed(ListAppender* a, const wchar_t* path, uint32_t n, uint32_t hash) {
    if (n == 0) return false;
    size_index(a, (uint64_t)a->list->count + 1);
    if (!a->slots) return !is_listed_hashed(a, path, n, hash) && append_to_block(a->list, a->block, path, n);
    uint32_t slot = slot_of(a, path, n, hash);
    if (a->slots[slot] || !append_to_block(a->list, a->block, path, n)) return false;
    a->slots[slot] = a->list->count;
    return true;
}

bool append_unless_listed(ListAppender* a, const wchar_t* path, uint32_t n) {
    return append_hashed_unless_listed(a, path, n, hash_of(path, n));
}

void end_appending(ListAppender* a) {
    heap_free(a->slots);
    a->slots = nullptr;
    close_entry_block(a->block);
    a->block = nullptr;
}
