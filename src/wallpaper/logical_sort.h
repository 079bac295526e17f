// Sorting texts in the shell's natural order (StrCmpLogicalW: case ignored,
// runs of digits compared by value), stable: equal texts keep their order.
//
// StrCmpLogicalW is the whole cost of sorting a large folder (about a
// microsecond a call under Wine), so the items are sorted in batches on the
// thread pool while they are still being collected, and neighbouring sorted
// runs are merged there as soon as both are ready, long merges split among
// several threads. What is left when the last item comes is that item's
// batch and the merges it completes.
#pragma once
#include <stdint.h>
#include "base/task_group.h"

typedef const wchar_t* (*SortText)(const void* item);

struct SortBatch;
struct SortRun;
struct MergeJob;

struct LogicalSorter {
    SortText text;
    SortBatch** batches;  // private heap, in the order the items came
    uint32_t batchCount;
    uint32_t batchRoom;
    uint32_t count;        // items added
    uint32_t workers;      // threads a long merge is split among
    TaskGroup group;       // the batches being sorted and merged
    SRWLOCK lock;          // guards waiting and jobs
    SortRun* waiting;      // sorted runs whose neighbour is not sorted yet
    MergeJob* jobs;        // the merges split among threads, kept until the end
    volatile LONG failed;  // an allocation failed: no order can be given
};

void start_sorting(LogicalSorter* sorter, SortText text);
void add_to_sort(LogicalSorter* sorter, const void* item);
// Waits for the batches and merges them: the items in order (private heap,
// heap_free it) and their count, or null when memory ran out. The sorter is
// done with either way.
const void** finish_sorting(LogicalSorter* sorter, uint32_t* count);

// Sorts an array in place; false, with the order unchanged, when the work
// space cannot be allocated.
bool sort_logical(const void** items, uint32_t n, SortText text);
