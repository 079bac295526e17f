/*
 * Builds the paths of .lnk files in shell folders, tests for them, and creates or deletes them on
 * disk. Both path lookups run through shortcut_path, which joins a special folder with a given
 * name or the executable's own. An empty folder gives an empty link, and the start-up rule takes
 * that as a sign to touch nothing. The path strings are filled here but belong to the caller, who
 * frees them.
 */
#include "base/shortcuts.h"
#include "base/paths.h"

#include <shlobj.h>
#include <shlwapi.h>

void link_path_in_folder(WideString* link, const WideString* folder, const WideString* exe, const wchar_t* name) {
    assign_copy(link, folder);
    // Without the folder the name alone would be a file in the current folder.
    if (link->length == 0) return;
    if (name) {
        path_append(link, name, (uint32_t)lstrlenW(name));
    } else {
        // The extension goes first, then everything up to the last backslash: C:\Apps\Dorvex.exe
        // gives Dorvex, and the link ends in Dorvex.lnk.
        WideString stem = {};
        assign_copy(&stem, exe);
        strip_extension(&stem);
        const wchar_t* text = text_of(&stem);
        const wchar_t* slash = wcsrchr(text, L'\\');
        const wchar_t* file = slash ? slash + 1 : text;
        path_append(link, file, (uint32_t)lstrlenW(file));
        free_wide_string(&stem);
    }
    append_text(link, L".lnk");
}

bool shortcut_path(int csidl, WideString* link, WideString* exe, const wchar_t* name) {
    module_path(exe);
    WideString folder = {};
    special_folder(&folder, csidl);
    link_path_in_folder(link, &folder, exe, name);
    free_wide_string(&folder);
    return PathFileExistsW(text_of(link)) != FALSE;
}

bool shortcut_exists(int csidl, const wchar_t* name) {
    WideString link = {}, exe = {};
    bool exists = shortcut_path(csidl, &link, &exe, name);
    free_wide_string(&link);
    free_wide_string(&exe);
    return exists;
}

bool create_shortcut(const wchar_t* link, const wchar_t* target, const wchar_t* arguments, int showCommand) {
    IShellLinkW* shellLink = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, (void**)&shellLink)))
        return false;
    shellLink->SetPath(target);
    shellLink->SetArguments(arguments ? arguments : L"");
    shellLink->SetIconLocation(target, 0);
    shellLink->SetShowCmd(showCommand);
    bool saved = false;
    IPersistFile* file = nullptr;
    // Saving goes through a second interface of the same object, which holds its own reference and
    // needs its own Release.
    if (SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, (void**)&file))) {
        saved = SUCCEEDED(file->Save(link, TRUE));
        file->Release();
    }
    shellLink->Release();
    return saved;
}

void apply_startup_shortcut_rule(const WideString* link, const WideString* exe, bool wanted) {
    if (link->length == 0) return;
    bool exists = PathFileExistsW(text_of(link)) != FALSE;
    if (exists && !wanted)
        DeleteFileW(text_of(link));
    else if (!exists && wanted)
        create_shortcut(text_of(link), text_of(exe), L"/s", SW_SHOWMINNOACTIVE);
}

void update_startup_shortcut(bool wanted) {
    WideString link = {}, exe = {};
    // The returned existence is ignored because the rule tests the link itself.
    shortcut_path(CSIDL_STARTUP, &link, &exe, nullptr);
    apply_startup_shortcut_rule(&link, &exe, wanted);
    free_wide_string(&link);
    free_wide_string(&exe);
}
