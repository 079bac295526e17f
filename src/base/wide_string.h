// The growable UTF-16 buffer every path and text lives in, and the singly
// linked list of such buffers. Storage comes from the process heap in 128-byte
// steps and is always kept terminated, so the text can go to the system as is.
#pragma once
#include <windows.h>
#include <stdint.h>

struct WideString {
    wchar_t* data;      // process heap, or null: the empty string
    uint32_t capacity;  // bytes allocated at data
    uint32_t length;    // characters in use, terminator not counted
};

struct StringNode {
    StringNode* next;
    WideString text;
};

// Empty text for the system when the buffer has no storage.
const wchar_t* text_of(const WideString* s);
void free_wide_string(WideString* s);  // frees the storage and resets the fields

// Grows to room for n characters plus the terminator: capacity 128 x (n / 64 + 1)
// bytes, zero-filled. On failure the old storage is freed, the buffer becomes
// empty and null is returned.
wchar_t* reserve(WideString* s, uint32_t n);
void assign(WideString* s, const wchar_t* text);  // null gives the empty text
void assign_copy(WideString* s, const WideString* other);
void append(WideString* s, const wchar_t* text, uint32_t n);
void append_text(WideString* s, const wchar_t* text);
void append_copy(WideString* s, const WideString* other);
void append_int(WideString* s, int32_t value);
// Double-NUL-terminated lists: skip 0 or 1 characters, add the n characters
// and a NUL counted in length, keep a second NUL after it. Nothing when n is 0.
void append_list_item(WideString* s, const wchar_t* text, uint32_t n, uint32_t skip);
void recount(WideString* s);
void from_window_text(WideString* s, HWND window);
void from_combo_item(WideString* s, HWND combo, int index);

// Text helpers
uint32_t format_int(wchar_t* out, int32_t value);  // out holds 12 characters
bool equals_ascii_nocase(const wchar_t* a, const wchar_t* b);
// Same length and equal but for the case of ASCII letters.
bool same_text_nocase(const WideString* a, const WideString* b);
void free_string_list(StringNode* first);
// Appends a node holding a copy of the n characters; returns the new node or null.
StringNode* append_string_node(StringNode** first, const wchar_t* text, uint32_t n);
