// Which names a folder scan takes: the built-in extensions with the 8.3-alias
// rule, and which plug-in patterns it matches itself.
#include <gtest/gtest.h>
#include <wchar.h>
#include "wallpaper/folder_scan_rules.h"

namespace {

bool has_suffix(const wchar_t* name, const wchar_t* suffix) {
    return name_has_suffix(name, (uint32_t)wcslen(name), suffix, (uint32_t)wcslen(suffix));
}

// The first built-in extension a name has, or null.
const wchar_t* builtin_extension(const wchar_t* name) {
    for (const wchar_t* e : BUILTIN_IMAGE_EXTENSIONS)
        if (has_suffix(name, e)) return e;
    return nullptr;
}

TEST(FolderScanRules, EachImageNameHasOneBuiltInExtension) {
    const struct {
        const wchar_t* name;
        const wchar_t* extension;
    } cases[] = {
        {L"a.jpg", L".jpg"},     {L"b.jpeg", L".jpeg"},     {L"c.JPE", L".jpe"}, {L"d.tif", L".tif"},
        {L"e.tiff", L".tiff"},   {L"f.gif", L".gif"},       {L"g.Bmp", L".bmp"}, {L"h.png", L".png"},
        {L"notes.txt", nullptr}, {L".jpg", nullptr},        {L"jpg", nullptr},   {L"x.jpg.txt", nullptr},
        {L"x.ajpg", nullptr},    {L"x.tif.tiff", L".tiff"},
    };
    for (const auto& c : cases) {
        const wchar_t* found = builtin_extension(c.name);
        EXPECT_STREQ(found ? found : L"(none)", c.extension ? c.extension : L"(none)") << c.name;
    }
}

TEST(FolderScanRules, LongNameRuleDropsWhatAnAliasMatched) {
    // "*.jpe" finds b.jpeg through B~1.JPE and "*.tif" finds e.tiff through E~1.TIF.
    EXPECT_FALSE(found_by_long_name(L"b.jpeg", 6, 4));
    EXPECT_FALSE(found_by_long_name(L"e.tiff", 6, 4));
    EXPECT_TRUE(found_by_long_name(L"c.JPE", 5, 4));
    EXPECT_TRUE(found_by_long_name(L"b.jpeg", 6, 5));
    EXPECT_FALSE(found_by_long_name(L".jpe", 4, 4));  // no name before the dot
}

TEST(FolderScanRules, PluginPatterns) {
    const struct {
        const wchar_t* pattern;
        uint32_t suffix;  // what the scan matches itself; 0: the search's job
        bool staysInFolder;
    } cases[] = {
        {L"*.pic", 4, true},  {L"*.tar.gz", 7, true}, {L"*.p?c", 0, true},
        {L"*.*", 0, true},    {L"*", 0, true},        {L"pic*.x", 0, true},
        {L"*.pic.", 0, true}, {L"*.", 0, true},       {L"*.x\\..\\*.y", 0, false},
        {L"*.x/y", 0, false}, {L"C:*.pic", 0, false}, {L"", 0, false},
    };
    for (const auto& c : cases) {
        uint32_t n = (uint32_t)wcslen(c.pattern);
        EXPECT_EQ(plain_pattern_suffix(c.pattern, n), c.suffix) << c.pattern;
        EXPECT_EQ(pattern_stays_in_folder(c.pattern, n), c.staysInFolder) << c.pattern;
    }
    EXPECT_TRUE(has_suffix(L"photo.PIC", L".pic"));
    EXPECT_FALSE(has_suffix(L"photo.picture", L".pic"));
}

}  // namespace
