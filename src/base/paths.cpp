// Path operations on WideString, the executable's and the shell's folders,
// temporary files, shortcut targets and starting a document or program.
#include "base/wide_string.h"
#include "base/paths.h"
#include <shlobj.h>
#include <shobjidl.h>
#include <shellapi.h>

// Position of the last backslash, or -1.
static int64_t last_backslash(const WideString* s) {
    // The signed 64-bit index lets an empty string start at -1 and skip the loop, where an
    // unsigned one would wrap round.
    for (int64_t i = (int64_t)s->length - 1; i >= 0; i--)
        if (s->data[i] == L'\\') return i;
    return -1;
}

// Only shortens: s must already have a buffer, and length must lie within it.
static void cut_at(WideString* s, uint32_t length) {
    s->length = length;
    s->data[length] = 0;
}

void path_append(WideString* s, const wchar_t* component, uint32_t n) {
    if (n == 0) return;
    // An empty s gets no leading backslash, so the component stays a relative name.
    if (s->length > 0 && s->data[s->length - 1] != L'\\') append(s, L"\\", 1);
    append(s, component, n);
}

void path_join(WideString* s, const wchar_t* folder, uint32_t n, const wchar_t* name, uint32_t m) {
    // An empty folder leaves s unchanged, and the test also keeps folder[n - 1] below in range.
    if (n == 0) return;
    // Built apart so that folder or name may be this buffer's own text.
    WideString joined = {};
    append(&joined, folder, n);
    if (folder[n - 1] != L'\\') append(&joined, L"\\", 1);
    append(&joined, name, m);
    assign_copy(s, &joined);
    free_wide_string(&joined);
}

void strip_extension(WideString* s) {
    // The search stops at the last backslash, so a dot in a folder name is left alone: C:\a.b\file
    // stays whole, while x.tar.gz becomes x.tar.
    int64_t folderEnd = last_backslash(s);
    for (int64_t i = (int64_t)s->length - 1; i > folderEnd; i--) {
        if (s->data[i] == L'.') {
            cut_at(s, (uint32_t)i);
            return;
        }
    }
}

void strip_file_name(WideString* s) {
    int64_t i = last_backslash(s);
    // The backslash goes too: C:\App\Main.exe becomes C:\App. Text without a backslash is left as
    // it is.
    if (i >= 0) cut_at(s, (uint32_t)i);
}

void file_name_to_pattern(WideString* s) {
    // Adding 1 keeps the backslash; when there is none, -1 + 1 gives 0 and the whole name is cut.
    if (s->data) cut_at(s, (uint32_t)(last_backslash(s) + 1));
    append_text(s, L"*.dll");
}

void extension_to_help(WideString* s) {
    strip_extension(s);
    append_text(s, L".chm");
}

void module_path(WideString* s) {
    // Emptied before anything can fail, so callers can take length 0 as the sign of failure.
    if (s->data) cut_at(s, 0);
    if (!reserve(s, MAX_PATH)) return;
    DWORD n = GetModuleFileNameW(nullptr, s->data, MAX_PATH);
    // A full buffer means the path was cut short: as good as none.
    cut_at(s, n < MAX_PATH ? n : 0);
}

void special_folder(WideString* s, int csidl) {
    if (s->data) cut_at(s, 0);
    if (!reserve(s, MAX_PATH)) return;
    // The call reports no length, hence the recount. A valid folder that does not exist gives
    // S_FALSE, which also ends as the empty text.
    if (SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, s->data) == S_OK)
        recount(s);
    else
        cut_at(s, 0);
}

bool make_temp_file(WideString* s) {
    wchar_t folder[MAX_PATH + 1];
    DWORD n = GetTempPathW(MAX_PATH + 1, folder);
    // A result above MAX_PATH is the size needed, not a length written, so folder holds no usable
    // path.
    if (n == 0 || n > MAX_PATH) return false;
    if (s->data) cut_at(s, 0);
    if (!reserve(s, MAX_PATH)) return false;
    // With 0 as the number, Windows picks an unused name and creates the empty file, which the
    // caller then has to delete.
    if (!GetTempFileNameW(folder, L"tmp", 0, s->data)) {
        cut_at(s, 0);
        return false;
    }
    recount(s);
    return true;
}

bool resolve_shortcut(WideString* s) {
    if (!s->data || s->length == 0) return false;
    SHFILEINFOW info = {};
    info.dwAttributes = SFGAO_LINK;
    if (!SHGetFileInfoW(s->data, 0, &info, sizeof info, SHGFI_ATTRIBUTES) || !(info.dwAttributes & SFGAO_LINK))
        return false;

    bool resolved = false;
    IShellLinkW* link = nullptr;
    // COM must already be initialised on this thread; otherwise creation fails and the result is
    // false with s unchanged.
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, (void**)&link))) {
        IPersistFile* file = nullptr;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, (void**)&file))) {
            wchar_t target[MAX_PATH] = {};
            // A link to something without a file path gives S_FALSE or an empty target, and s then
            // keeps the shortcut's own path.
            if (SUCCEEDED(file->Load(s->data, STGM_READ)) &&
                link->GetPath(target, MAX_PATH, nullptr, SLGP_UNCPRIORITY) == S_OK && target[0]) {
                assign(s, target);
                resolved = s->data != nullptr;
            }
            file->Release();
        }
        link->Release();
    }
    return resolved;
}

bool run_program(const wchar_t* file, const wchar_t* parameters) {
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof info;
    // Windows shows no error box on failure, so the caller has to act on the false result.
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.lpFile = file;
    info.lpParameters = parameters;
    info.nShow = SW_SHOW;
    return ShellExecuteExW(&info) != FALSE;
}
