#include <gtest/gtest.h>
#include <vector>
#include "base/app_state.h"
#include "base/paths.h"
#include "base/heap.h"
#include "base/language.h"
#include "base/settings.h"
#include "ui/dialogs/language_combo.h"

namespace {

// The executable's folder, where the build puts English.dll.
std::wstring exe_folder() {
    WideString path = {};
    module_path(&path);
    strip_file_name(&path);
    std::wstring folder = text_of(&path);
    free_wide_string(&path);
    return folder;
}

struct LanguageTest : testing::Test {
    WideString name = {};
    void TearDown() override {
        free_language_module();
        free_wide_string(&name);
    }
};

TEST_F(LanguageTest, LoadsTheNamedModuleOrFallsBack) {
    struct Case {
        const wchar_t* requested;
        const wchar_t* loaded;
        const wchar_t* errorTitle;
    } cases[] = {{L"English", L"English", L"Error"},
                 {L"ENGLISH", L"ENGLISH", L"Error"},
                 {L"Japanese", L"Japanese", L"エラー"},
                 {L"", L"English", L"Error"},
                 {L"Klingon", L"English", L"Error"},
                 {L"..\\bin\\Japanese", L"English", L"Error"},
                 {L"..\\bin\\English", L"English", L"Error"}};
    WideString title = {};
    for (const Case& c : cases) {
        assign(&name, c.requested);
        ASSERT_TRUE(load_language_module(&name)) << c.requested;
        EXPECT_STREQ(text_of(&name), c.loaded);
        EXPECT_NE(languageModuleHandle, nullptr);
        EXPECT_TRUE(has_language_marker(languageModuleHandle));
        load_text(30000, &title);
        EXPECT_STREQ(text_of(&title), c.errorTitle);
    }
    load_text(29999, &title);  // no such string: empty
    EXPECT_EQ(title.length, 0u);
    free_wide_string(&title);
    wchar_t buffer[TEXT_BUFFER];
    EXPECT_GT(load_text_buffer(30004, buffer), 0u);
}

TEST_F(LanguageTest, ListsOnlyLibrariesWithTheMarker) {
    // A real library without the marker beside the executable.
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    std::wstring stranger = exe_folder() + L"\\NoMarker" + std::to_wstring(GetCurrentProcessId()) + L".dll";
    ASSERT_TRUE(CopyFileW((std::wstring(system) + L"\\version.dll").c_str(), stranger.c_str(), FALSE));
    assign(&name, (L"NoMarker" + std::to_wstring(GetCurrentProcessId())).c_str());
    EXPECT_FALSE(load_language_module(&name));  // loads, lacks the marker, no fallback
    EXPECT_EQ(languageModuleHandle, nullptr);

    assign(&languageModule, L"english");
    HWND combo = CreateWindowExW(0, L"COMBOBOX", L"", CBS_DROPDOWNLIST | CBS_SORT, 0, 0, 100, 200, nullptr, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(combo, nullptr);
    int current = fill_language_combo(combo);
    std::vector<std::wstring> names;
    for (int i = 0; i < (int)SendMessageW(combo, CB_GETCOUNT, 0, 0); i++) {
        WideString item = {};
        from_combo_item(&item, combo, i);
        names.push_back(text_of(&item));
        free_wide_string(&item);
    }
    ASSERT_GE(current, 0);
    EXPECT_EQ(names[current], L"English");
    for (const std::wstring& n : names) EXPECT_EQ(n.find(L"NoMarker"), std::wstring::npos);
    DestroyWindow(combo);
    DeleteFileW(stranger.c_str());
    free_wide_string(&languageModule);
}

// In a sorted combo box the index returned is where the current module ends
// up once every module is listed. The current one is chosen as a module that
// the folder search meets before another that the combo box sorts ahead of
// it, so that a later addition moves it. (The search lists names in ordinal
// order of their upper-case forms, where "_" follows the letters; the combo
// box sorts it first.)
TEST_F(LanguageTest, CurrentModuleIndexHoldsInASortedList) {
    const std::wstring tag = std::to_wstring(GetCurrentProcessId());
    struct Copies {
        std::vector<std::wstring> paths;
        ~Copies() {
            for (const std::wstring& path : paths) DeleteFileW(path.c_str());
        }
    } made;
    std::vector<std::wstring>& copies = made.paths;
    for (const wchar_t* prefix : {L"Alpha", L"Zulu", L"_Under"}) {
        copies.push_back(exe_folder() + L"\\" + prefix + tag + L".dll");
        ASSERT_TRUE(CopyFileW((exe_folder() + L"\\English.dll").c_str(), copies.back().c_str(), FALSE));
    }
    std::vector<std::wstring> order;  // module names in the order the search finds them
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((exe_folder() + L"\\*.dll").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    do {
        std::wstring file = found.cFileName;
        if (file == L"English.dll" || file == L"Japanese.dll" || file.find(tag) != std::wstring::npos)
            order.push_back(file.substr(0, file.size() - 4));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    ASSERT_EQ(order.size(), 5u);
    auto moved_by_a_later_one = [&](size_t i) {
        for (size_t j = i + 1; j < order.size(); j++)
            if (lstrcmpiW(order[j].c_str(), order[i].c_str()) < 0) return true;
        return false;
    };
    std::wstring chosen = order[0];
    for (size_t i = 0; i < order.size(); i++)
        if (moved_by_a_later_one(i)) {
            chosen = order[i];
            break;
        }

    assign(&languageModule, chosen.c_str());
    HWND combo = CreateWindowExW(0, L"COMBOBOX", L"", CBS_DROPDOWNLIST | CBS_SORT, 0, 0, 100, 200, nullptr, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(combo, nullptr);
    int current = fill_language_combo(combo);
    EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 5);
    WideString item = {};
    from_combo_item(&item, combo, current);
    EXPECT_EQ(std::wstring(text_of(&item)), chosen);
    free_wide_string(&item);
    DestroyWindow(combo);
    free_wide_string(&languageModule);
}

INT_PTR CALLBACK quiet_dialog(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// The height of the font the dialog manager made for the template.
LONG dialog_font_height(const void* dialogTemplate) {
    HWND dialog = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), (LPCDLGTEMPLATEW)dialogTemplate, nullptr,
                                             quiet_dialog, 0);
    if (!dialog) return 0;
    LOGFONTW font = {};
    GetObjectW((HFONT)SendMessageW(dialog, WM_GETFONT, 0, 0), sizeof font, &font);
    DestroyWindow(dialog);
    return font.lfHeight;
}

// Templates as the resource compiler writes them, from a module loaded the way
// Dorvex loads its language module.
TEST_F(LanguageTest, TemplatesOfTheModuleTakeTheConfiguredPointSize) {
    const std::wstring moduleName = L"TemplateModule" + std::to_wstring(GetCurrentProcessId());
    struct Copy {
        std::wstring path;
        ~Copy() {
            free_language_module();  // a loaded module cannot be deleted
            DeleteFileW(path.c_str());
        }
    } copy{exe_folder() + L"\\" + moduleName + L".dll"};
    ASSERT_TRUE(CopyFileW((exe_folder() + L"\\test_modules\\TemplateModule.dll").c_str(), copy.path.c_str(), FALSE));
    assign(&name, moduleName.c_str());
    ASSERT_TRUE(load_language_module(&name));

    for (UINT id : {100u, 300u}) {
        HRSRC found = FindResourceW(languageModuleHandle, MAKEINTRESOURCEW(id), (LPCWSTR)RT_DIALOG);
        ASSERT_NE(found, nullptr) << id;
        const uint8_t* original = (const uint8_t*)LockResource(LoadResource(languageModuleHandle, found));
        DWORD size = SizeofResource(languageModuleHandle, found);
        for (bool large : {false, true}) {
            largeDialogFont = large;
            const uint8_t* made = (const uint8_t*)load_dialog_template(id);
            ASSERT_NE(made, nullptr) << id;
            // Only the point size differs: 8 in the module, 9 or 11 in the copy.
            std::vector<DWORD> changed;
            for (DWORD i = 0; i < size; i++)
                if (made[i] != original[i]) changed.push_back(i);
            ASSERT_EQ(changed.size(), 1u) << id;
            EXPECT_EQ(original[changed[0]], 8) << id;
            EXPECT_EQ(made[changed[0]], large ? 11 : 9) << id;
            EXPECT_EQ(made[changed[0] + 1], 0) << id;
            heap_free((void*)made);
        }
    }

    // The dialog manager takes the size from the copy.
    HDC screen = GetDC(nullptr);
    int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    for (bool large : {false, true}) {
        largeDialogFont = large;
        void* made = load_dialog_template(100);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(dialog_font_height(made), -MulDiv(large ? 11 : 9, dpi, 72)) << large;
        heap_free(made);
    }
    largeDialogFont = false;
    EXPECT_EQ(load_dialog_template(200), nullptr);  // no font
    EXPECT_EQ(load_dialog_template(400), nullptr);  // not in the module
}

}  // namespace
