// Adding the images of a folder to an image list: the files with a built-in
// image extension or a plug-in pattern, at least the active minimum size, in
// natural order; optionally those of every sub-folder as well. The folder is
// read once, at that moment; later changes in it are not followed.
#pragma once
#include <stdint.h>
#include "base/image_lists.h"
#include "base/wide_string.h"

// True when the file is at least the active minimum size (activeMinWidth x
// activeMinHeight) (always, without a
// minimum, and then without opening the file). Formats that are not built in
// are measured by the plug-ins.
bool image_meets_min_size(const wchar_t* path);

// The folder followed by all its sub-folders at any depth, level by level,
// each level in the order the file system lists it. Names beginning with "."
// and folder links (reparse points, which may lead back to an ancestor) are
// left out. Null when a node cannot be allocated. Freed with free_string_list.
StringNode* list_subfolders(const wchar_t* folder);

// Appends the images directly in the folder; returns how many were added.
int32_t scan_folder(const wchar_t* folder, ImageList* list);

// Appends the images of the folder, or of it and all its sub-folders, folder
// by folder in the order of list_subfolders; returns how many were added.
int32_t add_folder_images(const wchar_t* folder, bool includeSubfolders, ImageList* list);
