// List files: the entries of one image list as text, one path per line, to
// save a list and load it again, also into another list or on another
// computer. Written as UTF-16LE with a byte-order mark; read also in UTF-16BE,
// UTF-8 and the ANSI code page, as other programs write them.
#pragma once
#include <windows.h>
#include <stdint.h>
#include "base/image_lists.h"

// Appends every entry of the list file that names an existing file or folder
// and is not listed yet. False, with nothing added, when the file cannot be
// opened, its size is 0, unknown or 2 GiB or more, or it is no text (invalid
// UTF-8 after a UTF-8 mark, or 8-bit text with a NUL).
bool read_list_file(const wchar_t* path, ImageList* list);

// The file name a save suggests for a list: its caption, with the characters
// no file name may hold made "_"; "List" and the list's number counted from 1
// (index + 1) when nothing is left.
void list_file_name(const ImageList* list, int index, WideString* name);
// Writes bytes in full to the file; false otherwise.
typedef bool (*ListFileWriter)(HANDLE file, const void* bytes, uint32_t size);
bool write_whole(HANDLE file, const void* bytes, uint32_t size);

// Writes the list's entries, each followed by CR LF, into a new file beside
// path and renames that over path once it is whole, so a failed write never
// leaves path half-written, and never an empty file where there was none.
// The shell hears of path when it is a new file. False when the list is
// empty, or the file beside it cannot be made, written or renamed.
bool write_list_file(const wchar_t* path, const ImageList* list, ListFileWriter writer = write_whole);
