// The text of a list file, free of the platform: one path per entry, in
// UTF-16 (either byte order, after its byte-order mark), UTF-8 (with or
// without its mark) or, failing those, the system's ANSI code page, which the
// Windows part converts. TAB, LF and CR each end an entry; empty entries (the
// one between CR and LF) and text after the last separator are no entries.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include "base/path_limits.h"  // a longer "entry" is no path and is skipped whole

enum ListTextEncoding {
    LIST_TEXT_REFUSED,  // UTF-8 by its mark but not valid UTF-8, or 8-bit text holding a NUL
    LIST_TEXT_UTF16LE,  // mark FF FE
    LIST_TEXT_UTF16BE,  // mark FE FF
    LIST_TEXT_UTF8,     // mark EF BB BF, or none and valid UTF-8 throughout
    LIST_TEXT_ANSI,     // none of these: the system's code page
};

// The encoding of a whole file's bytes; *textStart is where the text begins
// after the mark.
ListTextEncoding list_text_encoding(const uint8_t* bytes, size_t size, size_t* textStart);

// Receives each entry, terminated (text[length] is 0) for the system calls
// that test it; the text is valid until the next call.
typedef void (*ListEntrySink)(void* context, const uint16_t* text, uint32_t length);

// Splits text fed in pieces of any size, so an entry or a code unit may span
// two pieces.
struct ListTextSplitter {
    ListEntrySink sink;
    void* context;
    uint16_t* entry;  // private heap, room for capacity units and a terminator
    uint32_t capacity;
    uint32_t length;
    bool bigEndian;   // UTF-16 bytes fed with feed_list_text come high byte first
    bool skipping;    // the entry is too long, holds a NUL or could not be held
    bool hasOddByte;  // the first byte of a unit whose second byte is still to come
    uint8_t oddByte;
};

void start_list_text(ListTextSplitter* splitter, ListEntrySink sink, void* context, bool bigEndian = false);
// UTF-16 bytes in the splitter's byte order.
void feed_list_text(ListTextSplitter* splitter, const uint8_t* bytes, size_t size);
// UTF-16 code units already decoded.
void feed_list_units(ListTextSplitter* splitter, const uint16_t* units, size_t count);
// UTF-8 bytes that end on a whole character; an entry holding an invalid
// sequence is skipped.
void feed_list_utf8(ListTextSplitter* splitter, const uint8_t* bytes, size_t size);
// Drops an unfinished last entry and frees the work buffer.
void finish_list_text(ListTextSplitter* splitter);
