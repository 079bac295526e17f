#include "wallpaper/logical_sort.h"
#include <windows.h>
#include <shlwapi.h>
#include <string.h>
#include "base/heap.h"

enum : uint32_t {
    BATCH_ITEMS = 64,  // sorted by one task while the next ones come in
    MAX_WORKERS = 16,
    ITEMS_PER_WORKER = 256,  // a shorter merge is not worth splitting
};

// A sorted stretch of the items. Run `index` of `level` holds the batches
// from index * 2^level up to (index + 1) * 2^level (fewer at the end), so its
// neighbour of the same level is index ^ 1, on the left when index is odd.
struct SortRun {
    SortRun* next;  // in the sorter's waiting list
    uint32_t level;
    uint32_t index;
    uint32_t count;
    const void** items;  // the batch's own, or following this record in its block
};

struct SortBatch {
    LogicalSorter* sorter;
    Task task;
    SortRun run;  // level 0
    const void* items[BATCH_ITEMS];
};

static bool before(SortText text, const void* a, const void* b) { return StrCmpLogicalW(text(a), text(b)) < 0; }

// Merges a[0..na) and b[0..nb) into out; on equal texts a comes first.
static void merge(SortText text, const void** a, uint32_t na, const void** b, uint32_t nb, const void** out) {
    uint32_t i = 0, j = 0;
    while (i < na && j < nb) *out++ = before(text, b[j], a[i]) ? b[j++] : a[i++];
    memcpy(out, a + i, (na - i) * sizeof *out);
    memcpy(out + (na - i), b + j, (nb - j) * sizeof *out);
}

// Sorts items[0..n) in place with scratch of n / 2 items.
static void merge_sort(SortText text, const void** items, const void** scratch, uint32_t n) {
    if (n < 2) return;
    uint32_t half = n / 2;
    merge_sort(text, items, scratch, half);
    merge_sort(text, items + half, scratch, n - half);
    if (!before(text, items[half], items[half - 1])) return;  // already in order: one comparison
    // With the left half moved out, writing from items[0] never overtakes the right half: after i
    // + j outputs the next unread item is at half + j, and i is at most half.
    memcpy(scratch, items, half * sizeof *items);
    merge(text, scratch, half, items + half, n - half, items);
}

// How many of the first d items of the merge of a and b come from a.
static uint32_t items_from_a(SortText text, const void** a, uint32_t na, const void** b, uint32_t nb, uint32_t d) {
    // The bounds keep both indices in range: i < na, and d - 1 - i within 0..nb - 1. For a = {1,
    // 3}, b = {2, 4} and d = 2 the search covers 0..2: 2 before 3 gives hi = 1, 4 not before 1
    // gives lo = 1, so one item comes from a.
    uint32_t lo = d > nb ? d - nb : 0, hi = d < na ? d : na;
    while (lo < hi) {
        uint32_t i = lo + (hi - lo) / 2;
        if (before(text, b[d - 1 - i], a[i]))
            hi = i;
        else
            lo = i + 1;
    }
    return lo;
}

// One thread's part of a merge: output items first..last, from the matching
// stretches of the two runs, which the binary searches find.
struct MergeShare {
    SortText text;
    const void** a;
    uint32_t na;
    const void** b;
    uint32_t nb;
    const void** out;
    uint32_t first, last;
    MergeJob* job;  // null when the thread that split the merge waits for it
    Task task;
};

// A merge of two neighbouring runs split among the pool's threads; the part
// that ends last settles the merged run, so that no pool thread waits for
// another. Kept until the sort ends: the pool still holds the parts' task
// records when their work is done.
struct MergeJob {
    MergeJob* next;
    LogicalSorter* sorter;
    SortRun* left;
    SortRun* right;
    SortRun* merged;
    volatile LONG partsLeft;
    MergeShare* shares;  // following this record in its block
};

static void free_run(SortRun* run) {
    if (run->level > 0) heap_free(run);  // a batch's run lives in its batch
}

static void settle(LogicalSorter* sorter, SortRun* run);

static void merge_part(void* context) {
    MergeShare* s = (MergeShare*)context;
    uint32_t i0 = items_from_a(s->text, s->a, s->na, s->b, s->nb, s->first);
    uint32_t i1 = items_from_a(s->text, s->a, s->na, s->b, s->nb, s->last);
    merge(s->text, s->a + i0, i1 - i0, s->b + (s->first - i0), (s->last - i1) - (s->first - i0), s->out + s->first);
    MergeJob* job = s->job;
    if (!job || InterlockedDecrement(&job->partsLeft) != 0) return;
    free_run(job->left);
    free_run(job->right);
    settle(job->sorter, job->merged);
}

