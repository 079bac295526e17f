/*
 * Decides by text alone which file names count as images and how a plug-in pattern may be matched.
 * Lengths are passed in, and suffixes include their dot.
 */
#include "wallpaper/folder_scan_rules.h"

// Both .jpe and .jpeg are needed, as a suffix must begin at its own dot.
const wchar_t* const BUILTIN_IMAGE_EXTENSIONS[BUILTIN_EXTENSION_COUNT] = {
    L".bmp", L".png", L".jpg", L".jpe", L".jpeg", L".tif", L".tiff", L".gif",
};

static wchar_t ascii_lower(wchar_t c) { return c >= L'A' && c <= L'Z' ? (wchar_t)(c + 32) : c; }

bool found_by_long_name(const wchar_t* name, uint32_t length, uint32_t matchLength) {
    // For a match of 4, "a.jpe" has its dot at index 1 and passes; "b.jpeg" has "p" at index 2 and
    // fails.
    return length > matchLength && name[length - matchLength] == L'.';
}

bool name_has_suffix(const wchar_t* name, uint32_t length, const wchar_t* suffix, uint32_t suffixLength) {
    // An empty suffix is refused first, so the dot test looks at a character inside the name.
    if (suffixLength == 0 || !found_by_long_name(name, length, suffixLength)) return false;
    const wchar_t* tail = name + length - suffixLength;
    for (uint32_t i = 0; i < suffixLength; i++)
        if (ascii_lower(tail[i]) != ascii_lower(suffix[i])) return false;
    return true;
}

static bool is_path_character(wchar_t c) { return c == L'\\' || c == L'/' || c == L':'; }

// Characters the file system's search treats as wildcards.
static bool is_wildcard(wchar_t c) { return c == L'*' || c == L'?' || c == L'<' || c == L'>' || c == L'"'; }

uint32_t plain_pattern_suffix(const wchar_t* pattern, uint32_t length) {
    if (length < 3 || pattern[0] != L'*' || pattern[1] != L'.') return 0;
    for (uint32_t i = 2; i < length; i++)
        if (is_wildcard(pattern[i]) || is_path_character(pattern[i])) return 0;
    // The search gives a trailing dot or blank a meaning of its own.
    if (pattern[length - 1] == L'.' || pattern[length - 1] == L' ') return 0;
    // Dropping the star leaves the suffix: "*.pic" gives 4, and it starts at pattern + 1.
    return length - 1;
}

bool pattern_stays_in_folder(const wchar_t* pattern, uint32_t length) {
    if (length == 0) return false;
    for (uint32_t i = 0; i < length; i++)
        if (is_path_character(pattern[i])) return false;
    return true;
}
