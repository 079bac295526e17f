// Loading the language resource module, listing the installed ones, and
// reading texts and dialog templates from it.
#include "base/language.h"
#include "base/paths.h"
#include "base/app_state.h"
#include "base/dialog_template.h"
#include "base/settings.h"
#include <string.h>

// Loaded as an image resource only: no code of the library ever runs.
static const DWORD DATA_ONLY = LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE;

bool has_language_marker(HMODULE module) {
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), (LPCWSTR)RT_RCDATA);
    // The marker is seven bytes, six letters and a closing zero; a smaller resource is turned away
    // before memcmp could read past its end.
    if (!found || SizeofResource(module, found) < 7) return false;
    HGLOBAL loaded = LoadResource(module, found);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    return bytes && memcmp(bytes, "Dorvex\0", 7) == 0;
}

// The library name.dll from the executable's folder. A name is a plain file
// name: one that reaches into another folder is not loaded.
static HMODULE load_module_named(const wchar_t* name) {
    // With an empty name path_append would add nothing, and C:\App would become C:\App.dll, a file
    // outside the folder. The colon is refused because it can introduce a drive or a stream.
    if (!name[0] || wcspbrk(name, L"\\/:")) return nullptr;
    WideString path = {};
    module_path(&path);
    strip_file_name(&path);
    path_append(&path, name, (uint32_t)wcslen(name));
    append_text(&path, L".dll");
    HMODULE module = path.length ? LoadLibraryExW(path.data, nullptr, DATA_ONLY) : nullptr;
    free_wide_string(&path);
    return module;
}

void free_language_module() {
    // Clearing the handle makes a second call do nothing; until the next load, templates come back
    // null and texts empty.
    if (languageModuleHandle) FreeLibrary(languageModuleHandle);
    languageModuleHandle = nullptr;
}

bool load_language_module(WideString* name) {
    if (name->length == 0) assign(name, GetUserDefaultUILanguage() == 0x0411 ? L"Japanese" : L"English");
    HMODULE module = load_module_named(text_of(name));
    if (!module) {
        // name changes only once a fallback has loaded, so on success it matches the module. The
        // marker is tested after this loop: a library that loads without it ends the call, and the
        // next name is not tried.
        static const wchar_t* const fallbacks[] = {L"English", L"Japanese"};
        for (const wchar_t* fallback : fallbacks) {
            module = load_module_named(fallback);
            if (module) {
                assign(name, fallback);
                break;
            }
        }
    }
    if (!module) return false;
    if (!has_language_marker(module)) {
        FreeLibrary(module);
        return false;
    }
    // The old module is let go only after the new one has passed both tests, so a failed call
    // leaves the current texts in use.
    free_language_module();
    languageModuleHandle = module;
    return true;
}

StringNode* list_language_modules() {
    WideString pattern = {};
    module_path(&pattern);
    if (pattern.length == 0) return nullptr;
    // For example, C:\App\Main.exe becomes C:\App\*.dll.
    file_name_to_pattern(&pattern);
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(text_of(&pattern), &found);
    free_wide_string(&pattern);
    if (search == INVALID_HANDLE_VALUE) return nullptr;
    StringNode* names = nullptr;
    StringNode** last = &names;
    do {
        // In a do loop, continue goes on to the FindNextFileW test, so the search still advances.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        WideString name = {};
        assign(&name, found.cFileName);
        strip_extension(&name);
        // The module in use is listed without loading it a second time.
        bool usable = name.length > 0 && equals_ascii_nocase(name.data, text_of(&languageModule));
        if (name.length > 0 && !usable) {
            HMODULE module = load_module_named(name.data);
            if (module) {
                usable = has_language_marker(module);
                FreeLibrary(module);
            }
        }
        if (usable) {
            // last moves to the new node's next field, which keeps the search order; if a node
            // cannot be made, last stays put and later names still join the list.
            StringNode* node = append_string_node(last, name.data, name.length);
            if (node) last = &node->next;
        }
        free_wide_string(&name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

static_assert(DIALOG_SETFONT_STYLE == DS_SETFONT, "the template copy tests the font style bit");

void* load_dialog_template(UINT id) {
    HMODULE module = languageModuleHandle;
    HRSRC found = module ? FindResourceW(module, MAKEINTRESOURCEW(id), (LPCWSTR)RT_DIALOG) : nullptr;
    if (!found) return nullptr;
    HGLOBAL loaded = LoadResource(module, found);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    return copy_dialog_template(bytes, SizeofResource(module, found), largeDialogFont ? 11 : 9);
}

uint32_t load_text_buffer(UINT id, wchar_t* buffer) {
    // LoadStringW cuts a longer text to fit, so the terminator written at n stays inside the 128
    // characters.
    int n = languageModuleHandle ? LoadStringW(languageModuleHandle, id, buffer, TEXT_BUFFER - 1) : 0;
    if (n < 0) n = 0;
    buffer[n] = 0;
    return (uint32_t)n;
}

void load_text(UINT id, WideString* out) {
    // Emptied first, so that a failed reserve does not leave the previous text behind.
    if (out->data) {
        out->length = 0;
        out->data[0] = 0;
    }
    if (!reserve(out, TEXT_BUFFER - 1)) return;
    out->length = load_text_buffer(id, out->data);
}
