// Expanding a folder item: its folders are read and kept sorted in memory,
// then inserted in that order at the end, in slices of WORK_SLICE_MS at most,
// so that a folder of thousands of sub-folders never stalls the window. The
// first slice runs in the expanding notification itself, so a small folder
// is complete before the tree draws it; the rest follow through
// MSG_CONTINUE_EXPANSION. While a folder is still being read nothing is in
// the tree yet: the expansion is stopped and made again once its first
// children are in.
#include "ui/folder_tree/folder_tree_expansion.h"
#include <string.h>
#include "base/heap.h"
#include "ui/common/controls.h"
#include "ui/folder_tree/folder_tree.h"

// At most this many insertions per slice: the tree lays out every new item
// at the end of its slice (or when it expands), which the deadline does not see.
enum { INSERTS_PER_SLICE = 200 };

struct ReadChild {
    LPITEMIDLIST child;  // relative to the job's folder
    SFGAOF attributes;
};

struct ExpansionJob {
    ExpansionJob* next;
    uint32_t serial;        // the item being filled; gone from the live items: the job is dropped
    IShellFolder* folder;   // the item's
    IEnumIDList* children;  // null once every child is read
    ReadChild* read;        // sorted
    uint32_t count, capacity;
    uint32_t inserted;     // read[0 .. inserted) have been handed to the tree
    uint32_t shown;        // of those, the ones the tree took
    bool expandWhenShown;  // its expansion was stopped while reading
};

static ExpansionJob* find_job(uint32_t serial) {
    for (ExpansionJob* job = folderTree.expansions; job; job = job->next)
        if (job->serial == serial) return job;
    return nullptr;
}

ExpansionState expansion_state(uint32_t serial) {
    const ExpansionJob* job = find_job(serial);
    if (!job) return EXPANSION_NONE;
    return job->shown ? EXPANSION_INSERTING : EXPANSION_READING;
}

static void free_job(ExpansionJob* job) {
    for (uint32_t i = job->inserted; i < job->count; ++i) ILFree(job->read[i].child);
    heap_free(job->read);
    if (job->children) job->children->Release();
    job->folder->Release();
    heap_free(job);
}

static void unlink_job(ExpansionJob* job) {
    for (ExpansionJob** link = &folderTree.expansions; *link; link = &(*link)->next) {
        if (*link != job) continue;
        *link = job->next;
        break;
    }
}

static bool keep_read_child(ExpansionJob* job, LPITEMIDLIST child, SFGAOF attributes) {
    if (job->count == job->capacity) {
        uint32_t capacity = job->capacity ? 2 * job->capacity : 64;
        ReadChild* grown = (ReadChild*)heap_realloc(job->read, capacity * sizeof *grown);
        if (!grown) return false;
        job->read = grown;
        job->capacity = capacity;
    }
    IShellFolder* folder = job->folder;
    ReadChild* read = job->read;
    uint32_t at =
        sorted_insert_position(job->count, [&](uint32_t i) { return shell_order(folder, read[i].child, child) > 0; });
    memmove(read + at + 1, read + at, (job->count - at) * sizeof *read);
    read[at] = ReadChild{child, attributes};
    ++job->count;
    return true;
}

// True once every child has been read.
static bool read_slice(ExpansionJob* job, const SliceDeadline& deadline) {
    while (job->children) {
        if (slice_over(deadline)) return false;
        LPITEMIDLIST child = nullptr;
        if (job->children->Next(1, &child, nullptr) != S_OK) {
            job->children->Release();
            job->children = nullptr;
            break;
        }
        LPCITEMIDLIST one = child;
        SFGAOF attributes = CHILD_ATTRIBUTES;
        // Only folders can show (content_of_item), so the rest is not sorted at all.
        if (FAILED(job->folder->GetAttributesOf(1, &one, &attributes)) || !(attributes & SFGAO_FOLDER) ||
            !keep_read_child(job, child, attributes))
            ILFree(child);
    }
    return true;
}

static void insert_slice(HTREEITEM item, const TreeItemData* data, ExpansionJob* job, const SliceDeadline& deadline) {
    DrawingHold hold = hold_tree_drawing(true);
    HTREEITEM firstNew = nullptr;
    for (uint32_t n = 0; n < INSERTS_PER_SLICE && job->inserted < job->count && !slice_over(deadline); ++n) {
        ReadChild& c = job->read[job->inserted++];
        LPITEMIDLIST absolute = data->pidl ? ILCombine(data->pidl, c.child) : ILClone(c.child);
        HTREEITEM inserted = absolute ? insert_shell_item(item, TVI_LAST, ShellChild{job->folder, c.child}, absolute,
                                                          c.attributes, nullptr)
                                      : nullptr;
        if (inserted) {
            if (!firstNew) firstNew = inserted;
            ++job->shown;
        }
        ILFree(c.child);
    }
    release_tree_drawing(&hold, firstNew);
}

// One slice of the job: false once it is finished.
static bool run_slice(ExpansionJob* job, const SliceDeadline& deadline) {
    HTREEITEM item = live_item(job->serial);
    const TreeItemData* data = item_data(item);
    if (!data) return false;  // deleted meanwhile: nothing of it reaches the tree
    if (!read_slice(job, deadline)) return true;
    insert_slice(item, data, job, deadline);
    if (job->expandWhenShown && job->shown) {
        job->expandWhenShown = false;
        SendMessageW(folderTree.tree, TVM_EXPAND, TVE_EXPAND, (LPARAM)item);
    }
    if (job->inserted < job->count) return true;
    if (!job->shown) mark_no_children(folderTree.tree, item);
    return false;
}

static void post_continuation() {
    if (folderTree.expansionPosted || !folderTree.expansions) return;
    folderTree.expansionPosted = PostMessageW(folderTree.tree, MSG_CONTINUE_EXPANSION, 0, 0) != FALSE;
}

static void run_job(ExpansionJob* job, const SliceDeadline& deadline) {
    if (run_slice(job, deadline)) return;
    unlink_job(job);
    free_job(job);
}

bool start_expansion(HTREEITEM item, const TreeItemData* data, IShellFolder* folder, IEnumIDList* children) {
    ExpansionJob* job = (ExpansionJob*)heap_alloc(sizeof(ExpansionJob));
    if (!job) {
        children->Release();
        folder->Release();
        mark_no_children(folderTree.tree, item);
        return true;
    }
    job->serial = data->serial;
    job->folder = folder;
    job->children = children;
    ExpansionJob** tail = &folderTree.expansions;
    while (*tail) tail = &(*tail)->next;
    *tail = job;
    run_job(job, slice_deadline());
    post_continuation();
    // Still reading, nothing to show yet: the tree would expand an empty item.
    if (expansion_state(data->serial) != EXPANSION_READING) return true;
    job->expandWhenShown = true;
    return false;
}

void continue_expansions() {
    folderTree.expansionPosted = false;
    if (folderTree.expansions) run_job(folderTree.expansions, slice_deadline());
    post_continuation();
}

void finish_expansions() {
    const SliceDeadline unbounded = slice_deadline(INFINITE);
    while (folderTree.expansions) run_job(folderTree.expansions, unbounded);
}

void drop_expansions() {
    while (ExpansionJob* job = folderTree.expansions) {
        folderTree.expansions = job->next;
        free_job(job);
    }
}
