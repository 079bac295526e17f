/*
 * Sorts pointers by their text with a parallel merge sort. add_to_sort hands each full batch of
 * 512 to the thread pool; finish_sorting sorts a partial last batch itself, waits for the others,
 * lays the batches end to end and merges them in rounds of growing runs. In a round each worker
 * fills its own stretch of the output, whose inputs it finds by binary search. Ties go to the
 * left-hand run throughout, which keeps the sort stable. The sorter must stay at one address from
 * start_sorting to finish_sorting, as batches and tasks point to it.
 */
#include "wallpaper/logical_sort.h"
#include <windows.h>
#include <shlwapi.h>
#include <string.h>
#include "base/heap.h"

enum : uint32_t {
    BATCH_ITEMS = 512,  // sorted by one thread while the next ones come in
    MAX_WORKERS = 8,
    ITEMS_PER_WORKER = 1024,
};

struct SortBatch {
    LogicalSorter* sorter;
    Task task;
    uint32_t count;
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

static void sort_batch(void* context) {
    SortBatch* batch = (SortBatch*)context;
    const void* scratch[BATCH_ITEMS / 2];
    merge_sort(batch->sorter->text, batch->items, scratch, batch->count);
}

void start_sorting(LogicalSorter* sorter, SortText text) {
    *sorter = LogicalSorter{};
    sorter->text = text;
    start_task_group(&sorter->group);
}

void add_to_sort(LogicalSorter* sorter, const void* item) {
    if (sorter->failed) return;
    SortBatch* last = sorter->batchCount ? sorter->batches[sorter->batchCount - 1] : nullptr;
    if (!last || last->count == BATCH_ITEMS) {
        if (sorter->batchCount == sorter->batchRoom) {
            uint32_t room = sorter->batchRoom ? 2 * sorter->batchRoom : 64;
            // Only the array of pointers may move; the batches stay where they are, which tasks
            // already running need.
            SortBatch** grown = (SortBatch**)heap_realloc(sorter->batches, room * sizeof(SortBatch*));
            if (!grown) {
                sorter->failed = true;
                return;
            }
            sorter->batches = grown;
            sorter->batchRoom = room;
        }
        last = (SortBatch*)heap_alloc(sizeof(SortBatch));
        if (!last) {
            sorter->failed = true;
            return;
        }
        last->sorter = sorter;
        last->task = Task{&sorter->group, sort_batch, last};
        sorter->batches[sorter->batchCount++] = last;
    }
    last->items[last->count++] = item;
    sorter->count++;
    if (last->count == BATCH_ITEMS) run_task(&last->task);
}

// Merging the sorted runs, round by round, each round's output split evenly
// among the workers.
struct MergeRound {
    SortText text;
    uint32_t n;
    uint32_t workers;
    const void** from;  // runs of `run` items (the last one shorter)
    const void** to;
    uint32_t run;
};

static uint32_t share_start(const MergeRound* round, uint32_t worker) {
    // With 5000 items and 4 workers the shares start at 0, 1250, 2500 and 3750; worker 4 gives
    // 5000, the end of the last share. The 64-bit product cannot overflow.
    return (uint32_t)((uint64_t)round->n * worker / round->workers);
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

// The worker's part of the round's output: for every pair of runs its part
// overlaps, the matching stretches of the two runs merged.
static void merge_share(MergeRound* round, uint32_t worker) {
    uint32_t first = share_start(round, worker), last = share_start(round, worker + 1);
    uint32_t pairLength = 2 * round->run;
    // With 5000 items, 4 workers and runs of 512, worker 1 covers 1250..2500: outputs 226..1024 of
    // the pair at 1024, then 0..452 of the pair at 2048, where worker 2 carries on.
    for (uint32_t pair = first - first % pairLength; pair < last; pair += pairLength) {
        const void** a = round->from + pair;
        uint32_t na = round->n - pair < round->run ? round->n - pair : round->run;
        const void** b = a + na;
        // A last run without a partner gets nb = 0 and is copied as it is.
        uint32_t rest = round->n - pair - na, nb = rest < round->run ? rest : round->run;
        uint32_t d0 = first > pair ? first - pair : 0;
        uint32_t d1 = (last < pair + na + nb ? last : pair + na + nb) - pair;
        uint32_t i0 = items_from_a(round->text, a, na, b, nb, d0), i1 = items_from_a(round->text, a, na, b, nb, d1);
        merge(round->text, a + i0, i1 - i0, b + (d0 - i0), (d1 - i1) - (d0 - i0), round->to + pair + d0);
    }
}

struct RoundShare {
    MergeRound* round;
    uint32_t worker;
    Task task;
};

static void merge_task(void* context) {
    RoundShare* share = (RoundShare*)context;
    merge_share(share->round, share->worker);
}

// One round: worker 0 on this thread, the others in the thread pool.
static void run_round(MergeRound* round) {
    TaskGroup group;
    start_task_group(&group);
    RoundShare shares[MAX_WORKERS];
    for (uint32_t w = 0; w < round->workers; w++)
        shares[w] = RoundShare{round, w, Task{&group, merge_task, &shares[w]}};
    for (uint32_t w = 1; w < round->workers; w++) run_task(&shares[w].task);
    merge_task(&shares[0]);
    // The tasks use shares and group in this stack frame, so they must end before it does.
    wait_task_group(&group);
}

static uint32_t worker_count(uint32_t n) {
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    uint32_t workers = n / ITEMS_PER_WORKER;
    if (workers > system.dwNumberOfProcessors) workers = system.dwNumberOfProcessors;
    if (workers > MAX_WORKERS) workers = MAX_WORKERS;
    return workers ? workers : 1;
}

static void free_batches(LogicalSorter* sorter) {
    for (uint32_t i = 0; i < sorter->batchCount; i++) heap_free(sorter->batches[i]);
    heap_free(sorter->batches);
    *sorter = LogicalSorter{};
}

const void** finish_sorting(LogicalSorter* sorter, uint32_t* count) {
    *count = 0;
    SortBatch* last = sorter->batchCount ? sorter->batches[sorter->batchCount - 1] : nullptr;
    if (last && last->count < BATCH_ITEMS) sort_batch(last);
    // Waited for even after a failed allocation, since the pool may still be sorting batches that
    // free_batches is about to free.
    wait_task_group(&sorter->group);
    uint32_t n = sorter->count;
    const void** items = sorter->failed ? nullptr : (const void**)heap_alloc(2 * (size_t)n * sizeof(void*));
    if (items) {
        for (uint32_t i = 0; i < sorter->batchCount; i++)
            memcpy(items + (size_t)i * BATCH_ITEMS, sorter->batches[i]->items,
                   sorter->batches[i]->count * sizeof(void*));
        MergeRound round = {sorter->text, n, worker_count(n), items, items + n, BATCH_ITEMS};
        // 5000 items take four rounds, with runs of 512, 1024, 2048 and 4096; run then becomes n,
        // which ends the loop.
        while (round.run < n) {
            run_round(&round);
            const void** swap = round.from;
            round.from = round.to;
            round.to = swap;
            round.run = round.run > n / 2 ? n : 2 * round.run;
        }
        // An odd number of rounds leaves the result in the second half, but the caller reads from
        // items and frees it.
        if (round.from != items) memcpy(items, round.from, (size_t)n * sizeof(void*));
        *count = n;
    }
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
