#include "wallpaper/folder_scan.h"
#include <shlwapi.h>
#include <string.h>
#include "base/app_state.h"
#include "base/heap.h"
#include "base/paths.h"
#include "image/image_size.h"
#include "image/susie_host.h"
#include "wallpaper/folder_scan_rules.h"
#include "wallpaper/list_appender.h"
#include "wallpaper/logical_sort.h"

static bool no_min_size() { return activeMinWidth == 0 && activeMinHeight == 0; }

static bool size_is_enough(int32_t width, int32_t height) {
    return width >= activeMinWidth && height >= activeMinHeight;
}

bool image_meets_min_size(const wchar_t* path) {
    if (no_min_size()) return true;
    int32_t width, height;
    ImageFormat format = read_image_size(path, &width, &height);
    if (format == FMT_UNREADABLE) return false;
    if (format == FMT_OTHER) {
        PluginHost host = settings_plugin_host();
        width = height = 0;
        get_picture_size_via_plugin(&host, path, &width, &height);
    }
    return size_is_enough(width, height);
}

StringNode* list_subfolders(const wchar_t* folder) {
    StringNode* first = nullptr;
    StringNode* last = append_string_node(&first, folder, (uint32_t)wcslen(folder));
    if (!last) return nullptr;
    WideString search = {};
    bool complete = true;
    for (StringNode* node = first; node && complete; node = node->next) {
        path_join(&search, node->text.data, node->text.length, L"*", 1);
        WIN32_FIND_DATAW found;
        HANDLE find = FindFirstFileExW(text_of(&search), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                                       FIND_FIRST_EX_LARGE_FETCH);
        if (find == INVALID_HANDLE_VALUE) continue;
        do {
            DWORD attributes = found.dwFileAttributes;
            if (!(attributes & FILE_ATTRIBUTE_DIRECTORY) || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
                found.cFileName[0] == L'.')
                continue;
            // Appended after the last node, so the walk reaches it level by level.
            StringNode* sub = append_string_node(&last->next, nullptr, 0);
            if (sub)
                path_join(&sub->text, node->text.data, node->text.length, found.cFileName,
                          (uint32_t)wcslen(found.cFileName));
            if (!sub || !sub->text.data) {
                complete = false;
                break;
            }
            last = sub;
        } while (FindNextFileW(find, &found));
        FindClose(find);
    }
    free_wide_string(&search);
    if (!complete) {
        free_string_list(first);
        return nullptr;
    }
    return first;
}

// The names found in one folder, in blocks that never move: the sorter holds
// pointers to them while the search goes on.
struct NameBlock {
    NameBlock* next;
    uint32_t used;
    wchar_t text[8192];
};

// What one add needs across its folders: the list with its index, the
// plug-in patterns, and the plug-ins that measure formats not built in.
struct FolderScan {
    ListAppender appender;
    StringNode* patterns;  // whole patterns such as *.pic
    PluginHost host;
    PluginSession session;
    bool sessionOpen;
    WideString path;          // the folder, a backslash, and the name of the file in hand
    uint32_t folderLength;    // characters of path before the name
    NameBlock* names;         // found in the folder in hand
    uint64_t nameCharacters;  // in names, terminators not counted
    LogicalSorter sorter;     // sorting them as they are found
};

static const wchar_t* keep_name(FolderScan* scan, const wchar_t* name, uint32_t length) {
    NameBlock* block = scan->names;
    if (!block || block->used + length + 1 > ARRAYSIZE(block->text)) {
        block = (NameBlock*)heap_alloc(sizeof(NameBlock));
        if (!block) return nullptr;
        block->next = scan->names;
        scan->names = block;
    }
    wchar_t* kept = block->text + block->used;
    memcpy(kept, name, (size_t)length * sizeof(wchar_t));
    kept[length] = 0;
    block->used += length + 1;
    scan->nameCharacters += length;
    return kept;
}

static void free_names(FolderScan* scan) {
    while (scan->names) {
        NameBlock* next = scan->names->next;
        heap_free(scan->names);
        scan->names = next;
    }
    scan->nameCharacters = 0;
}

// path := the folder of the scan and a backslash (unless it ends in one).
static bool set_folder(FolderScan* scan, const wchar_t* folder, uint32_t length) {
    assign(&scan->path, L"");
    path_join(&scan->path, folder, length, L"", 0);
    scan->folderLength = scan->path.length;
    return scan->path.data && scan->path.length > 0;
}

// path := the folder and name; false when it cannot be held.
static bool set_name(FolderScan* scan, const wchar_t* name, uint32_t length) {
    if (!scan->path.data) return false;
    scan->path.length = scan->folderLength;
    scan->path.data[scan->folderLength] = 0;
    append(&scan->path, name, length);
    return scan->path.data && scan->path.length == scan->folderLength + length;
}

static void begin_scan(FolderScan* scan, ImageList* list) {
    *scan = FolderScan{};
    begin_appending(&scan->appender, list);
    scan->host = settings_plugin_host();
    scan->patterns = list_plugin_patterns(&scan->host, true);
}

static void end_scan(FolderScan* scan) {
    if (scan->sessionOpen) close_plugin_session(&scan->session);
    free_string_list(scan->patterns);
    end_appending(&scan->appender);
    free_wide_string(&scan->path);
}

// image_meets_min_size with the plug-ins kept loaded for the whole scan.
static bool scan_meets_min_size(FolderScan* scan, const wchar_t* path) {
    if (no_min_size()) return true;
    int32_t width, height;
    ImageFormat format = read_image_size(path, &width, &height);
    if (format == FMT_UNREADABLE) return false;
    if (format == FMT_OTHER) {
        if (!scan->sessionOpen) {
            open_plugin_session(&scan->session, &scan->host);
            scan->sessionOpen = true;
        }
        width = height = 0;
        plugin_session_picture_size(&scan->session, path, &width, &height);
    }
    return size_is_enough(width, height);
}

