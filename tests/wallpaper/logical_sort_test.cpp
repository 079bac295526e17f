// The natural-order sort against a plain stable sort with StrCmpLogicalW, at
// sizes sorted by one thread and by several.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlwapi.h>
#include <algorithm>
#include <string>
#include <vector>
#include "wallpaper/logical_sort.h"

namespace {

const wchar_t* text_of_item(const void* item) { return ((const std::wstring*)item)->c_str(); }

TEST(LogicalSort, SameOrderAsAPlainStableSort) {
    // Names that differ in digits, in letter case only (equal: their order
    // must stay) and in prefix, so that runs interleave.
    std::vector<std::wstring> names;
    uint32_t state = 2463534242u;
    for (int i = 0; i < 20000; i++) {
        state ^= state << 13, state ^= state >> 17, state ^= state << 5;
        static const wchar_t* prefixes[] = {L"img", L"IMG", L"photo ", L"a", L"\u00e9t\u00e9"};
        names.push_back(prefixes[state % 5] + std::to_wstring(state % 997) + (state & 64 ? L".jpg" : L".png"));
    }
    auto stable_sorted = [](std::vector<const void*> items) {
        std::stable_sort(items.begin(), items.end(), [](const void* a, const void* b) {
            return StrCmpLogicalW(text_of_item(a), text_of_item(b)) < 0;
        });
        return items;
    };
    for (uint32_t n : {0u, 1u, 2u, 3u, 63u, 64u, 65u, 129u, 1023u, 1024u, 2049u, 4097u, 9999u, 20000u}) {
        std::vector<const void*> given;
        for (uint32_t i = 0; i < n; i++) given.push_back(&names[i]);
        // As listed, and already in order (whole runs then follow each other).
        for (bool inOrder : {false, true}) {
            std::vector<const void*> sorted = inOrder ? stable_sorted(given) : given;
            std::vector<const void*> expected = stable_sorted(sorted);
            ASSERT_TRUE(sort_logical(sorted.data(), n, text_of_item));
            EXPECT_TRUE(sorted == expected) << n << " names" << (inOrder ? ", in order" : "");
        }
    }
}

TEST(LogicalSort, DigitsByValue) {
    std::vector<std::wstring> names = {L"img10.png", L"img2.png", L"IMG1.png", L"img02.png"};
    std::vector<const void*> items;
    for (const std::wstring& s : names) items.push_back(&s);
    ASSERT_TRUE(sort_logical(items.data(), (uint32_t)items.size(), text_of_item));
    EXPECT_EQ(*(const std::wstring*)items[0], L"IMG1.png");
    EXPECT_EQ(*(const std::wstring*)items.back(), L"img10.png");
}

}  // namespace
