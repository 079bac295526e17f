/*
 * Turns the bytes of a list file into entries handed to a sink, one UTF-16 unit at a time.
 * feed_list_text pairs bytes into units, and take_unit either collects a unit or ends the entry at
 * a separator. The state between pieces lives in the splitter, so start_list_text comes first and
 * finish_list_text last, after which the buffer is gone.
 */
#include "wallpaper/list_file_text.h"
#include "base/heap.h"

bool starts_with_list_file_mark(const uint8_t* bytes, size_t size) {
    return size >= LIST_FILE_MARK_BYTES && bytes[0] == 0xFF && bytes[1] == 0xFE;
}

void start_list_text(ListTextSplitter* splitter, ListEntrySink sink, void* context) {
    *splitter = ListTextSplitter{};
    splitter->sink = sink;
    splitter->context = context;
}

static bool is_separator(uint16_t unit) { return unit == 0x0009 || unit == 0x000A || unit == 0x000D; }

static void end_entry(ListTextSplitter* s) {
    if (!s->skipping && s->length > 0) {
        s->entry[s->length] = 0;
        s->sink(s->context, s->entry, s->length);
    }
    s->length = 0;
    s->skipping = false;
}

// Room for one more unit and the terminator, growing by doubling.
static bool make_room(ListTextSplitter* s) {
    if (s->length < s->capacity) return true;
    // Capacity goes 260, 520 and so on to 16640, then 32767 instead of 33280; once that is full
    // the next unit makes the entry skipped.
    uint32_t capacity = s->capacity ? 2 * s->capacity : 260;
    if (capacity > LIST_ENTRY_MAX_UNITS) capacity = LIST_ENTRY_MAX_UNITS;
    if (capacity <= s->length) return false;
    uint16_t* grown = (uint16_t*)heap_realloc(s->entry, ((size_t)capacity + 1) * sizeof(uint16_t));
    if (!grown) return false;
    s->entry = grown;
    s->capacity = capacity;
    return true;
}

static void take_unit(ListTextSplitter* s, uint16_t unit) {
    if (is_separator(unit)) {
        end_entry(s);
        return;
    }
    if (s->skipping) return;
    // A NUL would cut the path short where the system reads it.
    if (unit == 0 || !make_room(s)) {
        s->skipping = true;
        return;
    }
    s->entry[s->length++] = unit;
}

void feed_list_text(ListTextSplitter* s, const uint8_t* bytes, size_t size) {
    size_t i = 0;
    // The odd byte is the low half: 0x41 kept from the last piece and 0x00 now make 0x0041.
    if (s->hasOddByte && size > 0) {
        take_unit(s, (uint16_t)(s->oddByte | bytes[0] << 8));
        s->hasOddByte = false;
        i = 1;
    }
    for (; i + 1 < size; i += 2) take_unit(s, (uint16_t)(bytes[i] | bytes[i + 1] << 8));
    if (i < size) {
        s->oddByte = bytes[i];
        s->hasOddByte = true;
    }
}

void finish_list_text(ListTextSplitter* s) {
    heap_free(s->entry);
    s->entry = nullptr;
    s->capacity = s->length = 0;
}
