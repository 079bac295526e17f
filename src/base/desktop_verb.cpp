// The desktop verb's registry keys. The command is built from this
// executable's own path only, quoted, with fixed arguments.
#include "base/desktop_verb.h"
#include "base/language.h"
#include "base/paths.h"
#include "base/wide_string.h"

const wchar_t DESKTOP_VERB_KEY[] = L"Software\\Classes\\DesktopBackground\\Shell\\DorvexNextBackground";

namespace {

struct VerbValues {
    WideString text, icon, command;
};

void verb_values(VerbValues* v) {
    WideString exe = {};
    module_path(&exe);
    load_text(31000, &v->text);
    assign_copy(&v->icon, &exe);
    append_text(&v->icon, L",0");
    assign(&v->command, L"\"");
    append_copy(&v->command, &exe);
    append_text(&v->command, L"\" /s /z");
    free_wide_string(&exe);
}

void free_verb_values(VerbValues* v) {
    free_wide_string(&v->text);
    free_wide_string(&v->icon);
    free_wide_string(&v->command);
}

bool set_string(HKEY key, const wchar_t* name, const WideString* value) {
    return RegSetValueExW(key, name, 0, REG_SZ, (const BYTE*)text_of(value), (value->length + 1) * sizeof(wchar_t)) ==
           ERROR_SUCCESS;
}

// The value when it is a string of at most 32767 characters.
bool get_string(const wchar_t* subKey, const wchar_t* name, WideString* value) {
    DWORD size = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, subKey, name, RRF_RT_REG_SZ, nullptr, nullptr, &size) != ERROR_SUCCESS ||
        size > 32768 * sizeof(wchar_t))
        return false;
    wchar_t* data = reserve(value, size / sizeof(wchar_t));
    if (!data) return false;
    if (RegGetValueW(HKEY_CURRENT_USER, subKey, name, RRF_RT_REG_SZ, nullptr, data, &size) != ERROR_SUCCESS)
        return false;
    recount(value);
    return true;
}

}  // namespace

bool desktop_verb_present() {
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, DESKTOP_VERB_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

bool write_desktop_verb() {
    VerbValues v = {};
    verb_values(&v);
    bool existed = desktop_verb_present();
    bool ok = false;
    HKEY verb, command;
    // Without its text the menu would show the key's name.
    if (v.text.length && RegCreateKeyExW(HKEY_CURRENT_USER, DESKTOP_VERB_KEY, 0, nullptr, 0, KEY_WRITE, nullptr, &verb,
                                         nullptr) == ERROR_SUCCESS) {
        ok = set_string(verb, nullptr, &v.text) && set_string(verb, L"MUIVerb", &v.text) &&
             set_string(verb, L"Icon", &v.icon);
        if (ok &&
            RegCreateKeyExW(verb, L"command", 0, nullptr, 0, KEY_WRITE, nullptr, &command, nullptr) == ERROR_SUCCESS) {
            ok = set_string(command, nullptr, &v.command);
            RegCloseKey(command);
        } else {
            ok = false;
        }
        RegCloseKey(verb);
    }
    free_verb_values(&v);
    // A new verb written halfway would show an entry that does nothing.
    if (!ok && !existed) remove_desktop_verb();
    return ok;
}

bool remove_desktop_verb() {
    LSTATUS status = RegDeleteTreeW(HKEY_CURRENT_USER, DESKTOP_VERB_KEY);
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

void update_desktop_verb() {
    if (!desktop_verb_present()) return;
    VerbValues wanted = {};
    verb_values(&wanted);
    WideString commandKey = {}, command = {}, text = {}, icon = {};
    assign(&commandKey, DESKTOP_VERB_KEY);
    append_text(&commandKey, L"\\command");
    bool same = get_string(text_of(&commandKey), nullptr, &command) && same_text_nocase(&command, &wanted.command) &&
                get_string(DESKTOP_VERB_KEY, L"Icon", &icon) && same_text_nocase(&icon, &wanted.icon) &&
                get_string(DESKTOP_VERB_KEY, L"MUIVerb", &text) && text.length == wanted.text.length &&
                lstrcmpW(text_of(&text), text_of(&wanted.text)) == 0;
    if (!same) write_desktop_verb();
    free_wide_string(&commandKey);
    free_wide_string(&command);
    free_wide_string(&text);
    free_wide_string(&icon);
    free_verb_values(&wanted);
}
