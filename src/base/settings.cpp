// The settings model: every setting's variable, default and load rule, and
// the full save in its fixed slot order.
#include "base/settings.h"
#include "base/paths.h"
#include "base/heap.h"
#include "base/monitors.h"
#include "base/settings_store.h"
#include "base/image_lists.h"
#include <shlobj.h>

static_assert((int)LIST_COUNT == (int)IMAGE_LIST_COUNT, "one caption, position, count and entry slot per image list");
static_assert((int)SLOT_COUNT == (int)STORE_SLOTS, "the model covers every slot of the store");

// General
WideString languageModule;
bool wheelMovesSelection;
COLORREF backgroundColour;
WideString pluginFolder;
int startDelay;
int uiFontHeight = -12;
int minImageSizeIndex;
bool treeExpandDesktop = true;
bool treeExpandFavourites = true;
bool includeSubfolders;
MinImageSize minImageSizes[MIN_SIZE_PRESETS] = {{0, 0}, {800, 600}, {1024, 768}, {1280, 800}, {1280, 1024}};
StringNode* favouriteFolders;
StringNode* disabledPlugins;
int treeHideHidden = 2;
WideString uiFontFace;
int uiFontWeight = 400;
bool largeDialogFont;
int optionsPage;

// Selection and placement
bool randomOrder;
bool calendarEnabled = true;
bool enlargeSmall;
bool shrinkLarge = true;
bool enlargeKeepAspect = true;
bool enlargeFit;
bool shrinkKeepAspect = true;
bool shrinkFit;
bool tile;
bool sameImageAllMonitors;
bool startupOncePerDay;
bool fixedList;
bool showTooltips = true;
bool startupCalendarOnly;
int currentList;
int lastChangeImageCount = 1;
int lastChangeYear;
int lastChangeMonth;
int lastChangeDay;
bool useWorkArea;

// Calendar
COLORREF calTitleColour = 0xC0FFFF;
COLORREF calWeekdayColour = 0xFFFFFF;
COLORREF calSaturdayColour = 0xFFE080;
COLORREF calSundayColour = 0xC080FF;
COLORREF calHolidayColour = 0xC080FF;
COLORREF calShadowColour = 0x000000;
COLORREF calTodayColour = 0x00FF00;
bool calTodayFrameInvert;
WideString calFontFace;
int calFontSize = 10;
int calFontWeight = 400;
bool calFontItalic;
bool calShowYear = true;
bool calYearAfterMonth;
bool calMonthNames;
bool calShortMonthNames;
int calMonths = 1;
bool calStartPreviousMonth;
bool calMondayFirst;
int calPosition = 1;
int calX;
int calY = 10;
int calOffsetX;
int calOffsetY;
int calColumnGap = 4;
int calRowGap = 4;
bool builtinHolidays;
bool holidayFile;
int calDimming;
bool calShadow = true;
bool calTodayFrame = true;

COLORREF customColours[CUSTOM_COLOURS] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
                                          0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
                                          0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};

// Main window placement
bool windowMaximized;
int windowLeft = 200;
int windowTop = 100;
int windowClientWidth = 645;
int windowClientHeight = 558;

// Runtime values
int shownList;
SYSTEMTIME today;
bool listsEdited;

enum {
    FIRST_MIN_WIDTH_SLOT = 11,
    FIRST_MIN_HEIGHT_SLOT = 16,
    FIRST_CUSTOM_COLOUR_SLOT = 69,
    FIRST_LIST_NAME_SLOT = 85,
    FIRST_LIST_POSITION_SLOT = 93,
    FIRST_LIST_COUNT_SLOT = 101,
    FIRST_LIST_ENTRIES_SLOT = 109,
    LAST_CHANGE_YEAR_SLOT = 38,
    CAL_X_FROM_RIGHT_EDGE = 136,
    MIN_CLIENT_WIDTH = 645,
    MIN_CLIENT_HEIGHT = 558,
};

// ---------------------------------------------------------------- load rules

static bool load_bool(SettingsReader* reader, uint32_t slot, bool fallback) {
    return (read_int_slot(reader, slot, fallback ? 1 : 0) & 1) != 0;
}

static int load_clamped(SettingsReader* reader, uint32_t slot, int fallback, int low, int high) {
    int value = read_int_slot(reader, slot, fallback);
    return value < low ? low : value > high ? high : value;
}

// A stored value not among the allowed ones becomes the fallback.
static int load_one_of(SettingsReader* reader, uint32_t slot, int fallback, const int* allowed, int n) {
    int value = read_int_slot(reader, slot, fallback);
    for (int i = 0; i < n; i++)
        if (value == allowed[i]) return value;
    return fallback;
}

