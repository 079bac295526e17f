#include "ui/dialogs/language_combo.h"
#include "base/language.h"
#include "base/settings.h"

int fill_language_combo(HWND combo) {
    StringNode* names = list_language_modules();
    for (StringNode* node = names; node; node = node->next)
        SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)text_of(&node->text));
    free_string_list(names);
    if (languageModule.length == 0) return -1;
    // Looked up once all are in: a sorted combo box moves earlier entries as
    // later ones are added.
    LRESULT index = SendMessageW(combo, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)text_of(&languageModule));
    return index >= 0 ? (int)index : -1;
}
