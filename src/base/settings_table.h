// The one table of the settings: which slot of Dorvex.ini each setting
// occupies, its kind, its default and its load rule. Everything that names a
// setting or a slot is generated from it: the variables (base/settings.h), the
// slot enumeration and the dump tool's names (base/settings_format.h), the
// defaults, the reset and the plain load rules (base/settings.cpp).
// Platform-free: the table is macro text only; the defaults are evaluated
// only where the variables are defined.
//
// Rows, in slot order:
//   SETTING(name, group, kind, slot, default, load)      one slot, variable `name`
//   ARRAY(name, group, kind, slot, count, default, load) `count` slots, variable `name[count]`
//   RECORD_FIELD(array, field, kind, slot, count, default, load)
//                                                       `count` slots, `array[i].field`
//   LIST_SLOTS(name, kind, slot)                         one slot per image list, held in
//                                                       the lists themselves (base/image_lists.h)
//   NO_SETTING(name, slot)                               a slot no setting uses; saves keep it
// group: GENERAL, or CALENDAR for a field of the calendar's record
// (CalendarSettings, base/settings.h): what the calendar draws with and the
// calendar settings dialog edits as one.
// kind: BOOL (integer slot, bit 0 loaded), INT, COLOUR (integer 0x00BBGGRR),
// STRING (wide-string blob), LIST (wide-string-list blob).
// default: the value of a first start; in array rows an expression of the
// element index i. AT_LOAD(x): computed when the settings are loaded (the
// variable holds 0 until then). Strings and lists start empty.
// load: AS_STORED; CLAMP(low, high); IN_RANGE(low, high): any other stored
// value gives the default; OWN_RULE: load_settings has a rule of its own;
// WINDOW / WINDOW_AT_LEAST(n): read by load_window_placement; NOT_LOADED:
// read where it is used, not by the general load.
#pragma once
#include <stdint.h>

enum { LIST_COUNT = 8, MIN_SIZE_PRESETS = 5, CUSTOM_COLOURS = 16 };

inline constexpr int32_t minImageWidthDefaults[MIN_SIZE_PRESETS] = {0, 800, 1024, 1280, 1280};
inline constexpr int32_t minImageHeightDefaults[MIN_SIZE_PRESETS] = {0, 600, 768, 800, 1024};

