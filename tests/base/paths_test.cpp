/*
 * Checks the path helpers, which edit a WideString in place or fill it with a path. The pure text
 * operations run on literal paths, while the others meet the real system: the running executable,
 * the application data folder, temporary files and a shell link. Text owns the string in each
 * test, so an ASSERT that leaves early still frees it. Files on disk are deleted by hand at the
 * end of a test, and the shortcut test has to initialise COM before it can build its link.
 */
#include <gtest/gtest.h>
#include <shlobj.h>
#include <shobjidl.h>
#include "base/wide_string.h"
#include "base/paths.h"

namespace {

struct Text {
    WideString s = {};
    Text(const wchar_t* initial = nullptr) {
        // Without an initial text the string stays zeroed, which gives the helpers a destination
        // that has no buffer yet.
        if (initial) assign(&s, initial);
    }
    ~Text() { free_wide_string(&s); }
    const wchar_t* c() const { return text_of(&s); }
};

TEST(Paths, Append) {
    // A separator goes in only between two non-empty parts, and only if the first doesn't end in
    // one. An empty component therefore leaves "C:\a" without a trailing backslash.
    struct Case {
        const wchar_t *start, *component, *result;
    } cases[] = {{L"C:\\", L"b.txt", L"C:\\b.txt"},
                 {L"C:\\a", L"b.txt", L"C:\\a\\b.txt"},
                 {nullptr, L"b.txt", L"b.txt"},
                 {L"C:\\a", L"", L"C:\\a"}};
    for (const Case& c : cases) {
        Text t(c.start);
        path_append(&t.s, c.component, (uint32_t)wcslen(c.component));
        EXPECT_STREQ(t.c(), c.result);
        // The length is stored apart from the terminator, so a right text alone doesn't prove it
        // was updated.
        EXPECT_EQ(t.s.length, wcslen(c.result));
    }
}

TEST(Paths, Join) {
    Text t(L"old");
    // Joining replaces the old content instead of adding to it.
    path_join(&t.s, L"C:\\dir", 6, L"name.bmp", 8);
    EXPECT_STREQ(t.c(), L"C:\\dir\\name.bmp");
    path_join(&t.s, L"C:\\", 3, L"x", 1);
    EXPECT_STREQ(t.c(), L"C:\\x");
    // Unlike path_append, an empty second part still leaves the separator at the end.
    path_join(&t.s, L"D:\\f", 4, L"", 0);
    EXPECT_STREQ(t.c(), L"D:\\f\\");
    path_join(&t.s, L"", 0, L"y", 1);  // nothing happens
    EXPECT_STREQ(t.c(), L"D:\\f\\");
    Text self(L"C:\\own");
    // The source pointer lies in the destination's own buffer, so the helper must not overwrite or
    // release that text before it has used it.
    path_join(&self.s, self.s.data, self.s.length, L"file", 4);  // the folder is its own text
    EXPECT_STREQ(self.c(), L"C:\\own\\file");
}

TEST(Paths, CutsAtExtensionAndName) {
    // Only a dot after the last backslash starts an extension, and only the last such dot counts:
    // "a.b.c" becomes "a.b", while the dot in the folder "x.y" is left alone. With no folder,
    // strip_file_name changes nothing, but the pattern replaces the whole name.
    struct Case {
        const wchar_t *path, *noExtension, *noName, *pattern, *help;
    } cases[] = {
        {L"C:\\x.y\\file", L"C:\\x.y\\file", L"C:\\x.y", L"C:\\x.y\\*.dll", L"C:\\x.y\\file.chm"},
        {L"C:\\dir\\Dorvex.exe", L"C:\\dir\\Dorvex", L"C:\\dir", L"C:\\dir\\*.dll", L"C:\\dir\\Dorvex.chm"},
        {L"a.b.c", L"a.b", L"a.b.c", L"*.dll", L"a.b.chm"},
        {L"noext", L"noext", L"noext", L"*.dll", L"noext.chm"},
    };
    for (const Case& c : cases) {
        Text a(c.path), b(c.path), p(c.path), h(c.path);
        strip_extension(&a.s);
        strip_file_name(&b.s);
        file_name_to_pattern(&p.s);
        extension_to_help(&h.s);
        EXPECT_STREQ(a.c(), c.noExtension);
        EXPECT_EQ(a.s.length, wcslen(c.noExtension));
        EXPECT_STREQ(b.c(), c.noName);
        EXPECT_STREQ(p.c(), c.pattern);
        EXPECT_STREQ(h.c(), c.help);
    }
}

TEST(Paths, ModulePathAndSpecialFolder) {
    Text exe, appData;
    module_path(&exe.s);
    ASSERT_GT(exe.s.length, 4u);
    // The length check above keeps this offset from running before the start of the text.
    EXPECT_TRUE(equals_ascii_nocase(exe.c() + exe.s.length - 4, L".exe"));
    EXPECT_NE(GetFileAttributesW(exe.c()), INVALID_FILE_ATTRIBUTES);
    special_folder(&appData.s, CSIDL_APPDATA);
    ASSERT_GT(appData.s.length, 0u);
    DWORD attributes = GetFileAttributesW(appData.c());
    // INVALID_FILE_ATTRIBUTES has every bit set, so the directory bit alone would also be found
    // for a missing folder.
    EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY));
}

