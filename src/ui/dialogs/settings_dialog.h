// The settings dialog: three pages (general behaviour, image plug-ins,
// appearance) behind three page buttons, applied by Apply or OK.
#pragma once
#include <windows.h>
#include "base/wide_string.h"
#include "ui/common/settings_rules.h"
#include "ui/dialogs/settings_schedule.h"

enum SettingsDialogId {
    ID_SETTINGS_DIALOG = 3000,
    ID_SETTINGS_APPLY = 3001,
    ID_PAGE_AREA = 3002,  // hidden frame of the template: where the pages go
    ID_PAGE_GENERAL = 3010,
    ID_PAGE_PLUGINS = 3011,
    ID_PAGE_APPEARANCE = 3012,
    // General page
    ID_WHEEL_LABEL = 3020,
    ID_WHEEL_SCROLLS = 3021,
    ID_WHEEL_MOVES = 3022,
    ID_COLOUR_LABEL = 3030,
    ID_COLOUR_SWATCH = 3031,
    ID_CHOOSE_COLOUR = 3032,
    ID_DELAY_LABEL = 3040,
    ID_DELAY = 3041,
    ID_DELAY_UPDOWN = 3042,
    ID_SHORTCUTS_LABEL = 3050,
    ID_SEND_TO = 3051,
    ID_START_SHORTCUT = 3053,
    ID_DATE_SHORTCUT = 3055,
    // General page: changes on a schedule and the desktop verb
    ID_SCHEDULE_LABEL = 31010,
    ID_SCHEDULE_ON = 31011,
    ID_SCHEDULE_COUNT = 31012,
    ID_SCHEDULE_UPDOWN = 31013,
    ID_SCHEDULE_UNIT = 31014,
    ID_SCHEDULE_UNLOCK = 31015,
    ID_DESKTOP_VERB = 31016,
    // Plug-in page
    ID_PLUGIN_FOLDER = 3100,
    ID_BROWSE_PLUGINS = 3101,
    ID_CLEAR_PLUGINS = 3102,
    ID_PLUGIN_LIST = 3111,
    // Appearance page
    ID_LANGUAGE_LABEL = 3200,
    ID_LANGUAGE = 3201,
    ID_FONT_LABEL = 3210,
    ID_FONT_FACE = 3211,
    ID_FONT_12 = 3221,
    ID_FONT_14 = 3222,
    ID_FONT_16 = 3223,
    ID_FONT_NORMAL = 3231,
    ID_FONT_BOLD = 3232,
    ID_DIALOG_FONT_LABEL = 3240,
    ID_DIALOG_FONT_9 = 3241,
    ID_DIALOG_FONT_11 = 3242,
};

enum { SETTINGS_PAGE_COUNT = 3 };

struct SettingsDialogState {
    HWND dialog;
    HWND pages[SETTINGS_PAGE_COUNT];
    int shownPage;            // 0 .. 2, starts as optionsPage
    WideString pluginFolder;  // the folder the plug-in list shows
    ShortcutRequests shortcuts;
    ScheduleGroup schedule;
};

// The options panel's settings button (1082): the modal dialog over the main
// window, opened on the page optionsPage.
void show_settings_dialog();