// clang-format off
#define DORVEX_SETTINGS(SETTING, ARRAY, RECORD_FIELD, LIST_SLOTS, NO_SETTING)                                   \
    /* chosen by the interface language when empty; read by start-up before anything else */                  \
    SETTING(languageModule,        GENERAL,  STRING, 0,   L"",        NOT_LOADED)                                \
    SETTING(wheelMovesSelection,   GENERAL,  BOOL,   1,   false,      AS_STORED)                                 \
    SETTING(backgroundColour,      GENERAL,  COLOUR, 2,   AT_LOAD(GetSysColor(COLOR_BACKGROUND)), AS_STORED)     \
    NO_SETTING(unused3, 3)                                                                                              \
    SETTING(pluginFolder,          GENERAL,  STRING, 4,   L"",        AS_STORED)                                 \
    SETTING(startDelay,            GENERAL,  INT,    5,   0,          AS_STORED)                                 \
    SETTING(uiFontHeight,          GENERAL,  INT,    6,   -12,        OWN_RULE)   /* -12, -14 or -16 */          \
    SETTING(minImageSizeIndex,     GENERAL,  INT,    7,   0,          AS_STORED)  /* checked at interactive start */  \
    SETTING(treeExpandDesktop,     GENERAL,  BOOL,   8,   true,       AS_STORED)                                 \
    SETTING(treeExpandFavourites,  GENERAL,  BOOL,   9,   true,       AS_STORED)                                 \
    SETTING(includeSubfolders,     GENERAL,  BOOL,   10,  false,      AS_STORED)                                 \
    RECORD_FIELD(minImageSizes, width,  INT, 11, MIN_SIZE_PRESETS, minImageWidthDefaults[i],  AS_STORED)         \
    RECORD_FIELD(minImageSizes, height, INT, 16, MIN_SIZE_PRESETS, minImageHeightDefaults[i], AS_STORED)         \
    /* the Pictures folder on a first start; a store without favourites keeps none */                          \
    SETTING(favouriteFolders,      GENERAL,  LIST,   21,  nullptr,    OWN_RULE)                                  \
    SETTING(randomOrder,           GENERAL,  BOOL,   22,  false,      AS_STORED)                                 \
    SETTING(calendarEnabled,       GENERAL,  BOOL,   23,  true,       AS_STORED)                                 \
    SETTING(enlargeSmall,          GENERAL,  BOOL,   24,  false,      AS_STORED)                                 \
    SETTING(shrinkLarge,           GENERAL,  BOOL,   25,  true,       AS_STORED)                                 \
    SETTING(enlargeKeepAspect,     GENERAL,  BOOL,   26,  true,       AS_STORED)                                 \
    SETTING(enlargeFit,            GENERAL,  BOOL,   27,  false,      AS_STORED)                                 \
    SETTING(shrinkKeepAspect,      GENERAL,  BOOL,   28,  true,       AS_STORED)                                 \
    SETTING(shrinkFit,             GENERAL,  BOOL,   29,  false,      AS_STORED)                                 \
    SETTING(tile,                  GENERAL,  BOOL,   30,  false,      AS_STORED)                                 \
    SETTING(sameImageAllMonitors,  GENERAL,  BOOL,   31,  false,      AS_STORED)                                 \
    SETTING(startupOncePerDay,     GENERAL,  BOOL,   32,  false,      AS_STORED)                                 \
    SETTING(fixedList,             GENERAL,  BOOL,   33,  false,      AS_STORED)                                 \
    SETTING(showTooltips,          GENERAL,  BOOL,   34,  true,       AS_STORED)                                 \
    SETTING(startupCalendarOnly,   GENERAL,  BOOL,   35,  false,      AS_STORED)                                 \
    SETTING(currentList,           GENERAL,  INT,    36,  0,          AS_STORED)                                 \
    /* the change record: read from the store by "/s", "/d" and the date check */                              \
    SETTING(lastChangeImageCount,  GENERAL,  INT,    37,  1,          NOT_LOADED)                                \
    SETTING(lastChangeYear,        GENERAL,  INT,    38,  0,          NOT_LOADED)                                \
    SETTING(lastChangeMonth,       GENERAL,  INT,    39,  0,          NOT_LOADED)                                \
    SETTING(lastChangeDay,         GENERAL,  INT,    40,  0,          NOT_LOADED)                                \
    SETTING(calTitleColour,        CALENDAR, COLOUR, 41,  0xC0FFFF,   AS_STORED)                                 \
    SETTING(calWeekdayColour,      CALENDAR, COLOUR, 42,  0xFFFFFF,   AS_STORED)                                 \
    SETTING(calSaturdayColour,     CALENDAR, COLOUR, 43,  0xFFE080,   AS_STORED)                                 \
    SETTING(calSundayColour,       CALENDAR, COLOUR, 44,  0xC080FF,   AS_STORED)                                 \
    SETTING(calHolidayColour,      CALENDAR, COLOUR, 45,  0xC080FF,   AS_STORED)                                 \
    SETTING(calShadowColour,       CALENDAR, COLOUR, 46,  0x000000,   AS_STORED)                                 \
    SETTING(calTodayColour,        CALENDAR, COLOUR, 47,  0x00FF00,   AS_STORED)                                 \
    SETTING(calTodayFrameInvert,   CALENDAR, BOOL,   48,  false,      AS_STORED)                                 \
    SETTING(calFontFace,           CALENDAR, STRING, 49,  L"",        OWN_RULE)   /* empty: uiFontFace */        \
    SETTING(calFontSize,           CALENDAR, INT,    50,  10,         CLAMP(8, 36))                              \
    SETTING(calFontWeight,         CALENDAR, INT,    51,  400,        AS_STORED)                                 \
    SETTING(calFontItalic,         CALENDAR, BOOL,   52,  false,      AS_STORED)                                 \
    SETTING(calShowYear,           CALENDAR, BOOL,   53,  true,       AS_STORED)                                 \
    SETTING(calYearAfterMonth,     CALENDAR, BOOL,   54,  false,      AS_STORED)                                 \
    SETTING(calMonthNames,         CALENDAR, BOOL,   55,  false,      AS_STORED)                                 \
    SETTING(calShortMonthNames,    CALENDAR, BOOL,   56,  false,      AS_STORED)                                 \
    SETTING(calMonths,             CALENDAR, INT,    57,  1,          CLAMP(1, 3))                               \
    SETTING(calStartPreviousMonth, CALENDAR, BOOL,   58,  false,      AS_STORED)                                 \
    SETTING(calMondayFirst,        CALENDAR, BOOL,   59,  false,      AS_STORED)                                 \
    SETTING(calPosition,           CALENDAR, INT,    60,  1,          AS_STORED)                                 \
    SETTING(calX,                  CALENDAR, INT,    61,  AT_LOAD(monitorRects[0].right - 136), AS_STORED)       \
    SETTING(calY,                  CALENDAR, INT,    62,  10,         AS_STORED)                                 \
    SETTING(calOffsetX,            CALENDAR, INT,    63,  0,          AS_STORED)                                 \
    SETTING(calOffsetY,            CALENDAR, INT,    64,  0,          AS_STORED)                                 \
    SETTING(calColumnGap,          CALENDAR, INT,    65,  4,          CLAMP(2, 36))                              \
    SETTING(calRowGap,             CALENDAR, INT,    66,  4,          CLAMP(2, 36))                              \
    SETTING(builtinHolidays,       CALENDAR, BOOL,   67,  AT_LOAD(GetUserDefaultUILanguage() == 0x0411), AS_STORED) \
    SETTING(holidayFile,           CALENDAR, BOOL,   68,  false,      AS_STORED)                                 \
    ARRAY(customColours,           CALENDAR, COLOUR, 69,  CUSTOM_COLOURS, 0xFFFFFF, AS_STORED)                   \
    LIST_SLOTS(listNames,          STRING, 85)  /* empty: the list's number */                               \
    LIST_SLOTS(listPositions,      INT,    93)  /* -1: none */                                               \
    LIST_SLOTS(listCounts,         INT,    101) /* read when the lists are filled, and by "/s" and "/d" */  \
    LIST_SLOTS(listEntries,        LIST,   109) /* at most listCounts entries are read */                    \
    SETTING(calDimming,            CALENDAR, INT,    117, 0,          AS_STORED)                                 \
    SETTING(disabledPlugins,       GENERAL,  LIST,   118, nullptr,    AS_STORED)                                 \
    SETTING(treeHideHidden,        GENERAL,  INT,    119, 2,          AS_STORED)                                 \
    SETTING(calShadow,             CALENDAR, BOOL,   120, true,       AS_STORED)                                 \
    SETTING(useWorkArea,           GENERAL,  BOOL,   121, false,      AS_STORED)                                 \
    SETTING(calTodayFrame,         CALENDAR, BOOL,   122, true,       AS_STORED)                                 \
    SETTING(windowMaximized,       GENERAL,  BOOL,   123, false,      WINDOW)                                    \
    SETTING(windowLeft,            GENERAL,  INT,    124, 200,        WINDOW)                                    \
    SETTING(windowTop,             GENERAL,  INT,    125, 100,        WINDOW)                                    \
    SETTING(windowClientWidth,     GENERAL,  INT,    126, 645,        WINDOW_AT_LEAST(645))                      \
    SETTING(windowClientHeight,    GENERAL,  INT,    127, 558,        WINDOW_AT_LEAST(558))                      \
    SETTING(uiFontFace,            GENERAL,  STRING, 128, L"",        OWN_RULE)   /* empty: the menu font's face */   \
    SETTING(uiFontWeight,          GENERAL,  INT,    129, 400,        OWN_RULE)   /* 400 or 700 */               \
    SETTING(largeDialogFont,       GENERAL,  BOOL,   130, false,      AS_STORED)                                 \
    SETTING(optionsPage,           GENERAL,  INT,    131, 0,          IN_RANGE(0, 2))
// clang-format on
