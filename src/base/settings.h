// Every user setting as a process-wide variable, with its slot in Dorvex.ini.
// Loaded once at start-up, changed by the interface while the program runs,
// written back by the full save when the main window closes.
#pragma once
#include <windows.h>
#include "base/wide_string.h"

struct SettingsReader;

enum { LIST_COUNT = 8, MIN_SIZE_PRESETS = 5, CUSTOM_COLOURS = 16, SLOT_COUNT = 132 };

struct MinImageSize {
    int width, height;
};

// General (slots 0-10, 21, 118-119, 128-131)
extern WideString languageModule;                     // 0
extern bool wheelMovesSelection;                      // 1
extern COLORREF backgroundColour;                     // 2
extern WideString pluginFolder;                       // 4
extern int startDelay;                                // 5
extern int uiFontHeight;                              // 6
extern int minImageSizeIndex;                         // 7
extern bool treeExpandDesktop;                        // 8
extern bool treeExpandFavourites;                     // 9
extern bool includeSubfolders;                        // 10
extern MinImageSize minImageSizes[MIN_SIZE_PRESETS];  // 11-15 widths, 16-20 heights
extern StringNode* favouriteFolders;                  // 21
extern StringNode* disabledPlugins;                   // 118
extern int treeHideHidden;                            // 119
extern WideString uiFontFace;                         // 128
extern int uiFontWeight;                              // 129
extern bool largeDialogFont;                          // 130
extern int optionsPage;                               // 131

// Selection and placement (22-40, 121)
extern bool randomOrder;           // 22
extern bool calendarEnabled;       // 23
extern bool enlargeSmall;          // 24
extern bool shrinkLarge;           // 25
extern bool enlargeKeepAspect;     // 26
extern bool enlargeFit;            // 27
extern bool shrinkKeepAspect;      // 28
extern bool shrinkFit;             // 29
extern bool tile;                  // 30
extern bool sameImageAllMonitors;  // 31
extern bool startupOncePerDay;     // 32
extern bool fixedList;             // 33
extern bool showTooltips;          // 34
extern bool startupCalendarOnly;   // 35
extern int currentList;            // 36
extern int lastChangeImageCount;   // 37, read only by "/s"
extern int lastChangeYear;         // 38, read only by the date check
extern int lastChangeMonth;        // 39
extern int lastChangeDay;          // 40
extern bool useWorkArea;           // 121

// Calendar (41-68, 117, 120, 122)
extern COLORREF calTitleColour;     // 41
extern COLORREF calWeekdayColour;   // 42
extern COLORREF calSaturdayColour;  // 43
extern COLORREF calSundayColour;    // 44
extern COLORREF calHolidayColour;   // 45
extern COLORREF calShadowColour;    // 46
extern COLORREF calTodayColour;     // 47
extern bool calTodayFrameInvert;    // 48
extern WideString calFontFace;      // 49
extern int calFontSize;             // 50
extern int calFontWeight;           // 51
extern bool calFontItalic;          // 52
extern bool calShowYear;            // 53
extern bool calYearAfterMonth;      // 54
extern bool calMonthNames;          // 55
extern bool calShortMonthNames;     // 56
extern int calMonths;               // 57
extern bool calStartPreviousMonth;  // 58
extern bool calMondayFirst;         // 59
extern int calPosition;             // 60
extern int calX;                    // 61
extern int calY;                    // 62
extern int calOffsetX;              // 63
extern int calOffsetY;              // 64
extern int calColumnGap;            // 65
extern int calRowGap;               // 66
extern bool builtinHolidays;        // 67
extern bool holidayFile;            // 68
extern int calDimming;              // 117
extern bool calShadow;              // 120
extern bool calTodayFrame;          // 122

extern COLORREF customColours[CUSTOM_COLOURS];  // 69-84

// Lists: captions 85-92, positions 93-100, counts 101-108, entries 109-116
// live in the image lists themselves (base/image_lists.h).

// Main window placement (123-127), read where the window is made
extern bool windowMaximized;    // 123
extern int windowLeft;          // 124
extern int windowTop;           // 125
extern int windowClientWidth;   // 126
extern int windowClientHeight;  // 127

// Runtime values set by the load
extern int shownList;     // tab selected in the main window
extern SYSTEMTIME today;  // date every calendar and date check of this run uses
extern bool listsEdited;  // a list was cleared, sorted, shuffled or lost its entry

// Loads every setting the general load covers from the reader (which may be
// null or unloaded: then every setting takes its default), the list captions
// and positions into the image lists, then shownList and today.
void load_settings(SettingsReader* reader);
// Slots 123-127, which the general load skips: read where the main window is
// made, and at start-up so that a save before then writes them back unchanged.
void load_window_placement(SettingsReader* reader);
// The full save at exit: every setting, the window placement and the eight
// lists. True when the new store replaced the old one. The favourite folders
// and the disabled plug-ins are consumed by the save.
bool save_settings();
