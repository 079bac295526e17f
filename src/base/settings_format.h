// The layout of Dorvex.ini and which setting each slot holds in which
// encoding. Shared by the store, the settings model and the dorvexini tool so
// that all of them read the same table. Platform-free.
//
// File: u16 slot count (a writer stores 132), u16 version stamp, then one
// 8-byte entry per slot {u32 kind, u32 value}, then the blob area. kind 0 =
// empty, 1 = integer (value), >= 2 = blob at that absolute offset (value =
// length). All numbers little-endian.
#pragma once
#include <stdint.h>

enum {
    STORE_SLOTS = 132,                        // slots a writer stores
    STORE_HEADER_SIZE = 4 + 8 * STORE_SLOTS,  // 1060: header and table of a written store
    STORE_VERSION = 1,                        // version stamp written; readers ignore it
    STORE_KIND_EMPTY = 0,
    STORE_KIND_INT = 1,  // kind values of 2 and up are blob offsets
};

enum SlotKind {
    SLOT_KIND_UNUSED,  // no setting; a save keeps what the file holds
    SLOT_KIND_INT,     // signed 32-bit integer slot
    SLOT_KIND_BOOL,    // integer slot, bit 0 used
    SLOT_KIND_COLOUR,  // integer slot, 0x00BBGGRR
    SLOT_KIND_STRING,  // wide-string blob: UTF-16LE without terminator
    SLOT_KIND_LIST,    // wide-string-list blob: UTF-16LE strings, each followed by one 0x0000
};

struct SlotInfo {
    const char* name;
    SlotKind kind;
};

inline bool is_integer_kind(SlotKind kind) {
    return kind == SLOT_KIND_INT || kind == SLOT_KIND_BOOL || kind == SLOT_KIND_COLOUR;
}
inline bool is_blob_kind(SlotKind kind) { return kind == SLOT_KIND_STRING || kind == SLOT_KIND_LIST; }

