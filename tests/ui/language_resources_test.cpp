// Every string and dialog template the program asks for is in every language
// module beside the executable, and the Japanese module holds the same texts
// and templates as the English one.
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>
#include "base/heap.h"
#include "base/language.h"
#include "base/language_ids.h"
#include "base/dialog_template.h"
#include "base/paths.h"
#include "base/byte_reader.h"

namespace {

HMODULE load_module(const std::wstring& name) {
    WideString path = {};
    module_path(&path);
    strip_file_name(&path);
    path_append(&path, name.c_str(), (uint32_t)name.size());
    append_text(&path, L".dll");
    HMODULE module = LoadLibraryExW(text_of(&path), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    free_wide_string(&path);
    return module;
}

TEST(LanguageResources, EveryModuleHoldsEveryIdTheProgramAsksFor) {
    StringNode* names = list_language_modules();
    bool english = false, japanese = false;
    for (StringNode* node = names; node; node = node->next) {
        std::wstring name = text_of(&node->text);
        english = english || name == L"English";
        japanese = japanese || name == L"Japanese";
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        HMODULE module = load_module(name);
        ASSERT_NE(module, nullptr);
        for (const LanguageResource& r : LANGUAGE_RESOURCES) {
            if (r.kind == LANG_STRING) {
                wchar_t text[TEXT_BUFFER];
                EXPECT_GT(LoadStringW(module, r.id, text, TEXT_BUFFER - 1), 0) << "string " << r.id;
                continue;
            }
            HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(r.id), (LPCWSTR)RT_DIALOG);
            ASSERT_NE(found, nullptr) << "dialog " << r.id;
            HGLOBAL loaded = LoadResource(module, found);
            void* copy = copy_dialog_template(LockResource(loaded), SizeofResource(module, found), 9);
            EXPECT_NE(copy, nullptr) << "dialog " << r.id << " is no extended template with a font";
            heap_free(copy);
        }
        FreeLibrary(module);
    }
    free_string_list(names);
    EXPECT_TRUE(english);
    EXPECT_TRUE(japanese);
}

// A module loaded as data, freed at the end of the scope.
struct DataModule {
    HMODULE module;
    explicit DataModule(const wchar_t* name) : module(load_module(name)) {}
    ~DataModule() {
        if (module) FreeLibrary(module);
    }
};

BOOL CALLBACK add_resource_id(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR ids) {
    if (IS_INTRESOURCE(name)) ((std::set<UINT>*)ids)->insert((UINT)(ULONG_PTR)name);
    return TRUE;
}

std::set<UINT> resource_ids(HMODULE module, LPCWSTR type) {
    std::set<UINT> ids;
    EnumResourceNamesW(module, type, add_resource_id, (LONG_PTR)&ids);
    return ids;
}

// Every string of the module by id: the string tables are stored in blocks of
// sixteen, block b holding the ids (b - 1) * 16 to (b - 1) * 16 + 15.
std::map<UINT, std::wstring> module_strings(HMODULE module) {
    std::map<UINT, std::wstring> strings;
    for (UINT block : resource_ids(module, (LPCWSTR)RT_STRING))
        for (UINT id = (block - 1) * 16; id < block * 16; id++) {
            const wchar_t* text = nullptr;
            int n = LoadStringW(module, id, (LPWSTR)&text, 0);  // read-only pointer into the resource
            if (n > 0) strings[id] = std::wstring(text, (size_t)n);
        }
    return strings;
}

struct TemplateControl {
    uint32_t id;
    std::wstring className;  // a predefined class as "#" and its ordinal
    std::wstring text;
};

struct ParsedTemplate {
    bool ok = false;
    std::wstring title, fontFace;
    std::vector<TemplateControl> controls;
};

// A text ending in NUL, or with an ordinal (0xFFFF, value) "#" and the value.
std::wstring take_name_or_ordinal(ByteReader* r, bool ordinalAllowed) {
    std::wstring text;
    uint16_t c = take_u16_le(r);
    if (ordinalAllowed && c == 0xFFFF) return L"#" + std::to_wstring(take_u16_le(r));
    for (; c != 0 && !r->overrun; c = take_u16_le(r)) text += (wchar_t)c;
    return text;
}

void align_to_dword(ByteReader* r) { seek_to(r, (r->pos + 3) & ~(size_t)3); }

// The parts of an extended dialog template the language modules must agree on.
ParsedTemplate parse_template(HMODULE module, UINT id) {
    ParsedTemplate parsed;
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), (LPCWSTR)RT_DIALOG);
    if (!found) return parsed;
    ByteReader r = make_byte_reader(LockResource(LoadResource(module, found)), SizeofResource(module, found));
    uint16_t version = take_u16_le(&r), signature = take_u16_le(&r);
    skip_bytes(&r, 8);  // help id, extended style
    uint32_t style = take_u32_le(&r);
    uint16_t count = take_u16_le(&r);
    skip_bytes(&r, 8);  // x, y, cx, cy
    if (version != 1 || signature != 0xFFFF || !(style & DS_SETFONT)) return parsed;
    take_name_or_ordinal(&r, true);  // menu
    take_name_or_ordinal(&r, true);  // class
    parsed.title = take_name_or_ordinal(&r, false);
    skip_bytes(&r, 6);  // point size, weight, italic, character set
    parsed.fontFace = take_name_or_ordinal(&r, false);
    for (uint16_t i = 0; i < count && !r.overrun; i++) {
        align_to_dword(&r);
        skip_bytes(&r, 20);  // help id, extended style, style, x, y, cx, cy
        TemplateControl control;
        control.id = take_u32_le(&r);
        control.className = take_name_or_ordinal(&r, true);
        control.text = take_name_or_ordinal(&r, true);
        skip_bytes(&r, take_u16_le(&r));  // creation data
        parsed.controls.push_back(control);
    }
    parsed.ok = !r.overrun;
    return parsed;
}

