#include "ui/common/folder_rules.h"

bool has_zip_extension(const wchar_t* path) {
    if (!path) return false;
    const wchar_t* end = path;
    while (*end) ++end;
    if (end - path < 4) return false;
    const wchar_t* ext = end - 4;
    static const char zip[] = ".zip";
    for (int i = 0; i < 4; ++i) {
        wchar_t c = ext[i];
        if (c >= L'A' && c <= L'Z') c = (wchar_t)(c - L'A' + L'a');
        if (c != (wchar_t)zip[i]) return false;
    }
    return true;
}

TreeContent content_of_item(uint32_t attributes, const wchar_t* path) {
    const bool folder = (attributes & ITEM_FOLDER) != 0;
    if (!(attributes & ITEM_FILE_SYSTEM)) return folder ? CONTENT_VIRTUAL : CONTENT_NOT_SHOWN;
    if (!folder) return CONTENT_NOT_SHOWN;
    if (attributes & ITEM_STREAM) return has_zip_extension(path) ? CONTENT_ZIP : CONTENT_NOT_SHOWN;
    return CONTENT_FOLDER;
}

ChildrenQuestion children_question(TreeItemKind kind, TreeContent content) {
    switch (kind) {
        case TREE_DESKTOP_ROOT: return ANSWER_YES;
        case TREE_FAVOURITES_ROOT: return ANSWER_IF_FAVOURITES;
        case TREE_FAVOURITE: return content == CONTENT_FOLDER ? ANSWER_FOLDER_TEST : ANSWER_NO;
        case TREE_SHELL_ITEM: break;
    }
    if (content == CONTENT_FOLDER) return ANSWER_FOLDER_TEST;
    if (content == CONTENT_VIRTUAL) return ANSWER_SHELL_SUBFOLDERS;
    return ANSWER_NO;
}

ChildrenUpdate children_update(bool recheck, bool hasChildren) {
    if (recheck) return hasChildren ? UPDATE_ANNOUNCE_CHILD : UPDATE_NOTHING;
    return hasChildren ? UPDATE_NOTHING : UPDATE_NO_CHILDREN;
}

MenuStates menu_states(TreeItemKind kind, TreeContent content, bool expandFlag, bool hiddenShown) {
    const bool isVirtual = content == CONTENT_VIRTUAL;
    const bool hasExpandFlag = kind == TREE_DESKTOP_ROOT || kind == TREE_FAVOURITES_ROOT || kind == TREE_FAVOURITE;
    MenuStates s = {};
    s.addEnabled = !isVirtual;
    s.addFavouriteEnabled = !isVirtual && kind != TREE_FAVOURITE;
    s.removeFavouriteEnabled = kind == TREE_FAVOURITE && !isVirtual;
    s.expandEnabled = hasExpandFlag;
    s.expandChecked = hasExpandFlag && expandFlag;
    s.hiddenChecked = hiddenShown;
    s.exploreEnabled = kind != TREE_FAVOURITES_ROOT;
    return s;
}

int favourite_order(TreeContent a, TreeContent b, int nameOrder) {
    if (a != b) return a < b ? -1 : 1;
    return nameOrder;
}