TEST(Paths, MakeTempFileCreatesAnEmptyFile) {
    Text a, b;
    ASSERT_TRUE(make_temp_file(&a.s));
    // The first file still exists here, so its name is taken.
    ASSERT_TRUE(make_temp_file(&b.s));
    EXPECT_STRNE(a.c(), b.c());
    WIN32_FILE_ATTRIBUTE_DATA data;
    ASSERT_TRUE(GetFileAttributesExW(a.c(), GetFileExInfoStandard, &data));
    EXPECT_EQ(data.nFileSizeLow, 0u);
    EXPECT_EQ(a.s.length, wcslen(a.c()));
    DeleteFileW(a.c());
    DeleteFileW(b.c());
}

// Writes a shortcut to target at linkPath with the shell-link object.
static bool make_shortcut(const wchar_t* linkPath, const wchar_t* target) {
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, (void**)&link)))
        return false;
    bool saved = false;
    IPersistFile* file = nullptr;
    // The same object saves itself through its IPersistFile interface. file is set only if both
    // calls succeed, so it is released inside this branch.
    if (SUCCEEDED(link->SetPath(target)) && SUCCEEDED(link->QueryInterface(IID_IPersistFile, (void**)&file))) {
        saved = SUCCEEDED(file->Save(linkPath, TRUE));
        file->Release();
    }
    link->Release();
    return saved;
}

TEST(Paths, ResolveShortcut) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    Text target;
    ASSERT_TRUE(make_temp_file(&target.s));
    Text linkPath(target.c());
    // Adding to the temporary file's unique name keeps the link from colliding with another run's.
    append_text(&linkPath.s, L".lnk");
    ASSERT_TRUE(make_shortcut(linkPath.c(), target.c()));

    Text resolved(linkPath.c());
    EXPECT_TRUE(resolve_shortcut(&resolved.s));
    EXPECT_TRUE(equals_ascii_nocase(resolved.c(), target.c())) << resolved.c();

    Text plain(target.c());  // not a link: unchanged
    EXPECT_FALSE(resolve_shortcut(&plain.s));
    EXPECT_STREQ(plain.c(), target.c());
    Text missing(L"C:\\no\\such\\file.txt");
    EXPECT_FALSE(resolve_shortcut(&missing.s));
    EXPECT_STREQ(missing.c(), L"C:\\no\\such\\file.txt");

    DeleteFileW(linkPath.c());
    DeleteFileW(target.c());
    CoUninitialize();
}

}  // namespace
