#include "base/file_presence.h"
#include <windows.h>
#include <shlwapi.h>
#include <string.h>
#include "base/heap.h"

enum {
    FOLDER_SLOTS = 8,      // folders remembered at a time, the oldest replaced
    FIRST_LISTING = 4096,  // names a folder's first listing may hold
    NAMES_PER_ASK = 256,   // a later listing: this many names per path asked in the folder
};

// One folder: how often it was asked for, and once it has been listed, its
// names in a hash table of offsets into one text buffer.
struct FolderNames {
    wchar_t* folder;  // private heap, 0-terminated
    uint32_t folderLength;
    uint32_t asks;
    uint32_t retryAt;    // asks at which a listing is tried (again)
    wchar_t* text;       // the names, each 0-terminated
    uint32_t* slots;     // hash table: offset + 1 into text, 0 empty
    uint32_t slotCount;  // a power of two, or 0 while not listed
};

struct FilePresence {
    FolderNames folders[FOLDER_SLOTS];
    uint32_t next;  // the slot replaced next
};

FilePresence* open_file_presence() { return (FilePresence*)heap_alloc(sizeof(FilePresence)); }

static void forget_names(FolderNames* f) {
    heap_free(f->text);
    heap_free(f->slots);
    f->text = nullptr;
    f->slots = nullptr;
    f->slotCount = 0;
}

static void forget_folder(FolderNames* f) {
    forget_names(f);
    heap_free(f->folder);
    memset(f, 0, sizeof *f);
}

void close_file_presence(FilePresence* presence) {
    if (!presence) return;
    for (FolderNames& f : presence->folders) forget_folder(&f);
    heap_free(presence);
}

// Only ASCII letters are folded: names equal in other letters but for case
// may land apart and are then asked of the system, which costs time only.
static uint32_t hash_name(const wchar_t* name, uint32_t n) {
    uint32_t h = 2166136261u;
    for (uint32_t i = 0; i < n; ++i) {
        wchar_t c = name[i];
        if (c >= L'a' && c <= L'z') c = (wchar_t)(c - 32);
        h = (h ^ c) * 16777619u;
    }
    return h;
}

static bool same_name(const wchar_t* a, uint32_t n, const wchar_t* b, uint32_t m) {
    return CompareStringOrdinal(a, (int)n, b, (int)m, TRUE) == CSTR_EQUAL;
}

static void insert_name(FolderNames* f, uint32_t offset, uint32_t n) {
    uint32_t mask = f->slotCount - 1;
    for (uint32_t i = hash_name(f->text + offset, n) & mask;; i = (i + 1) & mask)
        if (!f->slots[i]) {
            f->slots[i] = offset + 1;
            return;
        }
}

// Reads the folder's names, at most limit of them; false when it cannot be
// listed or holds more.
static bool list_folder(FolderNames* f, uint32_t limit) {
    wchar_t pattern[MAX_PATH];
    if (f->folderLength + 3 > MAX_PATH) return false;
    memcpy(pattern, f->folder, f->folderLength * sizeof(wchar_t));
    memcpy(pattern + f->folderLength, L"\\*", 3 * sizeof(wchar_t));
    WIN32_FIND_DATAW found;
    HANDLE search =
        FindFirstFileExW(pattern, FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) return false;
    uint32_t used = 0, capacity = 0, count = 0;
    bool complete = true;
    do {
        uint32_t n = (uint32_t)wcslen(found.cFileName);
        if (++count > limit) {
            complete = false;
            break;
        }
        if (used + n + 1 > capacity) {
            uint32_t grown = capacity ? 2 * capacity : 16384;
            while (used + n + 1 > grown) grown *= 2;
            wchar_t* text = (wchar_t*)heap_realloc(f->text, grown * sizeof(wchar_t));
            if (!text) {
                complete = false;
                break;
            }
            f->text = text;
            capacity = grown;
        }
        memcpy(f->text + used, found.cFileName, (n + 1) * sizeof(wchar_t));
        used += n + 1;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    uint32_t slotCount = 16;
    while (complete && slotCount < 2 * count) slotCount *= 2;
    f->slots = complete ? (uint32_t*)heap_alloc(slotCount * sizeof(uint32_t)) : nullptr;
    if (!f->slots) {
        forget_names(f);
        return false;
    }
    f->slotCount = slotCount;
    for (uint32_t offset = 0; offset < used;) {
        uint32_t n = (uint32_t)wcslen(f->text + offset);
        insert_name(f, offset, n);
        offset += n + 1;
    }
    return true;
}

static bool listed(const FolderNames* f, const wchar_t* name, uint32_t n) {
    uint32_t mask = f->slotCount - 1;
    for (uint32_t i = hash_name(name, n) & mask; f->slots[i]; i = (i + 1) & mask) {
        const wchar_t* entry = f->text + f->slots[i] - 1;
        if (same_name(entry, (uint32_t)wcslen(entry), name, n)) return true;
    }
    return false;
}

static FolderNames* folder_of(FilePresence* presence, const wchar_t* folder, uint32_t n) {
    for (FolderNames& f : presence->folders)
        if (f.folder && same_name(f.folder, f.folderLength, folder, n)) return &f;
    FolderNames* f = &presence->folders[presence->next];
    presence->next = (presence->next + 1) % FOLDER_SLOTS;
    forget_folder(f);
    f->folder = (wchar_t*)heap_alloc((n + 1) * sizeof(wchar_t));
    if (!f->folder) return nullptr;
    memcpy(f->folder, folder, n * sizeof(wchar_t));
    f->folderLength = n;
    f->retryAt = 2;  // a folder asked for once is not worth a listing
    return f;
}

bool file_present(FilePresence* presence, const wchar_t* path, uint32_t n) {
    const wchar_t* slash = nullptr;
    for (uint32_t i = 0; i < n; ++i)
        if (path[i] == L'\\') slash = path + i;
    FolderNames* f = presence && slash && slash > path ? folder_of(presence, path, (uint32_t)(slash - path)) : nullptr;
    if (f) {
        ++f->asks;
        // A folder too large for its asks so far is tried again once it has
        // been asked for four times as often.
        if (!f->slotCount && f->asks >= f->retryAt) {
            uint32_t limit = f->asks > 2 ? (uint32_t)NAMES_PER_ASK * f->asks : (uint32_t)FIRST_LISTING;
            if (!list_folder(f, limit)) f->retryAt = 4 * f->asks;
        }
        const wchar_t* name = slash + 1;
        if (f->slotCount && listed(f, name, (uint32_t)(path + n - name))) return true;
    }
    return PathFileExistsW(path) != FALSE;
}
