// Whether files exist, for many paths asked one after the other, as when the
// stored lists are checked at start: a folder asked for again and again is
// listed once and its names looked up in memory, instead of one file-system
// call per path. A name the listing does not hold is asked of the system
// (PathFileExistsW), so "missing" is always the system's own answer.
#pragma once
#include <stdint.h>

struct FilePresence;

FilePresence* open_file_presence();
// path holds n characters followed by a 0.
bool file_present(FilePresence* presence, const wchar_t* path, uint32_t n);
void close_file_presence(FilePresence* presence);
