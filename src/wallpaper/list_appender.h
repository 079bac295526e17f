// Appending many paths to an image list at once under add_entry's rule (no
// empty path, none already listed, ASCII case ignored), with a hash index of
// the entries so that adding thousands of files does not compare each one
// with every entry.
#pragma once
#include <stdint.h>
#include "base/image_lists.h"

struct ListAppender {
    ImageList* list;
    int32_t* slots;     // entry index + 1 per slot, 0 for none; null: every lookup walks the list
    uint32_t mask;      // slot count - 1
    EntryBlock* block;  // where the expected entries go, or null
};

void begin_appending(ListAppender* appender, ImageList* list);
// Makes room in the index and the list for this many more entries of this
// many characters in all, and storage for them in one block.
void expect_entries(ListAppender* appender, uint32_t more, uint64_t characters);
bool is_listed(const ListAppender* appender, const wchar_t* path, uint32_t n);
// Appends the n characters unless they are empty or already listed.
bool append_unless_listed(ListAppender* appender, const wchar_t* path, uint32_t n);

// The index's hash of a path, which can be taken in pieces: the hash of a
// folder taken once goes on with each of its names, as
// path_hash(path_hash(PATH_HASH_START, a), b) is the hash of a followed by b.
enum : uint32_t { PATH_HASH_START = 2166136261u };
uint32_t path_hash(uint32_t start, const wchar_t* text, uint32_t n);
// is_listed and append_unless_listed for a path whose hash is taken already.
bool is_listed_hashed(const ListAppender* appender, const wchar_t* path, uint32_t n, uint32_t hash);
bool append_hashed_unless_listed(ListAppender* appender, const wchar_t* path, uint32_t n, uint32_t hash);
void end_appending(ListAppender* appender);