static bool is_image_name(const FolderScan* scan, const wchar_t* name, uint32_t length) {
    for (const wchar_t* extension : BUILTIN_IMAGE_EXTENSIONS)
        if (name_has_suffix(name, length, extension, (uint32_t)wcslen(extension))) return true;
    for (const StringNode* p = scan->patterns; p; p = p->next) {
        uint32_t suffix = plain_pattern_suffix(p->text.data, p->text.length);
        if (suffix && name_has_suffix(name, length, p->text.data + 1, suffix)) return true;
    }
    return false;
}

// Keeps the name, and starts sorting it, when its file is big enough.
static bool take_file(FolderScan* scan, const wchar_t* name, uint32_t length) {
    if (!no_min_size()) {
        if (!set_name(scan, name, length)) return false;
        if (!scan_meets_min_size(scan, scan->path.data)) return true;
    }
    const wchar_t* kept = keep_name(scan, name, length);
    if (kept) add_to_sort(&scan->sorter, kept);
    return kept != nullptr;
}

// The files of one search of the folder that are images. Without a pattern
// the search lists everything once and the names are matched here against
// the built-in extensions and the plain plug-in patterns; a plug-in pattern
// with wildcards of its own is left to the file system, with the long-name
// rule against 8.3 aliases.
static bool collect(FolderScan* scan, const WideString* pattern) {
    WideString search = {};
    assign_copy(&search, &scan->path);
    if (pattern)
        append_copy(&search, pattern);
    else
        append(&search, L"*", 1);
    WIN32_FIND_DATAW found;
    HANDLE find = search.data ? FindFirstFileExW(search.data, FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                                                 FIND_FIRST_EX_LARGE_FETCH)
                              : INVALID_HANDLE_VALUE;
    free_wide_string(&search);
    if (find == INVALID_HANDLE_VALUE) return true;
    bool ok = true;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        uint32_t length = (uint32_t)wcslen(found.cFileName);
        bool image = pattern ? found_by_long_name(found.cFileName, length, pattern->length - 1)
                             : is_image_name(scan, found.cFileName, length);
        if (image) ok = take_file(scan, found.cFileName, length);
    } while (ok && FindNextFileW(find, &found));
    FindClose(find);
    return ok;
}

static const wchar_t* name_text(const void* item) { return (const wchar_t*)item; }

// Appends the folder's names in the order given. What the paths share, the
// folder, is hashed and measured once; each name goes on from there.
static int32_t append_names(FolderScan* scan, const wchar_t** order, uint32_t count) {
    ImageList* list = scan->appender.list;
    uint32_t folderHash = path_hash(PATH_HASH_START, scan->path.data, scan->folderLength);
    // Storage is made for the entries not listed yet.
    uint64_t characters = (uint64_t)count * scan->folderLength + scan->nameCharacters;
    if (list->count > 0) {
        uint32_t fresh = 0;
        characters = 0;
        for (uint32_t i = 0; i < count; i++) {
            uint32_t length = (uint32_t)wcslen(order[i]);
            if (set_name(scan, order[i], length) &&
                is_listed_hashed(&scan->appender, scan->path.data, scan->path.length,
                                 path_hash(folderHash, order[i], length)))
                continue;
            order[fresh++] = order[i];
            characters += scan->folderLength + length;
        }
        count = fresh;
    }
    expect_entries(&scan->appender, count, characters);
    int32_t added = 0;
    for (uint32_t i = 0; i < count; i++) {
        uint32_t length = (uint32_t)wcslen(order[i]);
        if (!set_name(scan, order[i], length) ||
            !append_hashed_unless_listed(&scan->appender, scan->path.data, scan->path.length,
                                         path_hash(folderHash, order[i], length)))
            continue;
        added++;
    }
    return added;
}

static int32_t scan_one_folder(FolderScan* scan, const wchar_t* folder, uint32_t folderLength) {
    if (folderLength == 0 || !set_folder(scan, folder, folderLength)) return 0;
    start_sorting(&scan->sorter, name_text);
    bool ok = collect(scan, nullptr);
    for (const StringNode* p = scan->patterns; ok && p; p = p->next)
        if (!plain_pattern_suffix(p->text.data, p->text.length) &&
            pattern_stays_in_folder(p->text.data, p->text.length))
            ok = collect(scan, &p->text);
    uint32_t count;
    const wchar_t** order = (const wchar_t**)finish_sorting(&scan->sorter, &count);
    int32_t added = order && ok ? append_names(scan, order, count) : 0;
    heap_free(order);
    free_names(scan);
    return added;
}

int32_t scan_folder(const wchar_t* folder, ImageList* list) {
    FolderScan scan;
    begin_scan(&scan, list);
    int32_t added = scan_one_folder(&scan, folder, (uint32_t)wcslen(folder));
    end_scan(&scan);
    return added;
}

int32_t add_folder_images(const wchar_t* folder, bool includeSubfolders, ImageList* list) {
    if (!includeSubfolders) return scan_folder(folder, list);
    StringNode* folders = list_subfolders(folder);
    if (!folders) return 0;
    FolderScan scan;
    begin_scan(&scan, list);
    int32_t added = 0;
    for (StringNode* node = folders; node; node = node->next)
        added += scan_one_folder(&scan, node->text.data, node->text.length);
    end_scan(&scan);
    free_string_list(folders);
    return added;
}
