// The folder tree's context menu: an owner-drawn popup under a menu holder,
// both made at the interactive start and rebuilt after a language or font
// change.
#pragma once
#include <windows.h>

enum MenuCommand {
    CMD_ADD_FOLDER_TO_LIST = 5000,
    CMD_ADD_FAVOURITE = 5010,
    CMD_REMOVE_FAVOURITE = 5011,
    CMD_EXPAND_AT_START = 5020,
    CMD_SHOW_HIDDEN = 5030,
    CMD_OPEN_IN_EXPLORER = 5040,
    CMD_SEPARATOR = 6000,
};

extern HMENU menuHolder;   // its one item opens the context menu
extern HMENU contextMenu;  // the popup the folder tree shows

// Both menus, empty.
void create_menus();
// Destroys both (the holder takes its popup with it).
void destroy_menus();
// Fills the popup: the six commands with separators between the groups.
void build_context_menu();
