// Which file names of a folder are images to add, free of the platform: the
// built-in extensions in the order a folder is searched for them, and the
// plug-in patterns.
#pragma once
#include <stdint.h>

enum { BUILTIN_EXTENSION_COUNT = 8 };
extern const wchar_t* const BUILTIN_IMAGE_EXTENSIONS[BUILTIN_EXTENSION_COUNT];

// True when a name the search for "*" plus the last matchLength characters of
// a pattern returned was found through its own long name: it is longer than
// that and a "." stands where the match begins. A search for "*.jpe" also
// finds "b.jpeg" through its 8.3 alias B~1.JPE; this drops it.
bool found_by_long_name(const wchar_t* name, uint32_t length, uint32_t matchLength);

// True when the name ends in the suffix (".jpe", ".pic"), ASCII case ignored,
// and is longer than it: what a search for "*" + suffix keeps by the rule above.
bool name_has_suffix(const wchar_t* name, uint32_t length, const wchar_t* suffix, uint32_t suffixLength);

// The length of the suffix (from the dot) of a plain plug-in pattern: "*."
// followed by characters that are neither wildcards nor path characters, not
// ending in a dot or blank. 0 for any other pattern, which the file system's
// own search has to match.
uint32_t plain_pattern_suffix(const wchar_t* pattern, uint32_t length);

// A plug-in pattern that names files inside the folder: no path characters,
// so it cannot lead a search anywhere else.
bool pattern_stays_in_folder(const wchar_t* pattern, uint32_t length);
