// Appending many paths to an image list at once under add_entry's rule (no
// empty path, none already listed, ASCII case ignored), with a hash index of
// the entries so that adding thousands of files does not compare each one
// with every entry.
#pragma once
#include <stdint.h>
#include "base/image_lists.h"

struct ListAppender {
    ImageList* list;
    int32_t* slots;  // entry index + 1 per slot, 0 for none; null: every lookup walks the list
    uint32_t mask;   // slot count - 1
};

void begin_appending(ListAppender* appender, ImageList* list);
// Makes room in the index for this many more entries at once.
void expect_entries(ListAppender* appender, uint32_t more);
bool is_listed(const ListAppender* appender, const wchar_t* path, uint32_t n);
// Appends the n characters unless they are empty or already listed.
bool append_unless_listed(ListAppender* appender, const wchar_t* path, uint32_t n);
void end_appending(ListAppender* appender);
