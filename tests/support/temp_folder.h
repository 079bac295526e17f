// A new empty folder under the temporary folder for one test (or one tool
// run), removed with everything in it when the object goes:
//
//   TempFolder folder;
//   std::wstring image = folder.write(L"one.bmp", bytes);    // writes and gives the path
//   std::wstring store = folder.file(L"Dorvex.ini");         // only the path
//   std::wstring plugins = folder.subfolder(L"plugins");     // a folder inside it
#pragma once
#include <stdint.h>
#include <string>
#include <vector>

struct TempFolder {
    std::wstring path;  // no backslash at the end; empty when no folder could be made

    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::wstring file(const std::wstring& name) const { return path + L"\\" + name; }
    // Writes name inside the folder; its path, or an empty text when the write failed.
    std::wstring write(const std::wstring& name, const std::vector<uint8_t>& bytes) const;
    // Makes the folder name inside this one; its path.
    std::wstring subfolder(const std::wstring& name) const;
};
