#include <gtest/gtest.h>
#include <vector>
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

}  // namespace
