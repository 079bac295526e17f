// The open-file dialog's filter: the pairs in order, the plug-in patterns in
// the first pattern and in a pair of their own, and descriptions from the
// language module.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "base/language.h"
#include "image/open_filter.h"

namespace {

// The NUL-separated strings of a filter, up to its final extra NUL.
std::vector<std::wstring> strings_of(const WideString& filter) {
    // Each step skips the string just stored and its NUL (size + 1). An empty string, which is
    // what the extra NUL looks like, ends the walk.
    std::vector<std::wstring> out;
    for (const wchar_t* p = text_of(&filter); *p; p += out.back().size() + 1) out.push_back(p);
    return out;
}

// Reads from the language module that SetUp loaded, so the expected texts come from the same
// source as those in the filter.
std::wstring text(UINT id) {
    wchar_t buffer[TEXT_BUFFER];
    load_text_buffer(id, buffer);
    return buffer;
}

const OpenFilterTexts TEXTS = {21000, 21001, 21002, 21003, 21004, 21005, 21006, 21007};
const wchar_t BUILT_IN[] = L"*.bmp;*.png;*.jpg;*.jpe;*.jpeg;*.tif;*.tiff;*.gif";

// Loads the English module for each test and frees it afterwards, together with the two strings
// the tests fill.
class OpenFilter : public ::testing::Test {
protected:
    WideString filter = {}, patterns = {};
    void SetUp() override {
        WideString name = {};
        assign(&name, L"English");
        ASSERT_TRUE(load_language_module(&name));
        free_wide_string(&name);
    }
    void TearDown() override {
        free_wide_string(&filter);
        free_wide_string(&patterns);
        free_language_module();
    }
};

TEST_F(OpenFilter, BuiltInFormatsOnly) {
    OpenFilterTexts texts = TEXTS;
    texts.pluginText = 0;
    build_open_filter(&texts, &patterns, &filter);
    // Strings alternate between description and pattern, so the seven pairs give fourteen entries.
    EXPECT_EQ(strings_of(filter),
              (std::vector<std::wstring>{text(21000), BUILT_IN, text(21001), L"*.bmp", text(21002), L"*.png",
                                         text(21003), L"*.jpg;*.jpe;*.jpeg", text(21004), L"*.tif;*.tiff", text(21005),
                                         L"*.gif", text(21006), L"*.*"}));
    EXPECT_EQ(filter.data[filter.length], 0);  // the extra NUL that ends the list
    EXPECT_FALSE(text(21000).empty());
}

TEST_F(OpenFilter, PluginPatterns) {
    StringNode* found = nullptr;
    // The list holds this pattern first, yet the joined text starts with *.pic: an overlong
    // pattern is dropped without leaving a stray semicolon or stopping the rest.
    std::wstring tooLong = L"*." + std::wstring(257, L'x');  // 259 characters
    for (const std::wstring& p : {tooLong, std::wstring(L"*.pic"), std::wstring(L"*.mag")})
        append_string_node(&found, p.c_str(), (uint32_t)p.size());
    join_plugin_patterns(found, &patterns);
    free_string_list(found);
    EXPECT_STREQ(text_of(&patterns), L"*.pic;*.mag");

    build_open_filter(&TEXTS, &patterns, &filter);
    std::vector<std::wstring> s = strings_of(filter);
    // Eight pairs: the plug-in pair sits at 12 and 13, between GIF (10 and 11) and the final *.*
    // pair (14 and 15).
    ASSERT_EQ(s.size(), 16u);
    EXPECT_EQ(s[1], std::wstring(BUILT_IN) + L";*.pic;*.mag");
    EXPECT_EQ(s[11], L"*.gif");
    EXPECT_EQ(s[12], text(21007) + L" (*.pic;*.mag)");
    EXPECT_EQ(s[13], L"*.pic;*.mag");
    EXPECT_EQ(s[15], L"*.*");
}

TEST_F(OpenFilter, AMissingDescriptionShowsItsPattern) {
    OpenFilterTexts texts = TEXTS;
    texts.pngText = 1;  // no such string
    texts.pluginText = 0;
    build_open_filter(&texts, &patterns, &filter);
    std::vector<std::wstring> s = strings_of(filter);
    ASSERT_EQ(s.size(), 14u);
    // Index 4 is the PNG description and 5 its pattern. An empty description would end the
    // NUL-separated list early, so the pattern stands in for it.
    EXPECT_EQ(s[4], L"*.png");
    EXPECT_EQ(s[5], L"*.png");
}

}  // namespace
