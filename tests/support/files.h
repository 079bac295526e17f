// Whole-file reads and writes and folder removal for tests and tools.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <string>
#include <vector>

// The file's bytes; empty when it cannot be read.
std::vector<uint8_t> read_file(const std::wstring& path);
// Creates or replaces the file with exactly these bytes.
bool write_file(const std::wstring& path, const void* bytes, size_t size);
bool write_file(const std::wstring& path, const std::vector<uint8_t>& bytes);
bool write_file(const std::wstring& path, const char* text);
// A path of exactly this many characters under folder (folders of at most
// 200-character names on the way), with the folders made; for paths beyond
// MAX_PATH. Empty when it cannot be made.
std::wstring make_long_path(const std::wstring& folder, size_t characters);
bool file_exists(const std::wstring& path);  // a file, not a folder
bool directory_exists(const std::wstring& path);
// Deletes a file, or a folder with everything in it; read-only files too. A
// folder link is removed alone, never what it points at.
bool remove_tree(const std::wstring& path);
// Every file and folder inside folder, as paths relative to it ("a\\b.txt"),
// folders with a backslash at the end, sorted.
std::vector<std::wstring> list_tree(const std::wstring& folder);
