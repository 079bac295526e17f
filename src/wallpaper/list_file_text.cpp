#include "wallpaper/list_file_text.h"
#include "base/heap.h"

// The UTF-8 sequence at bytes: its length with the code point in *point, or 0
// when it is no well-formed sequence (overlong forms, surrogates and points
// beyond U+10FFFF included).
static size_t utf8_sequence(const uint8_t* bytes, size_t left, uint32_t* point) {
    uint8_t lead = bytes[0];
    if (lead < 0x80) {
        *point = lead;
        return 1;
    }
    size_t length;
    uint8_t low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        *point = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        *point = lead & 0x0Fu;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        *point = lead & 0x07u;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (left < length || bytes[1] < low || bytes[1] > high) return 0;
    for (size_t i = 1; i < length; i++) {
        if ((bytes[i] & 0xC0) != 0x80) return 0;
        *point = *point << 6 | (bytes[i] & 0x3Fu);
    }
    return length;
}

// Whole UTF-8 without a NUL, which no text file of paths holds.
static bool is_utf8_text(const uint8_t* bytes, size_t size) {
    uint32_t point;
    for (size_t at = 0; at < size;) {
        size_t length = bytes[at] ? utf8_sequence(bytes + at, size - at, &point) : 0;
        if (length == 0) return false;
        at += length;
    }
    return true;
}

ListTextEncoding list_text_encoding(const uint8_t* bytes, size_t size, size_t* textStart) {
    *textStart = 0;
    if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        *textStart = 2;
        return LIST_TEXT_UTF16LE;
    }
    if (size >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
        *textStart = 2;
        return LIST_TEXT_UTF16BE;
    }
    if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        *textStart = 3;
        return is_utf8_text(bytes + 3, size - 3) ? LIST_TEXT_UTF8 : LIST_TEXT_REFUSED;
    }
    if (is_utf8_text(bytes, size)) return LIST_TEXT_UTF8;
    for (size_t i = 0; i < size; i++)
        if (bytes[i] == 0) return LIST_TEXT_REFUSED;
    return LIST_TEXT_ANSI;
}

void start_list_text(ListTextSplitter* splitter, ListEntrySink sink, void* context, bool bigEndian) {
    *splitter = ListTextSplitter{};
    splitter->sink = sink;
    splitter->context = context;
    splitter->bigEndian = bigEndian;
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
    uint32_t capacity = s->capacity ? 2 * s->capacity : 260;
    if (capacity > LONGEST_PATH) capacity = LONGEST_PATH;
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

static uint16_t unit_of(const ListTextSplitter* s, uint8_t first, uint8_t second) {
    return s->bigEndian ? (uint16_t)(first << 8 | second) : (uint16_t)(first | second << 8);
}

void feed_list_text(ListTextSplitter* s, const uint8_t* bytes, size_t size) {
    size_t i = 0;
    if (s->hasOddByte && size > 0) {
        take_unit(s, unit_of(s, s->oddByte, bytes[0]));
        s->hasOddByte = false;
        i = 1;
    }
    for (; i + 1 < size; i += 2) take_unit(s, unit_of(s, bytes[i], bytes[i + 1]));
    if (i < size) {
        s->oddByte = bytes[i];
        s->hasOddByte = true;
    }
}

void feed_list_units(ListTextSplitter* s, const uint16_t* units, size_t count) {
    for (size_t i = 0; i < count; i++) take_unit(s, units[i]);
}

void feed_list_utf8(ListTextSplitter* s, const uint8_t* bytes, size_t size) {
    uint32_t point;
    for (size_t at = 0; at < size;) {
        size_t length = utf8_sequence(bytes + at, size - at, &point);
        if (length == 0) {
            // Not text: the entry it is in cannot be a path.
            s->skipping = true;
            at++;
            continue;
        }
        at += length;
        if (point < 0x10000) {
            take_unit(s, (uint16_t)point);
        } else {
            take_unit(s, (uint16_t)(0xD800 + ((point - 0x10000) >> 10)));
            take_unit(s, (uint16_t)(0xDC00 + ((point - 0x10000) & 0x3FF)));
        }
    }
}

void finish_list_text(ListTextSplitter* s) {
    heap_free(s->entry);
    s->entry = nullptr;
    s->capacity = s->length = 0;
}
