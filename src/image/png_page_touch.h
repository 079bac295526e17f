// The first write to each page of a fresh buffer costs a page fault, several
// microseconds each; a large decode's buffers take thousands of them. Helper
// threads take those faults on buffers that the decoder fills next, while it
// does other work: each writes a zero byte into every page of the ranges it is
// given. The ranges must hold zeros (fresh memory) and must not be read or
// written by anyone else until finish_page_touch returns.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <atomic>

struct PageRange {
    uint8_t* start;
    size_t length;
};

const int pageTouchMaxRanges = 3;
const int pageTouchMaxHelpers = 6;

// One helper's share: the pages [firstPage, endPage) of the ranges laid end to end.
struct PageTouchShare {
    PageRange ranges[pageTouchMaxRanges];
    int rangeCount;
    size_t firstPage, endPage;
};

struct PageTouch {
    PageTouchShare shares[pageTouchMaxHelpers + 1];  // the last one the caller's, when it takes one
    uintptr_t helpers[pageTouchMaxHelpers];          // the started helpers' threads
    int helperCount;
    int callerShare;  // index of the caller's share, -1 for none
};

// Each helper takes at least this many pages, and ranges with fewer in all are
// touched by no one: a helper's start would cost about as much as the faults
// it takes. Page faults scale well over several threads, so up to
// pageTouchMaxHelpers helpers share the work, one processor left to the caller.
const size_t pageTouchMinimumPages = 512;

// Starts helpers over the pages of the ranges (at most pageTouchMaxRanges,
// empty ones allowed). With callerShares the caller, which has nothing else to
// do meanwhile, takes a share of its own in finish_page_touch. Where no helper
// starts (a single processor, no thread), the pages of its share are left to
// the decoder's own first writes, as without helpers.
void start_page_touch(PageTouch* touch, const PageRange* ranges, int rangeCount, bool callerShares);

// Touches the caller's share, if any, and waits until every helper has
// finished; then the ranges are the caller's again.
void finish_page_touch(PageTouch* touch);

// A helper that gives back the pages of a buffer behind a reader walking it
// from its start, so that releasing the buffer afterwards has little left to
// do: once the reader has published that it needs nothing before an offset,
// the whole pages before it are decommitted. The buffer must come from
// pixels_alloc, and the reader must not touch the bytes before a published
// offset again.
struct PageRelease {
    uint8_t* start;
    size_t length;
    std::atomic<size_t> needed;  // the reader needs nothing before start + needed
    std::atomic<bool> finished;
    uintptr_t helper;
    bool started;
};

// Buffers smaller than this are left whole: the helper would save little.
const size_t pageReleaseMinimumBytes = 4u << 20;

void start_page_release(PageRelease* release, uint8_t* start, size_t length);

inline void publish_page_release(PageRelease* release, size_t needed) {
    release->needed.store(needed, std::memory_order_release);
}

// Stops the helper and waits for it; the buffer's remaining pages are left as they are.
void finish_page_release(PageRelease* release);