std::string narrow(const std::wstring& text) {
    std::string out(WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), nullptr, 0, nullptr, nullptr), 0);
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), out.data(), (int)out.size(), nullptr, nullptr);
    return out;
}

// The ids of one set that the other lacks, for a failure message.
std::string missing_from(const std::set<UINT>& ids, const std::set<UINT>& other) {
    std::string list;
    for (UINT id : ids)
        if (!other.count(id)) list += " " + std::to_string(id);
    return list;
}

// A translated text holds Japanese characters, or no Latin letters at all
// ("..."), or is "OK", which Japanese Windows keeps: English left in the
// Japanese module fails.
bool reads_as_japanese(const std::wstring& text) {
    if (text == L"OK") return true;
    bool latin = false;
    for (wchar_t c : text) {
        if (c >= 0x3000) return true;
        latin = latin || (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
    }
    return !latin;
}

TEST(LanguageResources, JapaneseModuleHoldsWhatTheEnglishOneHoldsTranslated) {
    DataModule english(L"English"), japanese(L"Japanese");
    ASSERT_NE(english.module, nullptr);
    ASSERT_NE(japanese.module, nullptr);
    EXPECT_TRUE(has_language_marker(japanese.module));

    std::map<UINT, std::wstring> englishStrings = module_strings(english.module);
    std::map<UINT, std::wstring> japaneseStrings = module_strings(japanese.module);
    std::set<UINT> englishIds, japaneseIds;
    for (const auto& [id, text] : englishStrings) englishIds.insert(id);
    for (const auto& [id, text] : japaneseStrings) japaneseIds.insert(id);
    EXPECT_EQ(englishIds, japaneseIds) << "Japanese lacks" << missing_from(englishIds, japaneseIds)
                                       << "; English lacks" << missing_from(japaneseIds, englishIds);
    for (const LanguageResource& r : LANGUAGE_RESOURCES) {
        if (r.kind == LANG_STRING) {
            EXPECT_EQ(englishIds.count(r.id), 1u) << "string " << r.id;
        }
    }
    for (const auto& [id, text] : japaneseStrings) {
        EXPECT_TRUE(reads_as_japanese(text)) << "string " << id << ": " << narrow(text);
        EXPECT_LT(text.size(), (size_t)TEXT_BUFFER) << "string " << id;
    }

    std::set<UINT> englishDialogs = resource_ids(english.module, (LPCWSTR)RT_DIALOG);
    std::set<UINT> japaneseDialogs = resource_ids(japanese.module, (LPCWSTR)RT_DIALOG);
    EXPECT_EQ(englishDialogs, japaneseDialogs) << "Japanese lacks" << missing_from(englishDialogs, japaneseDialogs)
                                               << "; English lacks" << missing_from(japaneseDialogs, englishDialogs);
    for (const LanguageResource& r : LANGUAGE_RESOURCES) {
        if (r.kind == LANG_DIALOG) {
            EXPECT_EQ(englishDialogs.count(r.id), 1u) << "dialog " << r.id;
        }
    }
    static const std::set<std::wstring> japaneseFonts = {L"MS UI Gothic", L"Meiryo UI", L"Yu Gothic UI"};
    for (UINT id : englishDialogs) {
        SCOPED_TRACE(testing::Message() << "dialog " << id);
        ParsedTemplate en = parse_template(english.module, id), ja = parse_template(japanese.module, id);
        ASSERT_TRUE(en.ok);
        ASSERT_TRUE(ja.ok);
        EXPECT_EQ(japaneseFonts.count(ja.fontFace), 1u) << narrow(ja.fontFace);
        EXPECT_TRUE(reads_as_japanese(ja.title)) << narrow(ja.title);
        std::map<uint32_t, const TemplateControl*> byId;
        for (const TemplateControl& c : ja.controls) {
            byId[c.id] = &c;
            EXPECT_TRUE(reads_as_japanese(c.text)) << "control " << c.id << ": " << narrow(c.text);
        }
        for (const TemplateControl& c : en.controls) {
            auto match = byId.find(c.id);
            if (match == byId.end()) {
                ADD_FAILURE() << "control " << c.id << " is missing";
                continue;
            }
            EXPECT_EQ(match->second->className, c.className) << "control " << c.id;
        }
    }
}

}  // namespace