// How many threads share a merge of n items.
static uint32_t merge_parts(const LogicalSorter* sorter, uint32_t n) {
    uint32_t parts = n / ITEMS_PER_WORKER;
    return parts < sorter->workers ? parts : sorter->workers;
}

// The output of the merge of a and b split evenly into parts.
static void split_merge(MergeShare* shares, uint32_t parts, SortText text, const void** a, uint32_t na, const void** b,
                        uint32_t nb, const void** out, MergeJob* job, TaskGroup* group) {
    uint64_t n = (uint64_t)na + nb;
    for (uint32_t k = 0; k < parts; k++)
        shares[k] = MergeShare{text,
                               a,
                               na,
                               b,
                               nb,
                               out,
                               (uint32_t)(n * k / parts),
                               (uint32_t)(n * (k + 1) / parts),
                               job,
                               Task{group, merge_part, &shares[k]}};
}

// Merges a and b into out on this thread and the pool's, and waits for it.
static void merge_and_wait(const LogicalSorter* sorter, const void** a, uint32_t na, const void** b, uint32_t nb,
                           const void** out) {
    uint32_t parts = merge_parts(sorter, na + nb);
    if (parts < 2) {
        merge(sorter->text, a, na, b, nb, out);
        return;
    }
    TaskGroup group;
    start_task_group(&group);
    MergeShare shares[MAX_WORKERS];
    split_merge(shares, parts, sorter->text, a, na, b, nb, out, nullptr, &group);
    for (uint32_t k = 1; k < parts; k++) run_task(&shares[k].task);
    merge_part(&shares[0]);
    wait_task_group(&group);
}

// A run for left followed by right, one level up; null when out of memory.
static SortRun* new_run(const SortRun* left, const SortRun* right) {
    uint32_t n = left->count + right->count;
    SortRun* run = (SortRun*)heap_alloc(sizeof(SortRun) + (size_t)n * sizeof(void*));
    if (!run) return nullptr;
    run->level = left->level + 1;
    run->index = left->index / 2;
    run->count = n;
    run->items = (const void**)(run + 1);
    return run;
}

// True when left's last item does not come after right's first: the runs
// follow each other as they are, as in a folder listed in name order.
static bool in_order(SortText text, const SortRun* left, const SortRun* right) {
    return !before(text, right->items[0], left->items[left->count - 1]);
}

static void concatenate(const SortRun* left, const SortRun* right, SortRun* out) {
    memcpy(out->items, left->items, left->count * sizeof(void*));
    memcpy(out->items + left->count, right->items, right->count * sizeof(void*));
}

// Merges the two neighbouring runs, which are freed, into a new one and
// settles it: here when the merge is short, else in parts on the pool.
static void merge_neighbours(LogicalSorter* sorter, SortRun* left, SortRun* right) {
    SortRun* merged = new_run(left, right);
    bool ordered = merged && in_order(sorter->text, left, right);
    uint32_t parts = merged && !ordered ? merge_parts(sorter, merged->count) : 0;
    MergeJob* job = parts >= 2 ? (MergeJob*)heap_alloc(sizeof(MergeJob) + parts * sizeof(MergeShare)) : nullptr;
    if (job) {
        *job = MergeJob{nullptr, sorter, left, right, merged, (LONG)parts, (MergeShare*)(job + 1)};
        split_merge(job->shares, parts, sorter->text, left->items, left->count, right->items, right->count,
                    merged->items, job, &sorter->group);
        AcquireSRWLockExclusive(&sorter->lock);
        job->next = sorter->jobs;
        sorter->jobs = job;
        ReleaseSRWLockExclusive(&sorter->lock);
        for (uint32_t k = 1; k < parts; k++) run_task(&job->shares[k].task);
        merge_part(&job->shares[0]);
        return;
    }
    if (!merged)
        InterlockedExchange(&sorter->failed, 1);
    else if (ordered)
        concatenate(left, right, merged);
    else
        merge(sorter->text, left->items, left->count, right->items, right->count, merged->items);
    free_run(left);
    free_run(right);
    if (merged) settle(sorter, merged);
}

// A run just sorted: merged with its neighbour if that one is sorted already,
// and so on up the levels; otherwise left waiting for the neighbour, which
// does the merge when it comes.
static void settle(LogicalSorter* sorter, SortRun* run) {
    AcquireSRWLockExclusive(&sorter->lock);
    SortRun** link = &sorter->waiting;
    while (*link && ((*link)->level != run->level || (*link)->index != (run->index ^ 1))) link = &(*link)->next;
    SortRun* neighbour = *link;
    if (neighbour) {
        *link = neighbour->next;
    } else {
        run->next = sorter->waiting;
        sorter->waiting = run;
    }
    ReleaseSRWLockExclusive(&sorter->lock);
    if (!neighbour) return;
    if (run->index & 1)
        merge_neighbours(sorter, neighbour, run);
    else
        merge_neighbours(sorter, run, neighbour);
}

