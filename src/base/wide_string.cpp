// The growable UTF-16 buffer, its text operations and the string list.
#include "base/wide_string.h"
#include "base/heap.h"
#include <string.h>

// Never null, but the pointer holds only until the string next grows or is freed.
const wchar_t* text_of(const WideString* s) { return s->data ? s->data : L""; }

// Zeroing all three fields leaves an empty string that can be filled again, and makes a second
// call harmless.
void free_wide_string(WideString* s) {
    if (s->data) HeapFree(GetProcessHeap(), 0, s->data);
    s->data = nullptr;
    s->capacity = 0;
    s->length = 0;
}

// Largest character count whose rounded capacity still fits in 32 bits.
static const uint32_t MAX_CHARACTERS = 0x7FFFFF00u;

// Makes room for n characters and a terminator; capacity is in bytes, n in characters. The length
// stays as it was, so the caller sets it after writing. On failure the old text is freed too, and
// the string is left empty.
wchar_t* reserve(WideString* s, uint32_t n) {
    if (s->data && s->capacity >= 2ull * n + 2) return s->data;
    if (n > MAX_CHARACTERS) {
        free_wide_string(s);
        return nullptr;
    }
    // Rounds up to blocks of 64 characters with the terminator included: n = 63 gives 128 bytes, n
    // = 64 gives 256.
    uint32_t capacity = 128u * (n / 64u + 1u);
    HANDLE processHeap = GetProcessHeap();
    wchar_t* grown = s->data ? (wchar_t*)HeapReAlloc(processHeap, HEAP_ZERO_MEMORY, s->data, capacity)
                             : (wchar_t*)HeapAlloc(processHeap, HEAP_ZERO_MEMORY, capacity);
    if (!grown) {
        free_wide_string(s);
        return nullptr;
    }
    // The new part comes zero-filled; old text left behind a shortened
    // terminator is cleared as well, so everything past the text is zero.
    if (s->data) {
        // The old capacity is still needed here, so it is updated only afterwards. With 128 old
        // bytes and a length of 5, 12 bytes are kept and 116 cleared.
        size_t keep = (size_t)s->length + 1;
        memset(grown + keep, 0, s->capacity - keep * sizeof(wchar_t));
    }
    s->data = grown;
    s->capacity = capacity;
    return grown;
}

// Sets the length and terminates; storage must exist.
static void set_length(WideString* s, uint32_t length) {
    s->length = length;
    s->data[length] = 0;
}

// Keeps the storage for reuse; a string without storage already has length 0.
static void make_empty(WideString* s) {
    if (s->data) set_length(s, 0);
}

// True when text points into the buffer's own storage, which a growth may move.
static bool points_into(const WideString* s, const wchar_t* text) {
    return s->data && text >= s->data && text < s->data + s->capacity / sizeof(wchar_t);
}

// A total above the limit leaves the string unchanged, whereas a failed allocation empties it.
void append(WideString* s, const wchar_t* text, uint32_t n) {
    if (n == 0 || !text) return;
    if ((uint64_t)s->length + n > MAX_CHARACTERS) return;
    // Remembered as an offset because reserve may move the buffer and leave text pointing at the
    // old block.
    size_t selfOffset = points_into(s, text) ? (size_t)(text - s->data) : (size_t)-1;
    if (!reserve(s, s->length + n)) return;
    if (selfOffset != (size_t)-1) text = s->data + selfOffset;
    memmove(s->data + s->length, text, (size_t)n * sizeof(wchar_t));
    set_length(s, s->length + n);
}

void append_text(WideString* s, const wchar_t* text) {
    if (text) append(s, text, (uint32_t)wcslen(text));
}

void append_copy(WideString* s, const WideString* other) {
    if (other->data) append(s, other->data, other->length);
}

void assign(WideString* s, const wchar_t* text) {
    if (!text) {
        make_empty(s);
        return;
    }
    uint32_t n = (uint32_t)wcslen(text);
    // Handled before make_empty, whose terminator would cut off text that starts at the buffer's
    // first character. The ranges may overlap, hence memmove.
    if (points_into(s, text)) {  // a tail of its own text
        memmove(s->data, text, (size_t)n * sizeof(wchar_t));
        set_length(s, n);
        return;
    }
    make_empty(s);
    if (!reserve(s, n)) return;
    memcpy(s->data, text, (size_t)n * sizeof(wchar_t));
    set_length(s, n);
}

void assign_copy(WideString* s, const WideString* other) {
    // Copying onto itself would otherwise empty the source first.
    if (s == other) return;
    make_empty(s);
    if (!reserve(s, other->length)) return;
    if (other->data) memcpy(s->data, other->data, (size_t)other->length * sizeof(wchar_t));
    set_length(s, other->length);
}

void append_int(WideString* s, int32_t value) {
    // Room for the longest value, -2147483648: a sign, ten digits and the terminator.
    wchar_t digits[12];
    append(s, digits, format_int(digits, value));
}

