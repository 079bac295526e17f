// The file-type filter of the open-file dialog that adds images to a list:
// pairs of NUL-terminated strings (description, pattern) ended by an extra NUL.
#pragma once
#include <windows.h>
#include "base/wide_string.h"

// String ids of the language module for the descriptions; pluginText is 0
// when there are no plug-in patterns.
struct OpenFilterTexts {
    UINT allImagesText, bmpText, pngText, jpegText, tiffText, gifText, allFilesText, pluginText;
};

// The plug-in patterns joined with ";", leaving out any of 259 characters or more.
void join_plugin_patterns(const StringNode* patterns, WideString* joined);

// All images (the built-in patterns and the plug-in patterns), one line per
// built-in format, the plug-in formats when pluginText is set, all files. A
// description missing from the language module shows its pattern instead, as
// an empty one would end the list.
void build_open_filter(const OpenFilterTexts* texts, const WideString* pluginPatterns, WideString* filter);
