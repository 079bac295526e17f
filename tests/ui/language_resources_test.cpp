// Every string and dialog template the program asks for is in every language
// module beside the executable.
#include <gtest/gtest.h>
#include <string>
#include "base/heap.h"
#include "base/language.h"
#include "base/language_ids.h"
#include "base/dialog_template.h"
#include "base/paths.h"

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
    bool english = false;
    for (StringNode* node = names; node; node = node->next) {
        std::wstring name = text_of(&node->text);
        english = english || name == L"English";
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
}

}  // namespace