static int load_at_least(SettingsReader* reader, uint32_t slot, int fallback, int low) {
    int value = read_int_slot(reader, slot, fallback);
    return value < low ? low : value;
}

// Face name of the system menu font. The structure size 500 is the one every
// Windows version accepts (the padded-border field that follows is left out).
static void menu_font_face(WideString* out) {
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = 500;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, 500, &metrics, 0)) assign(out, metrics.lfMenuFont.lfFaceName);
}

static void load_list_captions_and_positions(SettingsReader* reader) {
    for (uint32_t i = 0; i < IMAGE_LIST_COUNT; i++) {
        ImageList* list = &imageLists[i];
        read_string_slot(reader, FIRST_LIST_NAME_SLOT + i, &list->caption);
        if (list->caption.length == 0) append_int(&list->caption, (int32_t)i + 1);
        list->currentIndex = read_int_slot(reader, FIRST_LIST_POSITION_SLOT + i, -1);
        list->caretIndex = list->currentIndex;
    }
}

void load_settings(SettingsReader* reader) {
    static const int fontHeights[] = {-12, -14, -16};
    static const int fontWeights[] = {400, 700};
    static const int optionsPages[] = {0, 1, 2};
    bool loaded = reader && reader->loaded;

    wheelMovesSelection = load_bool(reader, 1, false);
    backgroundColour = (COLORREF)read_int_slot(reader, 2, (int32_t)GetSysColor(COLOR_BACKGROUND));
    read_string_slot(reader, 4, &pluginFolder);
    startDelay = read_int_slot(reader, 5, 0);
    uiFontHeight = load_one_of(reader, 6, -12, fontHeights, 3);
    // Checked against 0..4 when the interactive program starts.
    minImageSizeIndex = read_int_slot(reader, 7, 0);
    treeExpandDesktop = load_bool(reader, 8, true);
    treeExpandFavourites = load_bool(reader, 9, true);
    includeSubfolders = load_bool(reader, 10, false);
    static const MinImageSize presetDefaults[MIN_SIZE_PRESETS] = {
        {0, 0}, {800, 600}, {1024, 768}, {1280, 800}, {1280, 1024}};
    for (uint32_t i = 0; i < MIN_SIZE_PRESETS; i++) {
        minImageSizes[i].width = read_int_slot(reader, FIRST_MIN_WIDTH_SLOT + i, presetDefaults[i].width);
        minImageSizes[i].height = read_int_slot(reader, FIRST_MIN_HEIGHT_SLOT + i, presetDefaults[i].height);
    }

    // The Pictures folder is the one favourite of a first start only; a store
    // without favourites keeps none.
    free_string_list(favouriteFolders);
    favouriteFolders = nullptr;
    if (loaded) {
        read_string_list_slot(reader, 21, &favouriteFolders);
    } else {
        WideString pictures = {};
        special_folder(&pictures, CSIDL_MYPICTURES);
        if (pictures.length) append_string_node(&favouriteFolders, pictures.data, pictures.length);
        free_wide_string(&pictures);
    }

    randomOrder = load_bool(reader, 22, false);
    calendarEnabled = load_bool(reader, 23, true);
    enlargeSmall = load_bool(reader, 24, false);
    shrinkLarge = load_bool(reader, 25, true);
    enlargeKeepAspect = load_bool(reader, 26, true);
    enlargeFit = load_bool(reader, 27, false);
    shrinkKeepAspect = load_bool(reader, 28, true);
    shrinkFit = load_bool(reader, 29, false);
    tile = load_bool(reader, 30, false);
    sameImageAllMonitors = load_bool(reader, 31, false);
    startupOncePerDay = load_bool(reader, 32, false);
    fixedList = load_bool(reader, 33, false);
    showTooltips = load_bool(reader, 34, true);
    startupCalendarOnly = load_bool(reader, 35, false);
    currentList = read_int_slot(reader, 36, 0);

    calTitleColour = (COLORREF)read_int_slot(reader, 41, 0xC0FFFF);
    calWeekdayColour = (COLORREF)read_int_slot(reader, 42, 0xFFFFFF);
    calSaturdayColour = (COLORREF)read_int_slot(reader, 43, 0xFFE080);
    calSundayColour = (COLORREF)read_int_slot(reader, 44, 0xC080FF);
    calHolidayColour = (COLORREF)read_int_slot(reader, 45, 0xC080FF);
    calShadowColour = (COLORREF)read_int_slot(reader, 46, 0x000000);
    calTodayColour = (COLORREF)read_int_slot(reader, 47, 0x00FF00);
    calTodayFrameInvert = load_bool(reader, 48, false);

    // uiFontFace first: it is calFontFace's default.
    read_string_slot(reader, 128, &uiFontFace);
    if (uiFontFace.length == 0) menu_font_face(&uiFontFace);
    read_string_slot(reader, 49, &calFontFace);
    if (calFontFace.length == 0) assign_copy(&calFontFace, &uiFontFace);

    calFontSize = load_clamped(reader, 50, 10, 8, 36);
    calFontWeight = read_int_slot(reader, 51, 400);
    calFontItalic = load_bool(reader, 52, false);
    calShowYear = load_bool(reader, 53, true);
    calYearAfterMonth = load_bool(reader, 54, false);
    calMonthNames = load_bool(reader, 55, false);
    calShortMonthNames = load_bool(reader, 56, false);
    calMonths = load_clamped(reader, 57, 1, 1, 3);
    calStartPreviousMonth = load_bool(reader, 58, false);
    calMondayFirst = load_bool(reader, 59, false);
    calPosition = read_int_slot(reader, 60, 1);
    // Monitor 0 is enumerated before the load.
    calX = read_int_slot(reader, 61, monitorRects[0].right - CAL_X_FROM_RIGHT_EDGE);
    calY = read_int_slot(reader, 62, 10);
    calOffsetX = read_int_slot(reader, 63, 0);
    calOffsetY = read_int_slot(reader, 64, 0);
    calColumnGap = load_clamped(reader, 65, 4, 2, 36);
    calRowGap = load_clamped(reader, 66, 4, 2, 36);
    builtinHolidays = load_bool(reader, 67, GetUserDefaultUILanguage() == 0x0411);
    holidayFile = load_bool(reader, 68, false);
    for (uint32_t i = 0; i < CUSTOM_COLOURS; i++)
        customColours[i] = (COLORREF)read_int_slot(reader, FIRST_CUSTOM_COLOUR_SLOT + i, 0xFFFFFF);

    load_list_captions_and_positions(reader);

    calDimming = read_int_slot(reader, 117, 0);
    free_string_list(disabledPlugins);
    disabledPlugins = nullptr;
    read_string_list_slot(reader, 118, &disabledPlugins);
    treeHideHidden = read_int_slot(reader, 119, 2);
    calShadow = load_bool(reader, 120, true);
    useWorkArea = load_bool(reader, 121, false);
    calTodayFrame = load_bool(reader, 122, true);
    uiFontWeight = load_one_of(reader, 129, 400, fontWeights, 2);
    largeDialogFont = load_bool(reader, 130, false);
    optionsPage = load_one_of(reader, 131, 0, optionsPages, 3);

    shownList = currentList;
    listsEdited = false;
    GetLocalTime(&today);
}

