/*
 * Checks the growable wide string buffer, the number formatting and comparison helpers beside it,
 * and the linked list of strings. The buffer tests start from a zeroed WideString, change it
 * through free functions and then look straight at data, length and capacity, so growth steps and
 * zero filling are part of what they fix.
 */
#include <gtest/gtest.h>
#include <limits.h>
#include "base/wide_string.h"

namespace {

// Frees the buffer when the test ends, also when an ASSERT leaves it early.
struct Text {
    WideString s = {};
    ~Text() { free_wide_string(&s); }
};

TEST(WideString, ReserveGrowsInSteps) {
    Text t;
    // Capacity is in bytes, in steps of 128, with room for the terminator: 63 + 1 characters fill
    // 128, while 64 + 1 need 130 and get 256. Asking for 10 afterwards does not shrink it.
    struct Step {
        uint32_t n, capacity;
    } steps[] = {{63, 128}, {64, 256}, {10, 256}, {127, 256}, {128, 384}};
    for (const Step& step : steps) {
        ASSERT_NE(reserve(&t.s, step.n), nullptr) << step.n;
        EXPECT_EQ(t.s.capacity, step.capacity) << step.n;
    }
}

TEST(WideString, GrowthZeroFillsBehindTheText) {
    Text t;
    assign(&t.s, L"a long text that is cut short again");
    assign(&t.s, L"ab");
    ASSERT_NE(reserve(&t.s, 200), nullptr);
    EXPECT_STREQ(t.s.data, L"ab");
    // Capacity counts bytes, hence the half. Nothing of the longer text may reappear behind the
    // new one.
    for (uint32_t i = 2; i < t.s.capacity / 2; i++) ASSERT_EQ(t.s.data[i], 0) << i;
}

TEST(WideString, ImpossibleReserveEmptiesTheBuffer) {
    Text t;
    assign(&t.s, L"kept?");
    // This many two-byte characters cannot be counted in 32 bits, so the request fails and the old
    // text goes too.
    EXPECT_EQ(reserve(&t.s, 0xFFFFFFF0u), nullptr);
    EXPECT_EQ(t.s.data, nullptr);
    EXPECT_EQ(t.s.capacity, 0u);
    EXPECT_EQ(t.s.length, 0u);
    append_text(&t.s, L"x");  // carries on as a fresh buffer
    EXPECT_STREQ(text_of(&t.s), L"x");
}

TEST(WideString, AssignAndAppend) {
    Text t;
    EXPECT_STREQ(text_of(&t.s), L"");
    assign(&t.s, L"abc");
    append_text(&t.s, L"def");
    append(&t.s, L"ghXX", 2);
    append_int(&t.s, -42);
    EXPECT_STREQ(t.s.data, L"abcdefgh-42");
    EXPECT_EQ(t.s.length, 11u);
    append_copy(&t.s, &t.s);  // its own text, across a growth
    EXPECT_STREQ(t.s.data, L"abcdefgh-42abcdefgh-42");
    assign(&t.s, nullptr);
    EXPECT_NE(t.s.data, nullptr);
    EXPECT_EQ(t.s.length, 0u);
    EXPECT_STREQ(t.s.data, L"");

    Text big;
    for (int i = 0; i < 100; i++) append_text(&big.s, L"0123456789");
    EXPECT_EQ(big.s.length, 1000u);
    // 1000 characters and a terminator take 2002 bytes.
    EXPECT_GE(big.s.capacity, 2002u);
    assign_copy(&t.s, &big.s);
    EXPECT_EQ(t.s.length, 1000u);
    EXPECT_EQ(wcscmp(t.s.data, big.s.data), 0);
}

TEST(WideString, ListItemsAreDoubleNulTerminated) {
    Text t;
    assign(&t.s, L"Images");
    // The length counts each item's terminator: 6 + 1 + 11 + 1 is 19, and "All" brings it to 23.
    append_list_item(&t.s, L"*.bmp;*.png", 11, 1);  // the terminator of "Images" separates
    append_list_item(&t.s, L"All", 3, 0);
    append_list_item(&t.s, L"", 0, 0);  // nothing
    const wchar_t expected[] = L"Images\0*.bmp;*.png\0All\0";
    ASSERT_EQ(t.s.length, sizeof expected / sizeof expected[0] - 1);
    // A string comparison would stop at the first NUL, so the whole block is compared, closing NUL
    // included.
    EXPECT_EQ(memcmp(t.s.data, expected, sizeof expected), 0);
    EXPECT_EQ(t.s.data[t.s.length], 0);
}

TEST(WideString, Recount) {
    Text t;
    assign(&t.s, L"abcdef");
    t.s.data[3] = 0;
    recount(&t.s);
    EXPECT_EQ(t.s.length, 3u);
}

TEST(FormatInt, Values) {
    struct Case {
        int32_t value;
        const wchar_t* text;
    } cases[] = {{0, L"0"},
                 {-1, L"-1"},
                 {7, L"7"},
                 {1234567890, L"1234567890"},
                 {INT_MAX, L"2147483647"},
                 {INT_MIN, L"-2147483648"}};
    for (const Case& c : cases) {
        // The longest result, "-2147483648", has 11 characters and a terminator.
        wchar_t out[12];
        uint32_t n = format_int(out, c.value);
        EXPECT_STREQ(out, c.text);
        EXPECT_EQ(n, wcslen(c.text));
    }
}

// '@' and '`', like '[' and '{', differ by the same 0x20 as letter cases but lie just outside the
// alphabet, so they must stay unequal.
TEST(EqualsAsciiNocase, Cases) {
    struct Case {
        const wchar_t *a, *b;
        bool equal;
    } cases[] = {{L"DORVEX", L"Dorvex", true},  {L"Dorvex", L"Dorvex2", false}, {L"Dorvex2", L"Dorvex", false},
                 {L"\u00C4", L"\u00E4", false}, {L"@[", L"`{", false},          {L"", L"", true},
                 {L"a.DLL", L"A.dll", true}};
    for (const Case& c : cases) EXPECT_EQ(equals_ascii_nocase(c.a, c.b), c.equal) << c.a << L" " << c.b;
    Text a, b;
    assign(&a.s, L"Path");
    assign(&b.s, L"PATH");
    EXPECT_TRUE(same_text_nocase(&a.s, &b.s));
    append_text(&b.s, L"x");
    EXPECT_FALSE(same_text_nocase(&a.s, &b.s));
}

// The null head is set by the first append, and an empty string still gets a node.
TEST(StringList, AppendsInOrderAndFrees) {
    StringNode* list = nullptr;
    ASSERT_NE(append_string_node(&list, L"one", 3), nullptr);
    ASSERT_NE(append_string_node(&list, L"twoXX", 3), nullptr);
    ASSERT_NE(append_string_node(&list, L"", 0), nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_STREQ(text_of(&list->text), L"one");
    EXPECT_STREQ(text_of(&list->next->text), L"two");
    EXPECT_STREQ(text_of(&list->next->next->text), L"");
    EXPECT_EQ(list->next->next->next, nullptr);
    free_string_list(list);
}

}  // namespace
