// File holder and the shared file access functions.
#include "base/file_holder.h"

// Must run before the other functions here: they test for INVALID_HANDLE_VALUE, which a zeroed
// holder does not contain.
void init_file_holder(FileHolder* holder) {
    holder->file = INVALID_HANDLE_VALUE;
    holder->deletePath = WideString{};
}

static void close_handle(FileHolder* holder) {
    if (holder->file != INVALID_HANDLE_VALUE) CloseHandle(holder->file);
    holder->file = INVALID_HANDLE_VALUE;
}

bool open_file_for_read(FileHolder* holder, const wchar_t* path) {
    // A reused holder gives up its earlier file first; deletePath is kept.
    close_handle(holder);
    holder->file = CreateFileW(path ? path : L"", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    return holder->file != INVALID_HANDLE_VALUE;
}

bool read_exact(FileHolder* holder, void* buffer, uint32_t n) {
    DWORD got = 0;
    // ReadFile also succeeds at the end of the file with fewer bytes, so the count decides.
    return holder->file != INVALID_HANDLE_VALUE && ReadFile(holder->file, buffer, n, &got, nullptr) && got == n;
}

const void* map_file_readonly(FileHolder* holder, HANDLE* mapping) {
    *mapping = nullptr;
    if (holder->file == INVALID_HANDLE_VALUE) return nullptr;
    *mapping = CreateFileMappingW(holder->file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    // An empty file ends here too, since Windows cannot map zero bytes.
    if (!*mapping) return nullptr;
    const void* view = MapViewOfFile(*mapping, FILE_MAP_READ, 0, 0, 0);
    if (!view) {
        // On failure no mapping is left to the caller; on success the caller must unmap the view
        // and close the mapping.
        CloseHandle(*mapping);
        *mapping = nullptr;
    }
    return view;
}

void close_file_holder(FileHolder* holder) {
    // The handle goes first: it was opened without FILE_SHARE_DELETE, so deletion would fail while
    // it is open.
    close_handle(holder);
    if (holder->deletePath.length && GetFileAttributesW(holder->deletePath.data) != INVALID_FILE_ATTRIBUTES)
        DeleteFileW(holder->deletePath.data);
    free_wide_string(&holder->deletePath);
}
