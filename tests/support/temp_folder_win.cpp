/*
 * Creates a separate folder for each object, gives out paths inside it and removes the whole tree
 * on destruction. An empty path marks a failed creation, and the destructor then removes nothing.
 */
#include "support/temp_folder.h"
#include <windows.h>
#include "support/files.h"

TempFolder::TempFolder() {
    static LONG counter;
    wchar_t temp[MAX_PATH + 1];
    DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    std::wstring base(temp, n <= MAX_PATH ? n : 0);
    if (!base.empty() && base.back() == L'\\') base.pop_back();
    // A folder left by an earlier process of the same id is skipped, not reused.
    for (int attempt = 0; attempt < 100; attempt++) {
        // The process id separates parallel processes and the counter separates folders within
        // one, as in dorvex-1234-1 and dorvex-1234-2.
        std::wstring candidate = base + L"\\dorvex-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                 std::to_wstring(InterlockedIncrement(&counter));
        if (CreateDirectoryW(candidate.c_str(), nullptr)) {
            path = candidate;
            return;
        }
    }
}

TempFolder::~TempFolder() {
    if (!path.empty()) remove_tree(path);
}

std::wstring TempFolder::subfolder(const std::wstring& name) const {
    std::wstring full = file(name);
    CreateDirectoryW(full.c_str(), nullptr);
    return full;
}

std::wstring TempFolder::write(const std::wstring& name, const std::vector<uint8_t>& bytes) const {
    std::wstring full = file(name);
    return write_file(full, bytes) ? full : std::wstring();
}