static void sort_batch(void* context) {
    SortBatch* batch = (SortBatch*)context;
    const void* scratch[BATCH_ITEMS / 2];
    merge_sort(batch->sorter->text, batch->items, scratch, batch->run.count);
    settle(batch->sorter, &batch->run);
}

void start_sorting(LogicalSorter* sorter, SortText text) {
    *sorter = LogicalSorter{};
    sorter->text = text;
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    sorter->workers = system.dwNumberOfProcessors < MAX_WORKERS ? system.dwNumberOfProcessors : (DWORD)MAX_WORKERS;
    InitializeSRWLock(&sorter->lock);
    start_task_group(&sorter->group);
}

void add_to_sort(LogicalSorter* sorter, const void* item) {
    if (sorter->failed) return;
    SortBatch* last = sorter->batchCount ? sorter->batches[sorter->batchCount - 1] : nullptr;
    if (!last || last->run.count == BATCH_ITEMS) {
        if (sorter->batchCount == sorter->batchRoom) {
            uint32_t room = sorter->batchRoom ? 2 * sorter->batchRoom : 64;
            SortBatch** grown = (SortBatch**)heap_realloc(sorter->batches, room * sizeof(SortBatch*));
            if (!grown) {
                InterlockedExchange(&sorter->failed, 1);
                return;
            }
            sorter->batches = grown;
            sorter->batchRoom = room;
        }
        last = (SortBatch*)heap_alloc(sizeof(SortBatch));
        if (!last) {
            InterlockedExchange(&sorter->failed, 1);
            return;
        }
        last->sorter = sorter;
        last->task = Task{&sorter->group, sort_batch, last};
        last->run.index = sorter->batchCount;
        last->run.items = last->items;
        sorter->batches[sorter->batchCount++] = last;
    }
    last->items[last->run.count++] = item;
    sorter->count++;
    if (last->run.count == BATCH_ITEMS) run_task(&last->task);
}

// The waiting runs, which no longer have neighbours to come, merged from
// the right into one; null when there are none or memory ran out.
static SortRun* join_waiting(LogicalSorter* sorter) {
    // Ordered from the rightmost, by the first batch each holds.
    SortRun* ordered = nullptr;
    while (SortRun* run = sorter->waiting) {
        sorter->waiting = run->next;
        uint64_t start = (uint64_t)run->index << run->level;
        SortRun** link = &ordered;
        while (*link && ((uint64_t)(*link)->index << (*link)->level) > start) link = &(*link)->next;
        run->next = *link;
        *link = run;
    }
    SortRun* joined = ordered;
    ordered = ordered ? ordered->next : nullptr;
    while (SortRun* left = ordered) {
        ordered = left->next;
        SortRun* merged = joined ? new_run(left, joined) : nullptr;
        if (merged && in_order(sorter->text, left, joined))
            concatenate(left, joined, merged);
        else if (merged)
            merge_and_wait(sorter, left->items, left->count, joined->items, joined->count, merged->items);
        free_run(left);
        if (joined) free_run(joined);
        joined = merged;
    }
    return joined;
}

static void free_batches(LogicalSorter* sorter) {
    while (MergeJob* job = sorter->jobs) {
        sorter->jobs = job->next;
        heap_free(job);
    }
    for (uint32_t i = 0; i < sorter->batchCount; i++) heap_free(sorter->batches[i]);
    heap_free(sorter->batches);
    *sorter = LogicalSorter{};
}

const void** finish_sorting(LogicalSorter* sorter, uint32_t* count) {
    *count = 0;
    SortBatch* last = sorter->batchCount ? sorter->batches[sorter->batchCount - 1] : nullptr;
    if (last && last->run.count < BATCH_ITEMS) sort_batch(last);
    wait_task_group(&sorter->group);
    SortRun* joined = join_waiting(sorter);
    uint32_t n = sorter->count;
    const void** items =
        sorter->failed || (n && !joined) ? nullptr : (const void**)heap_alloc((size_t)n * sizeof(void*));
    if (items) {
        if (n) memcpy(items, joined->items, (size_t)n * sizeof(void*));
        *count = n;
    }
    if (joined) free_run(joined);
    free_batches(sorter);
    return items;
}

bool sort_logical(const void** items, uint32_t n, SortText text) {
    LogicalSorter sorter;
    start_sorting(&sorter, text);
    for (uint32_t i = 0; i < n; i++) add_to_sort(&sorter, items[i]);
    uint32_t count;
    const void** sorted = finish_sorting(&sorter, &count);
    if (!sorted) return false;
    memcpy(items, sorted, (size_t)n * sizeof *items);
    heap_free(sorted);
    return true;
}
