// A file handle with an optional delete-on-close path, and the file access
// functions the settings store, list files and image decoders share.
#pragma once
#include <windows.h>
#include <stdint.h>
#include "base/wide_string.h"

struct FileHolder {
    HANDLE file;            // INVALID_HANDLE_VALUE when closed
    WideString deletePath;  // non-empty: the file is deleted when the holder closes
};

void init_file_holder(FileHolder* holder);  // closed, no delete path
bool open_file_for_read(FileHolder* holder, const wchar_t* path);
bool read_exact(FileHolder* holder, void* buffer, uint32_t n);
const void* map_file_readonly(FileHolder* holder, HANDLE* mapping);
void close_file_holder(FileHolder* holder);
