#define _CRT_RAND_S  // rand_s, the runtime's cryptographic random numbers
#include <stdlib.h>
#include "wallpaper/list_edit.h"
#include <string.h>
#include "base/heap.h"
#include "base/settings.h"
#include "wallpaper/logical_sort.h"

void remove_entries(ImageList* list, const int32_t* selected, uint32_t n) {
    for (uint32_t k = n; k-- > 0;) {
        int32_t e = selected[k];
        if (e < 0 || e >= list->count) continue;
        if (e == list->currentIndex)
            list->currentIndex = -1;
        else if (e < list->currentIndex)
            list->currentIndex--;
        free_entry(list->items[e]);
        memmove(list->items + e, list->items + e + 1, (size_t)(list->count - e - 1) * sizeof *list->items);
        list->items[--list->count] = nullptr;
    }
    if (list->currentIndex >= list->count) {
        list->currentIndex = -1;
        listsEdited = true;
    }
}

static void swap_entries(ImageList* list, int32_t a, int32_t b) {
    WideString* kept = list->items[a];
    list->items[a] = list->items[b];
    list->items[b] = kept;
}

bool move_entries_up(ImageList* list, int32_t* selected, uint32_t n) {
    if (n == 0 || selected[0] <= 0) return false;
    // Ascending order keeps a selected block together: with A B C and {1, 2} selected, B passes A,
    // then C passes A, giving B C A and {0, 1}.
    for (uint32_t k = 0; k < n; k++) {
        if (selected[k] <= 0 || selected[k] >= list->count) continue;
        swap_entries(list, selected[k] - 1, selected[k]);
        selected[k]--;
    }
    return true;
}

bool move_entries_down(ImageList* list, int32_t* selected, uint32_t n) {
    if (n == 0 || selected[n - 1] >= list->count - 1) return false;
    // Descending, so that a selected neighbour below has already made way.
    for (uint32_t k = n; k-- > 0;) {
        if (selected[k] < 0 || selected[k] >= list->count - 1) continue;
        swap_entries(list, selected[k], selected[k] + 1);
        selected[k]++;
    }
    return true;
}

static void forget_current(ImageList* list) {
    list->currentIndex = -1;
    listsEdited = true;
}

static const wchar_t* entry_text(const void* item) { return text_of((const WideString*)item); }

void sort_entries(ImageList* list) {
    if (list->count > 1) sort_logical((const void**)list->items, (uint32_t)list->count, entry_text);
    forget_current(list);
}

void shuffle_entries(ImageList* list) {
    WideString** shuffled =
        list->count > 1 ? (WideString**)heap_alloc((size_t)list->capacity * sizeof *list->items) : nullptr;
    if (shuffled) {
        // Each place from the last down takes an entry drawn from those still
        // left, which fill the gap it leaves.
        WideString** old = list->items;
        for (int32_t i = list->count - 1; i >= 0; i--) {
            unsigned int v = 0;
            rand_s(&v);
            int32_t r = (int32_t)(v / 4294967295.0 * i + 0.5);
            shuffled[i] = old[r];
            old[r] = old[i];
        }
        heap_free(old);
        list->items = shuffled;
    }
    forget_current(list);
}

void clear_entries(ImageList* list) {
    free_list(list);
    forget_current(list);
}
