// Identifiers of the main window's and the folder browser's children. A
// control's caption is the language module's string of the same number.
#pragma once

enum ControlId {
    ID_TABS = 1000,
    ID_LIST_PANEL = 1001,
    ID_OPTIONS_PANEL = 1002,
    ID_FIRST_LIST_BOX = 1010,  // list box of list i: 1010 + i

    // Options panel
    ID_PREVIEW = 1020,
    ID_PREVIEW_SIZE = 1021,
    ID_APPLY = 1022,
    ID_FULL_PREVIEW = 1023,
    ID_CALENDAR_GROUP = 1050,
    ID_CALENDAR = 1051,
    ID_CALENDAR_SETTINGS = 1052,
    ID_ENLARGE_LABEL = 1060,
    ID_ENLARGE = 1061,
    ID_ENLARGE_OPTIONS = 1062,
    ID_SHRINK_LABEL = 1063,
    ID_SHRINK = 1064,
    ID_SHRINK_OPTIONS = 1065,
    ID_TILE = 1066,
    ID_SAME_IMAGE = 1067,
    ID_WORK_AREA = 1068,
    ID_STARTUP_GROUP = 1070,
    ID_STARTUP_SHORTCUT = 1071,
    ID_ONCE_PER_DAY = 1072,
    ID_CALENDAR_ONLY = 1073,
    ID_GENERAL_GROUP = 1080,
    ID_FIXED_LIST = 1081,
    ID_SETTINGS = 1082,
    ID_TOOLTIPS = 1083,
    ID_CLOSE = 1090,
    ID_HELP = 1091,
    ID_ABOUT = 1092,

    // List panel
    ID_RENAME_LIST = 1030,
    ID_ADD_FILES = 1031,
    ID_FOLDER_BROWSER = 1032,
    ID_REMOVE = 1033,
    ID_CLEAR = 1034,
    ID_LOAD_LIST = 1035,
    ID_SAVE_LIST = 1036,
    ID_ORDER_GROUP = 1040,
    ID_RANDOM_ORDER = 1041,
    ID_MOVE_UP = 1042,
    ID_MOVE_DOWN = 1043,
    ID_SORT = 1044,
    ID_SHUFFLE = 1045,
    ID_SHOW_CURRENT = 1046,
};

enum FolderBrowserId {
    ID_FOLDER_TREE = 1100,
    ID_ADD_FOLDER = 1101,
    ID_MIN_SIZE = 1102,
    ID_INCLUDE_SUBFOLDERS = 1103,
    ID_FOLDER_BROWSER_CAPTION = 1032,  // the list panel's button that opens it
};
