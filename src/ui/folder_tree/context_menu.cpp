/*
 * Makes the folder tree's context menu as an owner-drawn popup hung under a second menu that then
 * owns it. build_context_menu needs both handles from create_menus and does nothing without them.
 */
#include "ui/folder_tree/context_menu.h"
#include "base/heap.h"
#include "ui/common/controls.h"
#include "ui/common/drawing.h"

HMENU menuHolder;
HMENU contextMenu;

void create_menus() {
    menuHolder = CreateMenu();
    contextMenu = CreatePopupMenu();
}

void destroy_menus() {
    // The holder owns the popup once build_context_menu has put it in.
    if (menuHolder) DestroyMenu(menuHolder);
    // An attached popup has gone with its holder, so IsMenu is asked first; one that was never
    // attached is destroyed here.
    if (contextMenu && IsMenu(contextMenu)) DestroyMenu(contextMenu);
    menuHolder = nullptr;
    contextMenu = nullptr;
}

static void append_owner_drawn(UINT command) {
    MenuItemData* record = (MenuItemData*)heap_alloc(sizeof(MenuItemData));
    if (!record) return;
    record->command = command;
    AppendMenuW(contextMenu, MF_OWNERDRAW, command, (LPCWSTR)record);
}

void build_context_menu() {
    if (!menuHolder || !contextMenu) return;
    MENUITEMINFOW holder = {};
    holder.cbSize = sizeof holder;
    holder.fMask = MIIM_SUBMENU;
    holder.hSubMenu = contextMenu;
    InsertMenuItemW(menuHolder, 0, TRUE, &holder);

    static const UINT commands[] = {CMD_ADD_FOLDER_TO_LIST, CMD_ADD_FAVOURITE, CMD_REMOVE_FAVOURITE,
                                    CMD_EXPAND_AT_START,    CMD_SHOW_HIDDEN,   CMD_OPEN_IN_EXPLORER};
    for (UINT command : commands) append_owner_drawn(command);
    static const UINT groupStarts[] = {CMD_ADD_FAVOURITE, CMD_EXPAND_AT_START, CMD_SHOW_HIDDEN, CMD_OPEN_IN_EXPLORER};
    // Each separator goes in front of the command it names, which gives five groups, the two
    // favourite commands sharing one.
    for (UINT before : groupStarts)
        InsertMenuW(contextMenu, before, MF_BYCOMMAND | MF_SEPARATOR, CMD_SEPARATOR, nullptr);
}
