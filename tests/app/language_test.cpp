/*
 * Tests the language modules, DLLs beside the executable that carry a marker, and the patching of
 * dialog templates. The module tests load real files, put copies of DLLs into the executable's
 * folder and fill a real combo box from it; they share the global module name and handle, which
 * have to be released between tests. The template tests need no module: they build an extended
 * template byte by byte, pass it to copy_dialog_template and compare the copy with the source.
 */
#include <gtest/gtest.h>
#include <vector>
#include "base/app_state.h"
#include "base/paths.h"
#include "base/heap.h"
#include "base/language.h"
#include "base/settings.h"
#include "ui/language_combo.h"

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

// TearDown also runs after a failed ASSERT, so a module loaded by one test does not stay loaded
// for the next.
struct LanguageTest : testing::Test {
    WideString name = {};
    void TearDown() override {
        free_language_module();
        free_wide_string(&name);
    }
};

// The loaded name is written back into name. "ENGLISH" keeps its spelling because the file is
// found whatever the case; an empty name, an unknown one and one with a folder in it all come back
// as plain "English".
TEST_F(LanguageTest, LoadsTheNamedModuleOrFallsBack) {
    struct Case {
        const wchar_t* requested;
        const wchar_t* loaded;
    } cases[] = {{L"English", L"English"},
                 {L"ENGLISH", L"ENGLISH"},
                 {L"", L"English"},
                 {L"Klingon", L"English"},
                 {L"..\\bin\\English", L"English"}};
    // Nothing is freed between the cases, so from the second on each load starts with the previous
    // module still loaded.
    for (const Case& c : cases) {
        assign(&name, c.requested);
        ASSERT_TRUE(load_language_module(&name)) << c.requested;
        EXPECT_STREQ(text_of(&name), c.loaded);
        EXPECT_NE(languageModuleHandle, nullptr);
        EXPECT_TRUE(has_language_marker(languageModuleHandle));
    }
    WideString title = {};
    load_text(30000, &title);
    EXPECT_STREQ(text_of(&title), L"Error");
    // title still holds "Error" here, so this also shows that a failed load clears the old text.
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
    // The process id in the name keeps test processes that run at the same time from using each
    // other's file.
    std::wstring stranger = exe_folder() + L"\\NoMarker" + std::to_wstring(GetCurrentProcessId()) + L".dll";
    ASSERT_TRUE(CopyFileW((std::wstring(system) + L"\\version.dll").c_str(), stranger.c_str(), FALSE));
    assign(&name, (L"NoMarker" + std::to_wstring(GetCurrentProcessId())).c_str());
    EXPECT_FALSE(load_language_module(&name));  // loads, lacks the marker, no fallback
    EXPECT_EQ(languageModuleHandle, nullptr);

    // Lower case on purpose: the entry expected below is "English", so the current module has to
    // be matched without regard to case.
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
    // The copy without the marker is still in the folder at this point, so its absence from the
    // list is the marker check at work.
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
    // Deletes the copies on every way out of the test, including an early return from an ASSERT;
    // left behind, they would show up in other tests' lists.
    struct Copies {
        std::vector<std::wstring> paths;
        ~Copies() {
            for (const std::wstring& path : paths) DeleteFileW(path.c_str());
        }
    } made;
    std::vector<std::wstring>& copies = made.paths;
    for (const wchar_t* prefix : {L"Alpha", L"Zulu", L"_Under"}) {
        // Noted before the copy is made, so that a copy that fails part way is deleted as well.
        copies.push_back(exe_folder() + L"\\" + prefix + tag + L".dll");
        ASSERT_TRUE(CopyFileW((exe_folder() + L"\\English.dll").c_str(), copies.back().c_str(), FALSE));
    }
    std::vector<std::wstring> order;  // module names in the order the search finds them
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((exe_folder() + L"\\*.dll").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    do {
        std::wstring file = found.cFileName;
        if (file == L"English.dll" || file.find(tag) != std::wstring::npos)
            order.push_back(file.substr(0, file.size() - 4));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    // English and the three copies. The combo box count further down is also 4, so another marked
    // module in the folder would fail the test.
    ASSERT_EQ(order.size(), 4u);
    // True when a module found after entry i sorts ahead of it, which pushes i down by one once it
    // is inserted. For the order Alpha, English, Zulu, _Under, entry 0 qualifies: Alpha is added
    // at index 0 and moves to 1 when _Under arrives.
    auto moved_by_a_later_one = [&](size_t i) {
        for (size_t j = i + 1; j < order.size(); j++)
            if (lstrcmpiW(order[j].c_str(), order[i].c_str()) < 0) return true;
        return false;
    };
    // Stays the choice when no module is moved by a later one; the index is then still checked,
    // only less strictly.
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
    EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 4);
    WideString item = {};
    from_combo_item(&item, combo, current);
    EXPECT_EQ(std::wstring(text_of(&item)), chosen);
    free_wide_string(&item);
    DestroyWindow(combo);
    free_wide_string(&languageModule);
}

// An extended dialog template: header, menu, class, title, then the font.
std::vector<uint8_t> dialog_template(uint32_t style, const std::vector<uint16_t>& menu,
                                     const std::vector<uint16_t>& windowClass, const wchar_t* title) {
    std::vector<uint8_t> bytes;
    auto u16 = [&](uint16_t v) { bytes.push_back(v & 0xFF), bytes.push_back(v >> 8); };
    auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
    // Version 1 and signature 0xFFFF mark the extended form; help id, extended style, style and a
    // control count of 0 follow, 18 bytes in all.
    u16(1), u16(0xFFFF), u32(0), u32(0), u32(style), u16(0);
    // Position and size add 8 bytes, so the variable part starts at 26, the base of every fontAt
    // below.
    for (int i = 0; i < 4; i++) u16(10);
    // Menu and class each take one of three forms: a single 0 for none, 0xFFFF and an ordinal, or
    // a zero-terminated string.
    for (uint16_t v : menu) u16(v);
    for (uint16_t v : windowClass) u16(v);
    for (const wchar_t* c = title; *c; c++) u16(*c);
    u16(0);
    u16(8), u16(400), bytes.push_back(0), bytes.push_back(1);  // point size, weight, italic, charset
    for (const wchar_t* c = L"MS Shell Dlg"; *c; c++) u16(*c);
    u16(0);
    return bytes;
}

uint16_t point_size_of(const uint8_t* copy, size_t offset) { return (uint16_t)(copy[offset] | copy[offset + 1] << 8); }

TEST(DialogTemplate, SetsThePointSize) {
    const uint32_t style = DS_SETFONT | WS_POPUP;
    struct Case {
        std::vector<uint16_t> menu, windowClass;
        const wchar_t* title;
    } cases[] = {{{0}, {0}, L""}, {{0xFFFF, 200}, {'C', 'l', 0}, L"Options"}, {{'M', 0}, {0xFFFF, 0x81}, L"T"}};
    for (const Case& c : cases) {
        std::vector<uint8_t> t = dialog_template(style, c.menu, c.windowClass, c.title);
        // Offset of the point size. For the second case the menu has 2 units, the class 3 and the
        // title 7 plus its terminator: 26 + 2 * 13 = 52.
        size_t fontAt = 26 + 2 * (c.menu.size() + c.windowClass.size() + wcslen(c.title) + 1);
        // Both sizes differ from the 8 in the template, so an unpatched copy fails.
        for (uint16_t size : {9, 11}) {
            uint8_t* copy = (uint8_t*)copy_dialog_template(t.data(), (uint32_t)t.size(), size);
            ASSERT_NE(copy, nullptr);
            EXPECT_EQ(point_size_of(copy, fontAt), size);
            // With the next check, this covers every byte except the two of the point size.
            EXPECT_EQ(memcmp(copy, t.data(), fontAt), 0);
            EXPECT_EQ(memcmp(copy + fontAt + 2, t.data() + fontAt + 2, t.size() - fontAt - 2), 0);
            heap_free(copy);
        }
    }
}

TEST(DialogTemplate, RefusesWhatItCannotUse) {
    // The font bytes are present here too; only the missing DS_SETFONT style makes the template
    // unusable.
    std::vector<uint8_t> noFont = dialog_template(WS_POPUP, {0}, {0}, L"x");
    EXPECT_EQ(copy_dialog_template(noFont.data(), (uint32_t)noFont.size(), 9), nullptr);
    std::vector<uint8_t> good = dialog_template(DS_SETFONT, {'M', 'e', 'n', 'u', 0}, {0}, L"Title");
    // Menu 5 units, class 1, title 6 with its terminator: 26 + 24 = 50. The cuts below end before
    // the header, inside it, inside the menu name, just before the point size, and between its two
    // bytes.
    size_t fontAt = 26 + 2 * (5 + 1 + 6);
    for (size_t cut : {size_t(0), size_t(20), size_t(30), fontAt, fontAt + 1}) {
        EXPECT_EQ(copy_dialog_template(good.data(), (uint32_t)cut, 9), nullptr) << cut;
    }
    std::vector<uint8_t> classic = good;
    classic[2] = 0;  // not an extended template
    EXPECT_EQ(copy_dialog_template(classic.data(), (uint32_t)classic.size(), 9), nullptr);
    // Without a language module there is no template at all.
    EXPECT_EQ(load_dialog_template(2000), nullptr);
}

}  // namespace