void load_window_placement(SettingsReader* reader) {
    windowMaximized = load_bool(reader, 123, false);
    windowLeft = read_int_slot(reader, 124, 200);
    windowTop = read_int_slot(reader, 125, 100);
    windowClientWidth = load_at_least(reader, 126, MIN_CLIENT_WIDTH, MIN_CLIENT_WIDTH);
    windowClientHeight = load_at_least(reader, 127, MIN_CLIENT_HEIGHT, MIN_CLIENT_HEIGHT);
}

// ---------------------------------------------------------------- full save

static void write_bool(SettingsWriter* writer, uint32_t slot, bool value) {
    write_int_slot(writer, slot, value ? 1 : 0);
}

static void write_colour(SettingsWriter* writer, uint32_t slot, COLORREF value) {
    write_int_slot(writer, slot, (int32_t)value);
}

// Until the main window exists the placement goes back as it was loaded.
static void write_window_placement(SettingsWriter* writer) {
    write_bool(writer, 123, windowMaximized);
    write_int_slot(writer, 124, windowLeft);
    write_int_slot(writer, 125, windowTop);
    write_int_slot(writer, 126, windowClientWidth);
    write_int_slot(writer, 127, windowClientHeight);
}

static void write_lists(SettingsWriter* writer) {
    for (uint32_t i = 0; i < IMAGE_LIST_COUNT; i++) {
        const ImageList* list = &imageLists[i];
        write_string_slot(writer, FIRST_LIST_NAME_SLOT + i, &list->caption);
        write_int_slot(writer, FIRST_LIST_POSITION_SLOT + i, list->currentIndex);
        write_int_slot(writer, FIRST_LIST_COUNT_SLOT + i, list->count);
        uint32_t length = 0;
        uint8_t* entries = stored_entries_of(list, &length);
        // An empty list is an empty slot; a list that cannot be encoded keeps
        // its stored blob rather than being saved empty.
        if (entries || list->count == 0) write_blob_slot(writer, FIRST_LIST_ENTRIES_SLOT + i, entries, length);
        heap_free(entries);
    }
}