inline constexpr SlotInfo settingSlots[STORE_SLOTS] = {
    {"languageModule", SLOT_KIND_STRING},        // 0
    {"wheelMovesSelection", SLOT_KIND_BOOL},     // 1
    {"backgroundColour", SLOT_KIND_COLOUR},      // 2
    {"(unused)", SLOT_KIND_UNUSED},              // 3
    {"pluginFolder", SLOT_KIND_STRING},          // 4
    {"startDelay", SLOT_KIND_INT},               // 5
    {"uiFontHeight", SLOT_KIND_INT},             // 6
    {"minImageSizeIndex", SLOT_KIND_INT},        // 7
    {"treeExpandDesktop", SLOT_KIND_BOOL},       // 8
    {"treeExpandFavourites", SLOT_KIND_BOOL},    // 9
    {"includeSubfolders", SLOT_KIND_BOOL},       // 10
    {"minImageSizes[0].width", SLOT_KIND_INT},   // 11
    {"minImageSizes[1].width", SLOT_KIND_INT},   // 12
    {"minImageSizes[2].width", SLOT_KIND_INT},   // 13
    {"minImageSizes[3].width", SLOT_KIND_INT},   // 14
    {"minImageSizes[4].width", SLOT_KIND_INT},   // 15
    {"minImageSizes[0].height", SLOT_KIND_INT},  // 16
    {"minImageSizes[1].height", SLOT_KIND_INT},  // 17
    {"minImageSizes[2].height", SLOT_KIND_INT},  // 18
    {"minImageSizes[3].height", SLOT_KIND_INT},  // 19
    {"minImageSizes[4].height", SLOT_KIND_INT},  // 20
    {"favouriteFolders", SLOT_KIND_LIST},        // 21
    {"randomOrder", SLOT_KIND_BOOL},             // 22
    {"calendarEnabled", SLOT_KIND_BOOL},         // 23
    {"enlargeSmall", SLOT_KIND_BOOL},            // 24
    {"shrinkLarge", SLOT_KIND_BOOL},             // 25
    {"enlargeKeepAspect", SLOT_KIND_BOOL},       // 26
    {"enlargeFit", SLOT_KIND_BOOL},              // 27
    {"shrinkKeepAspect", SLOT_KIND_BOOL},        // 28
    {"shrinkFit", SLOT_KIND_BOOL},               // 29
    {"tile", SLOT_KIND_BOOL},                    // 30
    {"sameImageAllMonitors", SLOT_KIND_BOOL},    // 31
    {"startupOncePerDay", SLOT_KIND_BOOL},       // 32
    {"fixedList", SLOT_KIND_BOOL},               // 33
    {"showTooltips", SLOT_KIND_BOOL},            // 34
    {"startupCalendarOnly", SLOT_KIND_BOOL},     // 35
    {"currentList", SLOT_KIND_INT},              // 36
    {"lastChangeImageCount", SLOT_KIND_INT},     // 37
    {"lastChangeYear", SLOT_KIND_INT},           // 38
    {"lastChangeMonth", SLOT_KIND_INT},          // 39
    {"lastChangeDay", SLOT_KIND_INT},            // 40
    {"calTitleColour", SLOT_KIND_COLOUR},        // 41
    {"calWeekdayColour", SLOT_KIND_COLOUR},      // 42
    {"calSaturdayColour", SLOT_KIND_COLOUR},     // 43
    {"calSundayColour", SLOT_KIND_COLOUR},       // 44
    {"calHolidayColour", SLOT_KIND_COLOUR},      // 45
    {"calShadowColour", SLOT_KIND_COLOUR},       // 46
    {"calTodayColour", SLOT_KIND_COLOUR},        // 47
    {"calTodayFrameInvert", SLOT_KIND_BOOL},     // 48
    {"calFontFace", SLOT_KIND_STRING},           // 49
    {"calFontSize", SLOT_KIND_INT},              // 50
    {"calFontWeight", SLOT_KIND_INT},            // 51
    {"calFontItalic", SLOT_KIND_BOOL},           // 52
    {"calShowYear", SLOT_KIND_BOOL},             // 53
    {"calYearAfterMonth", SLOT_KIND_BOOL},       // 54
    {"calMonthNames", SLOT_KIND_BOOL},           // 55
    {"calShortMonthNames", SLOT_KIND_BOOL},      // 56
    {"calMonths", SLOT_KIND_INT},                // 57
    {"calStartPreviousMonth", SLOT_KIND_BOOL},   // 58
    {"calMondayFirst", SLOT_KIND_BOOL},          // 59
    {"calPosition", SLOT_KIND_INT},              // 60
    {"calX", SLOT_KIND_INT},                     // 61
    {"calY", SLOT_KIND_INT},                     // 62
    {"calOffsetX", SLOT_KIND_INT},               // 63
    {"calOffsetY", SLOT_KIND_INT},               // 64
    {"calColumnGap", SLOT_KIND_INT},             // 65
    {"calRowGap", SLOT_KIND_INT},                // 66
    {"builtinHolidays", SLOT_KIND_BOOL},         // 67
    {"holidayFile", SLOT_KIND_BOOL},             // 68
    {"customColours[0]", SLOT_KIND_COLOUR},      // 69
    {"customColours[1]", SLOT_KIND_COLOUR},      // 70
    {"customColours[2]", SLOT_KIND_COLOUR},      // 71
    {"customColours[3]", SLOT_KIND_COLOUR},      // 72
    {"customColours[4]", SLOT_KIND_COLOUR},      // 73
    {"customColours[5]", SLOT_KIND_COLOUR},      // 74
    {"customColours[6]", SLOT_KIND_COLOUR},      // 75
    {"customColours[7]", SLOT_KIND_COLOUR},      // 76
    {"customColours[8]", SLOT_KIND_COLOUR},      // 77
    {"customColours[9]", SLOT_KIND_COLOUR},      // 78
    {"customColours[10]", SLOT_KIND_COLOUR},     // 79
    {"customColours[11]", SLOT_KIND_COLOUR},     // 80
    {"customColours[12]", SLOT_KIND_COLOUR},     // 81
    {"customColours[13]", SLOT_KIND_COLOUR},     // 82
    {"customColours[14]", SLOT_KIND_COLOUR},     // 83
    {"customColours[15]", SLOT_KIND_COLOUR},     // 84
    {"listNames[0]", SLOT_KIND_STRING},          // 85
    {"listNames[1]", SLOT_KIND_STRING},          // 86
    {"listNames[2]", SLOT_KIND_STRING},          // 87
    {"listNames[3]", SLOT_KIND_STRING},          // 88
    {"listNames[4]", SLOT_KIND_STRING},          // 89
    {"listNames[5]", SLOT_KIND_STRING},          // 90
    {"listNames[6]", SLOT_KIND_STRING},          // 91
    {"listNames[7]", SLOT_KIND_STRING},          // 92
    {"listPositions[0]", SLOT_KIND_INT},         // 93
    {"listPositions[1]", SLOT_KIND_INT},         // 94
    {"listPositions[2]", SLOT_KIND_INT},         // 95
    {"listPositions[3]", SLOT_KIND_INT},         // 96
    {"listPositions[4]", SLOT_KIND_INT},         // 97
    {"listPositions[5]", SLOT_KIND_INT},         // 98
    {"listPositions[6]", SLOT_KIND_INT},         // 99
    {"listPositions[7]", SLOT_KIND_INT},         // 100
    {"listCounts[0]", SLOT_KIND_INT},            // 101
    {"listCounts[1]", SLOT_KIND_INT},            // 102
    {"listCounts[2]", SLOT_KIND_INT},            // 103
    {"listCounts[3]", SLOT_KIND_INT},            // 104
    {"listCounts[4]", SLOT_KIND_INT},            // 105
    {"listCounts[5]", SLOT_KIND_INT},            // 106
    {"listCounts[6]", SLOT_KIND_INT},            // 107
    {"listCounts[7]", SLOT_KIND_INT},            // 108
    {"listEntries[0]", SLOT_KIND_LIST},          // 109
    {"listEntries[1]", SLOT_KIND_LIST},          // 110
    {"listEntries[2]", SLOT_KIND_LIST},          // 111
    {"listEntries[3]", SLOT_KIND_LIST},          // 112
    {"listEntries[4]", SLOT_KIND_LIST},          // 113
    {"listEntries[5]", SLOT_KIND_LIST},          // 114
    {"listEntries[6]", SLOT_KIND_LIST},          // 115
    {"listEntries[7]", SLOT_KIND_LIST},          // 116
    {"calDimming", SLOT_KIND_INT},               // 117
    {"disabledPlugins", SLOT_KIND_LIST},         // 118
    {"treeHideHidden", SLOT_KIND_INT},           // 119
    {"calShadow", SLOT_KIND_BOOL},               // 120
    {"useWorkArea", SLOT_KIND_BOOL},             // 121
    {"calTodayFrame", SLOT_KIND_BOOL},           // 122
    {"windowMaximized", SLOT_KIND_BOOL},         // 123
    {"windowLeft", SLOT_KIND_INT},               // 124
    {"windowTop", SLOT_KIND_INT},                // 125
    {"windowClientWidth", SLOT_KIND_INT},        // 126
    {"windowClientHeight", SLOT_KIND_INT},       // 127
    {"uiFontFace", SLOT_KIND_STRING},            // 128
    {"uiFontWeight", SLOT_KIND_INT},             // 129
    {"largeDialogFont", SLOT_KIND_BOOL},         // 130
    {"optionsPage", SLOT_KIND_INT},              // 131
};
