// What the built executable and the English module carry.
#include <gtest/gtest.h>
#include <string>
#include "support/e2e_support.h"

namespace {

// Maps a file from the output folder for its resources only: as a data file its DllMain does not
// run and its imports are not loaded. A failed load leaves module null, so each test asserts it
// first; the destructor also frees it when an ASSERT returns early.
struct DataModule {
    HMODULE module;
    explicit DataModule(const wchar_t* name)
        : module(LoadLibraryExW((e2e::output_folder() + L"\\" + name).c_str(), nullptr,
                                LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
    ~DataModule() {
        if (module) FreeLibrary(module);
    }
};

TEST(Resources, ExecutableCarriesIconCursorAndManifest) {
    DataModule exe(L"Dorvex.exe");
    ASSERT_NE(exe.module, nullptr);
    // Id 1 is where Windows looks for a program's own manifest. RT_MANIFEST is narrow or wide by
    // the UNICODE setting, hence the cast.
    HRSRC found = FindResourceW(exe.module, MAKEINTRESOURCEW(1), (LPCWSTR)RT_MANIFEST);
    ASSERT_NE(found, nullptr);
    // Resource data has no terminator, so the length must come from SizeofResource.
    std::string manifest((const char*)LockResource(LoadResource(exe.module, found)), SizeofResource(exe.module, found));
    EXPECT_NE(manifest.find("Microsoft.Windows.Common-Controls"), std::string::npos);
    EXPECT_NE(manifest.find("version=\"6.0.0.0\""), std::string::npos);
    // Windows must report its version as it does without one: no compatibility section.
    EXPECT_EQ(manifest.find("compatibility"), std::string::npos);

    for (int size : {16, 32, 48}) {
        // Loaded without LR_SHARED, the icon belongs to the test and must be destroyed.
        HICON icon = (HICON)LoadImageW(exe.module, MAKEINTRESOURCEW(100), IMAGE_ICON, size, size, 0);
        EXPECT_NE(icon, nullptr) << size;
        if (icon) DestroyIcon(icon);
    }
    HCURSOR cursor = (HCURSOR)LoadImageW(exe.module, MAKEINTRESOURCEW(110), IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE);
    EXPECT_NE(cursor, nullptr);
    if (cursor) DestroyCursor(cursor);
}

TEST(Resources, EnglishModuleHasMarkerAndErrorTexts) {
    DataModule english(L"English.dll");
    ASSERT_NE(english.module, nullptr);
    HRSRC marker = FindResourceW(english.module, MAKEINTRESOURCEW(1), (LPCWSTR)RT_RCDATA);
    ASSERT_NE(marker, nullptr);
    // Checked first so that the comparison stays inside the resource: six letters and the zero
    // byte, which memcmp compares too.
    ASSERT_GE(SizeofResource(english.module, marker), 7u);
    EXPECT_EQ(memcmp(LockResource(LoadResource(english.module, marker)), "Dorvex\0", 7), 0);
    for (UINT id : {30000u, 30002u, 30003u, 30004u, 30005u}) {
        wchar_t text[128];
        // Gives 0 when the module has no string of that id.
        int n = LoadStringW(english.module, id, text, 127);
        EXPECT_GT(n, 0) << id;
        EXPECT_LT(n, 127) << id;
    }
}

}  // namespace
