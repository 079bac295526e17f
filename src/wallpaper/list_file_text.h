// The text of a list file, free of the platform: UTF-16LE after the
// byte-order mark FF FE, one path per entry. TAB, LF and CR each end an entry;
// empty entries (the one between CR and LF) and text after the last separator
// are no entries.
#pragma once
#include <stddef.h>
#include <stdint.h>

enum {
    LIST_FILE_MARK_BYTES = 2,
    // No path Windows can open is longer; a longer "entry" is skipped whole.
    LIST_ENTRY_MAX_UNITS = 32767,
};

bool starts_with_list_file_mark(const uint8_t* bytes, size_t size);

// Receives each entry, terminated (text[length] is 0) for the system calls
// that test it; the text is valid until the next call.
typedef void (*ListEntrySink)(void* context, const uint16_t* text, uint32_t length);

// Splits text fed in pieces of any size, so the reader can go through a file
// chunk by chunk: an entry or a code unit may span two pieces.
struct ListTextSplitter {
    ListEntrySink sink;
    void* context;
    uint16_t* entry;  // private heap, room for capacity units and a terminator
    uint32_t capacity;
    uint32_t length;
    bool skipping;    // the entry is too long, holds a NUL or could not be held
    bool hasOddByte;  // the low byte of a unit whose high byte is still to come
    uint8_t oddByte;
};

void start_list_text(ListTextSplitter* splitter, ListEntrySink sink, void* context);
void feed_list_text(ListTextSplitter* splitter, const uint8_t* bytes, size_t size);
// Drops an unfinished last entry and frees the work buffer.
void finish_list_text(ListTextSplitter* splitter);
