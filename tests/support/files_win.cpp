/*
 * Wraps Win32 calls into helpers for whole files and whole folder trees, reporting failure as
 * false or an empty result. The shorter write_file overloads end in the sized one, which writes
 * everything in one call. remove_tree and list_tree walk folders recursively and do not descend
 * into reparse points, so they stay inside the tree they were given.
 */
#include "support/files.h"
#include <windows.h>
#include <string.h>
#include <algorithm>

std::vector<uint8_t> read_file(const std::wstring& path) {
    std::vector<uint8_t> bytes;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return bytes;
    LARGE_INTEGER size;
    // The limit of 1 GiB keeps the size within ReadFile's DWORD. A larger file gives an empty
    // result, just like an unreadable or an empty one.
    if (GetFileSizeEx(file, &size) && size.QuadPart < 0x40000000) {
        bytes.resize((size_t)size.QuadPart);
        DWORD got = 0;
        if (!bytes.empty() && !ReadFile(file, bytes.data(), (DWORD)bytes.size(), &got, nullptr)) got = 0;
        // Shrinks to the bytes really read; a failed read leaves none.
        bytes.resize(got);
    }
    CloseHandle(file);
    return bytes;
}

bool write_file(const std::wstring& path, const void* bytes, size_t size) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    // For size 0, CREATE_ALWAYS has already left an empty file, so there is nothing to write.
    bool ok = size == 0 || (WriteFile(file, bytes, (DWORD)size, &written, nullptr) && written == size);
    CloseHandle(file);
    return ok;
}

bool write_file(const std::wstring& path, const std::vector<uint8_t>& bytes) {
    return write_file(path, bytes.data(), bytes.size());
}

bool write_file(const std::wstring& path, const char* text) { return write_file(path, text, strlen(text)); }

std::wstring make_long_path(const std::wstring& folder, size_t characters) {
    std::wstring path = folder;
    while (path.size() + 1 < characters) {
        // One character is kept for the backslash. From a 50-character folder to 252, 201 are
        // left: a 200-character name would leave no room for a file name, so 190 are used, giving
        // 241, and the last name takes 10.
        size_t left = characters - path.size() - 1;
        // The last name takes what is left; a folder never leaves less than 1 character for it.
        size_t n = left <= 200 ? left : (left - 200 <= 1 ? 190 : 200);
        path += L"\\" + std::wstring(n, left <= 200 ? L'f' : L'd');
        // Only folders are created, not the final name. The prefix lifts the MAX_PATH limit and
        // requires an absolute folder; existing folders are accepted, so the same path can be made
        // again.
        if (path.size() < characters && !CreateDirectoryW((L"\\\\?\\" + path).c_str(), nullptr) &&
            GetLastError() != ERROR_ALREADY_EXISTS)
            return L"";
    }
    return path.size() == characters ? path : L"";
}

bool file_exists(const std::wstring& path) {
    DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool directory_exists(const std::wstring& path) {
    DWORD a = GetFileAttributesW(path.c_str());
    // A failed lookup returns all bits set, the directory bit included, so it has to be ruled out
    // first.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool remove_tree(const std::wstring& path) {
    // A folder link goes alone: what it points at is not part of the tree.
    DWORD attributes = GetFileAttributesW(path.c_str());
    // RemoveDirectoryW takes a folder link; DeleteFileW then handles a link to a file.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return RemoveDirectoryW(path.c_str()) || DeleteFileW(path.c_str());
    if (!directory_exists(path)) {
        // DeleteFileW refuses read-only files, so the attribute is cleared beforehand.
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        return DeleteFileW(path.c_str()) != FALSE;
    }
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = found.cFileName;
            // The result is ignored here: anything left behind makes the final RemoveDirectoryW
            // fail, since the folder is not empty.
            if (name != L"." && name != L"..") remove_tree(path + L"\\" + name);
        } while (FindNextFileW(search, &found));
        // Closed before the removal, which an open search handle could hold up.
        FindClose(search);
    }
    return RemoveDirectoryW(path.c_str()) != FALSE;
}

static void list_into(const std::wstring& folder, const std::wstring& relative, std::vector<std::wstring>* names) {
    WIN32_FIND_DATAW found;
    // relative is empty or ends with a backslash, so the pattern and the names below join without
    // a separator.
    HANDLE search = FindFirstFileW((folder + L"\\" + relative + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            names->push_back(relative + name + L"\\");
            // A link to a folder elsewhere (Wine links some profile folders
            // to the Unix home) is listed but not entered.
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                list_into(folder, relative + name + L"\\", names);
        } else {
            names->push_back(relative + name);
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

std::vector<std::wstring> list_tree(const std::wstring& folder) {
    std::vector<std::wstring> names;
    list_into(folder, L"", &names);
    // The search order depends on the file system; sorting makes lists comparable.
    std::sort(names.begin(), names.end());
    return names;
}
