// A fresh folder under the temporary path for one test, removed with its files.
#pragma once
#include <windows.h>
#include <stdint.h>
#include <string>
#include <vector>

// Gives a test a scratch directory that lasts as long as the object, plus a function that loads a
// file into memory. Paths handed out by name or write are recorded, and the destructor deletes
// those files before the directory, because Windows removes only an empty one.
struct TempFolder {
    std::wstring path;
    std::vector<std::wstring> files;

    TempFolder() {
        wchar_t base[MAX_PATH];
        GetTempPathW(MAX_PATH, base);
        static int counter;
        // The process id separates test programs running at once, the counter the folders within
        // one process: 812_1, then 812_2.
        path = std::wstring(base) + L"dorvex_image_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
               std::to_wstring(++counter);
        CreateDirectoryW(path.c_str(), nullptr);
    }
    ~TempFolder() {
        for (const std::wstring& f : files) {
            // DeleteFileW refuses a read-only file, so its attributes are reset first.
            SetFileAttributesW(f.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(f.c_str());
        }
        RemoveDirectoryW(path.c_str());
    }
    std::wstring name(const wchar_t* file) {
        std::wstring full = path + L"\\" + file;
        files.push_back(full);
        return full;
    }
    std::wstring write(const wchar_t* file, const std::vector<uint8_t>& bytes) {
        std::wstring full = name(file);
        HANDLE h = CreateFileW(full.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD written = 0;
        if (!bytes.empty()) WriteFile(h, bytes.data(), (DWORD)bytes.size(), &written, nullptr);
        CloseHandle(h);
        return full;
    }
};

inline std::vector<uint8_t> read_whole_file(const std::wstring& path) {
    std::vector<uint8_t> bytes;
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return bytes;
    DWORD size = GetFileSize(h, nullptr), got = 0;
    bytes.resize(size);
    if (size) ReadFile(h, bytes.data(), size, &got, nullptr);
    // Keeps only the bytes really read; a failed read ends up empty, like a file that cannot be
    // opened.
    bytes.resize(got);
    CloseHandle(h);
    return bytes;
}