static void write_all_settings(SettingsWriter* writer) {
    write_string_slot(writer, 0, &languageModule);
    write_window_placement(writer);

    write_bool(writer, 1, wheelMovesSelection);
    write_colour(writer, 2, backgroundColour);
    write_string_slot(writer, 4, &pluginFolder);
    write_string_list_slot(writer, 118, &disabledPlugins, &pluginFolder);
    write_int_slot(writer, 5, startDelay);
    write_string_slot(writer, 128, &uiFontFace);
    write_int_slot(writer, 6, uiFontHeight);
    write_int_slot(writer, 129, uiFontWeight);
    write_bool(writer, 130, largeDialogFont);
    write_int_slot(writer, 131, optionsPage);
    write_int_slot(writer, 7, minImageSizeIndex);
    write_bool(writer, 8, treeExpandDesktop);
    write_bool(writer, 9, treeExpandFavourites);
    write_int_slot(writer, 119, treeHideHidden);
    write_bool(writer, 10, includeSubfolders);
    for (uint32_t i = 0; i < MIN_SIZE_PRESETS; i++) {
        write_int_slot(writer, FIRST_MIN_WIDTH_SLOT + i, minImageSizes[i].width);
        write_int_slot(writer, FIRST_MIN_HEIGHT_SLOT + i, minImageSizes[i].height);
    }
    write_string_list_slot(writer, 21, &favouriteFolders, nullptr);

    write_bool(writer, 22, randomOrder);
    write_bool(writer, 23, calendarEnabled);
    write_bool(writer, 24, enlargeSmall);
    write_bool(writer, 25, shrinkLarge);
    write_bool(writer, 26, enlargeKeepAspect);
    write_bool(writer, 27, enlargeFit);
    write_bool(writer, 28, shrinkKeepAspect);
    write_bool(writer, 29, shrinkFit);
    write_bool(writer, 30, tile);
    write_bool(writer, 31, sameImageAllMonitors);
    write_bool(writer, 121, useWorkArea);
    write_bool(writer, 32, startupOncePerDay);
    write_bool(writer, 33, fixedList);
    write_bool(writer, 34, showTooltips);
    write_bool(writer, 35, startupCalendarOnly);

    // With a fixed list, the list on show when the program closes is the one
    // the next changes use.
    currentList = fixedList ? shownList : currentList;
    write_int_slot(writer, 36, currentList);
    // An edited list has lost the meaning of its position: the next date
    // check must see a new day.
    if (listsEdited) write_int_slot(writer, LAST_CHANGE_YEAR_SLOT, 0);

    write_colour(writer, 41, calTitleColour);
    write_colour(writer, 42, calWeekdayColour);
    write_colour(writer, 43, calSaturdayColour);
    write_colour(writer, 44, calSundayColour);
    write_colour(writer, 45, calHolidayColour);
    write_colour(writer, 46, calShadowColour);
    write_colour(writer, 47, calTodayColour);
    write_bool(writer, 122, calTodayFrame);
    write_bool(writer, 48, calTodayFrameInvert);
    write_bool(writer, 120, calShadow);
    write_string_slot(writer, 49, &calFontFace);
    write_int_slot(writer, 50, calFontSize);
    write_int_slot(writer, 51, calFontWeight);
    write_bool(writer, 52, calFontItalic);
    write_bool(writer, 53, calShowYear);
    write_bool(writer, 54, calYearAfterMonth);
    write_bool(writer, 55, calMonthNames);
    write_bool(writer, 56, calShortMonthNames);
    write_int_slot(writer, 57, calMonths);
    write_bool(writer, 58, calStartPreviousMonth);
    write_bool(writer, 59, calMondayFirst);
    write_int_slot(writer, 60, calPosition);
    write_int_slot(writer, 61, calX);
    write_int_slot(writer, 62, calY);
    write_int_slot(writer, 63, calOffsetX);
    write_int_slot(writer, 64, calOffsetY);
    write_int_slot(writer, 65, calColumnGap);
    write_int_slot(writer, 66, calRowGap);
    write_bool(writer, 67, builtinHolidays);
    write_bool(writer, 68, holidayFile);
    write_int_slot(writer, 117, calDimming);
    for (uint32_t i = 0; i < CUSTOM_COLOURS; i++) write_colour(writer, FIRST_CUSTOM_COLOUR_SLOT + i, customColours[i]);

    write_lists(writer);
}

bool save_settings() {
    SettingsWriter writer;
    open_settings_writer(&writer);
    if (writer.ready) write_all_settings(&writer);
    close_settings_writer(&writer);
    return writer.saved;
}