// Appends one item of a NUL-separated list, starting skip characters past the current end. Adding
// "ab" to an empty string with skip 0 stores a, b, NUL, NUL and sets the length to 3, so the next
// item overwrites the second NUL.
void append_list_item(WideString* s, const wchar_t* text, uint32_t n, uint32_t skip) {
    if (n == 0 || !text) return;
    if ((uint64_t)s->length + skip + n + 1 > MAX_CHARACTERS) return;
    size_t selfOffset = points_into(s, text) ? (size_t)(text - s->data) : (size_t)-1;
    // The item's own NUL is in this count; reserve adds the room for the second one.
    if (!reserve(s, s->length + skip + n + 1)) return;
    if (selfOffset != (size_t)-1) text = s->data + selfOffset;
    uint32_t start = s->length + skip;
    memmove(s->data + start, text, (size_t)n * sizeof(wchar_t));
    s->data[start + n] = 0;        // ends this item, counted in length
    set_length(s, start + n + 1);  // and the second NUL after it
}

// Finds the length again from the first NUL, for text written straight into the buffer.
void recount(WideString* s) {
    if (!s->data) return;
    // The last unit is kept for the terminator: 128 bytes hold 64 units, so at most 63 count as
    // text.
    uint32_t limit = s->capacity / sizeof(wchar_t) - 1;
    uint32_t n = 0;
    while (n < limit && s->data[n]) n++;
    set_length(s, n);
}

void from_window_text(WideString* s, HWND window) {
    make_empty(s);
    int n = GetWindowTextLengthW(window);
    if (n <= 0 || !reserve(s, (uint32_t)n)) return;
    int got = GetWindowTextW(window, s->data, n + 1);
    // The count actually copied decides the length, since the one asked for beforehand may be
    // larger; a failed read leaves the string empty.
    set_length(s, got > 0 && got <= n ? (uint32_t)got : 0);
}

void from_combo_item(WideString* s, HWND combo, int index) {
    make_empty(s);
    // CB_GETLBTEXT takes no buffer size, so the length must be known and reserved before the text
    // is fetched.
    LRESULT n = SendMessageW(combo, CB_GETLBTEXTLEN, (WPARAM)index, 0);
    if (n == CB_ERR || n <= 0 || n > (LRESULT)MAX_CHARACTERS) return;
    if (!reserve(s, (uint32_t)n)) return;
    LRESULT got = SendMessageW(combo, CB_GETLBTEXT, (WPARAM)index, (LPARAM)s->data);
    set_length(s, got != CB_ERR && got > 0 && got <= n ? (uint32_t)got : 0);
}

uint32_t format_int(wchar_t* out, int32_t value) {
    // The magnitude is taken unsigned: -2147483648 has no signed counterpart.
    uint32_t magnitude = value < 0 ? 0u - (uint32_t)value : (uint32_t)value;
    wchar_t scratch[10];
    uint32_t count = 0;
    // Digits come out lowest first and are reversed below: 120 is collected as 0, 2, 1. Testing at
    // the end lets zero still produce one digit.
    do {
        scratch[count++] = (wchar_t)(L'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    uint32_t length = 0;
    if (value < 0) out[length++] = L'-';
    while (count) out[length++] = scratch[--count];
    out[length] = 0;
    return length;
}

// Only A to Z change, so the comparison does not depend on the locale and accented letters must
// match exactly.
static wchar_t ascii_lower(wchar_t c) { return c >= L'A' && c <= L'Z' ? (wchar_t)(c + 32) : c; }

bool equals_ascii_nocase(const wchar_t* a, const wchar_t* b) {
    if (!a) a = L"";
    if (!b) b = L"";
    for (;; a++, b++) {
        // A shorter text fails here, its NUL differing from the other's character, so neither
        // pointer runs past its end.
        if (ascii_lower(*a) != ascii_lower(*b)) return false;
        if (!*a) return true;
    }
}

bool same_text_nocase(const WideString* a, const WideString* b) {
    return a->length == b->length && equals_ascii_nocase(text_of(a), text_of(b));
}

// Nodes come zero-filled from the private heap one at a time; a node type
// with extra fields after the text (the favourites) frees the same way.
void free_string_list(StringNode* first) {
    while (first) {
        // Read before the node is freed. The caller's own head pointer is not cleared and must not
        // be used afterwards.
        StringNode* next = first->next;
        free_wide_string(&first->text);
        heap_free(first);
        first = next;
    }
}

// Adds at the tail to keep the order, walking the whole list each time. With n = 0 the node has
// empty text.
StringNode* append_string_node(StringNode** first, const wchar_t* text, uint32_t n) {
    StringNode* node = (StringNode*)heap_alloc(sizeof(StringNode));
    if (!node) return nullptr;
    if (n) {
        append(&node->text, text, n);
        // Missing storage means the copy failed; the node is not linked yet, so the list stays
        // unchanged.
        if (!node->text.data) {
            heap_free(node);
            return nullptr;
        }
    }
    StringNode** link = first;
    while (*link) link = &(*link)->next;
    *link = node;
    return node;
}
