#include "image/png_page_touch.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

const uintptr_t pageSize = 4096;  // x86-64 pages on Windows and Linux

size_t pages_of(const PageRange& range) {
    if (range.length == 0) return 0;
    uintptr_t first = (uintptr_t)range.start / pageSize, last = ((uintptr_t)range.start + range.length - 1) / pageSize;
    return (size_t)(last - first + 1);
}

// Writes a zero into each page of the share, at the range's first byte or at
// the page's start, so that no byte outside the ranges is written.
void touch_share(const PageTouchShare* share) {
    size_t page = 0;
    for (int i = 0; i < share->rangeCount; ++i) {
        const PageRange& range = share->ranges[i];
        const size_t pages = pages_of(range);
        if (page + pages <= share->firstPage || page >= share->endPage) {
            page += pages;
            continue;
        }
        const size_t from = share->firstPage > page ? share->firstPage - page : 0;
        const size_t to = share->endPage - page < pages ? share->endPage - page : pages;
        for (size_t k = from; k < to; ++k) {
            uintptr_t at = k == 0 ? (uintptr_t)range.start : ((uintptr_t)range.start / pageSize + k) * pageSize;
            *(volatile uint8_t*)at = 0;
        }
        page += pages;
    }
}

void release_behind_reader(PageRelease* release);

#ifdef _WIN32
DWORD WINAPI touch_main(void* share) {
    touch_share((const PageTouchShare*)share);
    return 0;
}
DWORD WINAPI release_main(void* release) {
    release_behind_reader((PageRelease*)release);
    return 0;
}

int spare_processors() { return (int)GetActiveProcessorCount(ALL_PROCESSOR_GROUPS) - 1; }

// A small stack: a helper only walks pages.
bool start_helper(LPTHREAD_START_ROUTINE entry, void* work, uintptr_t* helper) {
    HANDLE thread = CreateThread(nullptr, 64 * 1024, entry, work, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    *helper = (uintptr_t)thread;
    return thread != nullptr;
}

void decommit_pages(uint8_t* start, size_t length) { VirtualFree(start, length, MEM_DECOMMIT); }
void yield_processor() { SwitchToThread(); }

// No timeout: until the helper has ended it may still write into the ranges,
// which the caller is about to fill, or give back pages of a buffer the caller
// is about to release. Its work is bounded by the pages it was given.
void join_helper(uintptr_t helper) {
    WaitForSingleObject((HANDLE)helper, INFINITE);
    CloseHandle((HANDLE)helper);
}
#else
static_assert(sizeof(pthread_t) <= sizeof(uintptr_t), "a thread fits the helper slot");

void* touch_main(void* share) {
    touch_share((const PageTouchShare*)share);
    return nullptr;
}
void* release_main(void* release) {
    release_behind_reader((PageRelease*)release);
    return nullptr;
}

int spare_processors() { return (int)sysconf(_SC_NPROCESSORS_ONLN) - 1; }

bool start_helper(void* (*entry)(void*), void* work, uintptr_t* helper) {
    pthread_t thread;
    if (pthread_create(&thread, nullptr, entry, work) != 0) return false;
    *helper = (uintptr_t)thread;
    return true;
}

// The pages' contents are dropped; a later touch would find zeros.
void decommit_pages(uint8_t* start, size_t length) { madvise(start, length, MADV_DONTNEED); }
void yield_processor() { sched_yield(); }

void join_helper(uintptr_t helper) { pthread_join((pthread_t)helper, nullptr); }
#endif

// Decommits in steps of this many bytes, so that each call frees a good many pages.
const uintptr_t releaseStep = 1u << 20;

void release_behind_reader(PageRelease* release) {
    const uintptr_t start = (uintptr_t)release->start;
    uintptr_t done = (start + pageSize - 1) / pageSize * pageSize;  // the first whole page
    const uintptr_t end = (start + release->length) / pageSize * pageSize;
    while (!release->finished.load(std::memory_order_acquire)) {
        uintptr_t upTo = (start + release->needed.load(std::memory_order_acquire)) / pageSize * pageSize;
        if (upTo > end) upTo = end;
        if (upTo >= done + releaseStep) {
            decommit_pages((uint8_t*)done, upTo - done);
            done = upTo;
        } else {
            yield_processor();
        }
    }
}

}  // namespace

void start_page_touch(PageTouch* touch, const PageRange* ranges, int rangeCount, bool callerShares) {
    touch->helperCount = 0;
    touch->callerShare = -1;
    if (rangeCount > pageTouchMaxRanges) rangeCount = pageTouchMaxRanges;
    size_t pages = 0;
    for (int i = 0; i < rangeCount; ++i) pages += pages_of(ranges[i]);
    int helpers = spare_processors();
    if (helpers > pageTouchMaxHelpers) helpers = pageTouchMaxHelpers;
    if ((size_t)helpers > pages / pageTouchMinimumPages) helpers = (int)(pages / pageTouchMinimumPages);
    if (helpers < 1) return;
    const int shares = helpers + (callerShares ? 1 : 0);
    for (int h = 0; h < shares; ++h) {
        PageTouchShare* share = &touch->shares[h];
        for (int i = 0; i < rangeCount; ++i) share->ranges[i] = ranges[i];
        share->rangeCount = rangeCount;
        share->firstPage = pages * h / shares;
        share->endPage = pages * (h + 1) / shares;
    }
    for (int h = 0; h < helpers; ++h)
        if (start_helper(touch_main, &touch->shares[h], &touch->helpers[touch->helperCount])) ++touch->helperCount;
    if (callerShares) touch->callerShare = helpers;
}

void finish_page_touch(PageTouch* touch) {
    if (touch->callerShare >= 0) touch_share(&touch->shares[touch->callerShare]);
    for (int h = 0; h < touch->helperCount; ++h) join_helper(touch->helpers[h]);
    touch->helperCount = 0;
    touch->callerShare = -1;
}

void start_page_release(PageRelease* release, uint8_t* start, size_t length) {
    release->start = start;
    release->length = length;
    release->needed.store(0, std::memory_order_relaxed);
    release->finished.store(false, std::memory_order_relaxed);
    release->started = length >= pageReleaseMinimumBytes && spare_processors() >= 1 &&
                       start_helper(release_main, release, &release->helper);
}

void finish_page_release(PageRelease* release) {
    if (!release->started) return;
    release->finished.store(true, std::memory_order_release);
    join_helper(release->helper);
    release->started = false;
}
