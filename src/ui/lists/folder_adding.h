// Adding a folder's images to the shown list, as the folder browser does it.
#pragma once
#include "base/wide_string.h"

extern WideString lastFolder;  // folder last used to add files

// The folder's images (and with includeSubfolders those of every sub-folder)
// appended to the shown list; the folder becomes lastFolder and the shown
// list box gets the new count, scroll range and the focus.
void add_folder(const wchar_t* folder, bool includeSubfolders);
