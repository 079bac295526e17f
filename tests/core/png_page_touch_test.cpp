#include <gtest/gtest.h>
#include <chrono>
#include <thread>
#include <vector>
#include "base/heap.h"
#include "image/png_page_touch.h"

namespace {

// Helpers write only into the ranges they are given, and leave them as they
// were: ranges of zeros at odd offsets and lengths within a marked buffer,
// enough pages that helpers start, with and without the caller's own share.
TEST(PngPageTouch, TouchesOnlyInsideTheRangesAndChangesNothing) {
    const uint8_t mark = 0xAB;
    const size_t size = 6u << 20;
    std::vector<uint8_t> buffer(size, mark);
    const PageRange ranges[3] = {{buffer.data() + 100, (1u << 20) + 3},
                                 {buffer.data() + (2u << 20) + 4095, 1},
                                 {buffer.data() + (3u << 20) + 1, (2u << 20) + 7}};
    for (const PageRange& r : ranges) std::fill(r.start, r.start + r.length, 0);
    const std::vector<uint8_t> before = buffer;
    for (bool callerShares : {false, true}) {
        for (int rangeCount = 1; rangeCount <= 3; ++rangeCount) {
            PageTouch touch;
            start_page_touch(&touch, ranges, rangeCount, callerShares);
            finish_page_touch(&touch);
            ASSERT_TRUE(buffer == before) << "caller share " << callerShares << ", ranges " << rangeCount;
        }
    }
}

// Pages behind the reader go, but never a byte the reader still needs: after
// each published offset (a short pause lets the helper act on it) every byte
// from there on keeps its value.
TEST(PngPageRelease, KeepsEverythingFromThePublishedOffsetOn) {
    const size_t size = 12u << 20, step = (1u << 20) + 100;
    uint8_t* buffer = (uint8_t*)pixels_alloc(size);
    ASSERT_NE(buffer, nullptr);
    for (size_t i = 0; i < size; ++i) buffer[i] = (uint8_t)(i % 251 + 1);
    PageRelease release;
    start_page_release(&release, buffer + 7, size - 7);
    for (size_t needed = step; needed < size - 7; needed += step) {
        publish_page_release(&release, needed);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        for (size_t i = 7 + needed; i < size; ++i)
            ASSERT_EQ(buffer[i], (uint8_t)(i % 251 + 1)) << "offset " << i << " after publishing " << needed;
    }
    finish_page_release(&release);
    pixels_free(buffer);
}

}  // namespace
