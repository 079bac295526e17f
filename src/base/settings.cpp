// The settings model: the variables, defaults and plain load rules generated
// from the settings table, the rules that differ per setting, and the full
// save in its fixed slot order.
#include "base/settings.h"
#include "base/paths.h"
#include "base/heap.h"
#include "base/monitors.h"
#include "base/settings_store.h"
#include "base/image_lists.h"
#include <shlobj.h>

// ---------------------------------------------------------------- variables

// A default computed at load starts at 0; arrays take their defaults at the load.
#define AT_LOAD(expr) 0
#define INITIAL_BOOL(x) x
#define INITIAL_INT(x) x
#define INITIAL_COLOUR(x) x
#define INITIAL_STRING(x)                                                                                              \
    {}
#define INITIAL_LIST(x) nullptr
#define DEFINE_SETTING(name, group, kind, slot, fallback, load) SETTING_TYPE_##kind name = INITIAL_##kind(fallback);
#define DEFINE_ARRAY(name, group, kind, slot, count, fallback, load) SETTING_TYPE_##kind name[count];
#define DEFINE_NOTHING(...)
DORVEX_SETTINGS(DEFINE_SETTING, DEFINE_ARRAY, DEFINE_NOTHING, DEFINE_NOTHING, DEFINE_NOTHING)
#undef AT_LOAD
#undef DEFINE_SETTING
#undef DEFINE_ARRAY
#undef DEFINE_NOTHING

MinImageSize minImageSizes[MIN_SIZE_PRESETS];

SYSTEMTIME today;
bool listsEdited;

// ---------------------------------------------------------------- the table's rows

enum LoadGroup : uint8_t {
    LOAD_GENERAL,  // load_settings, by the row's rule
    LOAD_WINDOW,   // load_window_placement, by the row's rule
    LOAD_OWN,      // load_settings, by a rule of its own
    LOAD_NEVER,    // read where it is used
};

struct LoadRule {
    LoadGroup group;
    bool inRange;  // a value outside low..high gives the default; otherwise it is clamped
    int32_t low, high;
};

// One row of the table with its variable: element i of a row is slot + i.
struct SettingVariable {
    uint32_t slot, count;
    SlotKind kind;
    LoadRule rule;
    void* (*at)(uint32_t i);
    int32_t (*fallback)(uint32_t i);  // integer kinds only
};

#define AT_LOAD(expr) (expr)
// clang-format off
#define AS_STORED LoadRule{LOAD_GENERAL, false, INT32_MIN, INT32_MAX}
#define CLAMP(low, high) LoadRule{LOAD_GENERAL, false, low, high}
#define IN_RANGE(low, high) LoadRule{LOAD_GENERAL, true, low, high}
#define OWN_RULE LoadRule{LOAD_OWN, false, INT32_MIN, INT32_MAX}
#define NOT_LOADED LoadRule{LOAD_NEVER, false, INT32_MIN, INT32_MAX}
#define WINDOW LoadRule{LOAD_WINDOW, false, INT32_MIN, INT32_MAX}
#define WINDOW_AT_LEAST(low) LoadRule{LOAD_WINDOW, false, low, INT32_MAX}
// clang-format on
#define FALLBACK_BOOL(x) (int32_t)(x)
#define FALLBACK_INT(x) (int32_t)(x)
#define FALLBACK_COLOUR(x) (int32_t)(x)
#define FALLBACK_STRING(x) 0
#define FALLBACK_LIST(x) 0
#define VARIABLE_OF_SETTING(name, group, kind, n, fallback, load)                                                      \
    {n,                                                                                                                \
     1,                                                                                                                \
     SLOT_KIND_##kind,                                                                                                 \
     load,                                                                                                             \
     [](uint32_t) -> void* { return &name; },                                                                          \
     [](uint32_t) -> int32_t { return FALLBACK_##kind(fallback); }},
#define VARIABLE_OF_ARRAY(name, group, kind, n, count, fallback, load)                                                 \
    {n,                                                                                                                \
     count,                                                                                                            \
     SLOT_KIND_##kind,                                                                                                 \
     load,                                                                                                             \
     [](uint32_t i) -> void* { return &name[i]; },                                                                     \
     [](uint32_t i) -> int32_t { return FALLBACK_##kind(fallback); }},
#define VARIABLE_OF_FIELD(array, field, kind, n, count, fallback, load)                                                \
    {n,                                                                                                                \
     count,                                                                                                            \
     SLOT_KIND_##kind,                                                                                                 \
     load,                                                                                                             \
     [](uint32_t i) -> void* { return &array[i].field; },                                                              \
     [](uint32_t i) -> int32_t { return FALLBACK_##kind(fallback); }},
#define NO_VARIABLE(...)
static constexpr SettingVariable settingVariables[] = {
    DORVEX_SETTINGS(VARIABLE_OF_SETTING, VARIABLE_OF_ARRAY, VARIABLE_OF_FIELD, NO_VARIABLE, NO_VARIABLE)};
#undef AT_LOAD
#undef AS_STORED
#undef CLAMP
#undef IN_RANGE
#undef OWN_RULE
#undef NOT_LOADED
#undef WINDOW
#undef WINDOW_AT_LEAST
#undef VARIABLE_OF_SETTING
#undef VARIABLE_OF_ARRAY
#undef VARIABLE_OF_FIELD
#undef NO_VARIABLE

// The row holding a slot; null for the list slots and slot 3.
static const SettingVariable* variable_of(uint32_t slot) {
    for (const SettingVariable& v : settingVariables)
        if (slot - v.slot < v.count) return &v;
    return nullptr;
}

static int32_t default_of(uint32_t slot) {
    const SettingVariable* v = variable_of(slot);
    return v->fallback(slot - v->slot);
}

// ---------------------------------------------------------------- load

static int32_t apply_rule(const LoadRule& rule, int32_t value, int32_t fallback) {
    if (value < rule.low) return rule.inRange ? fallback : rule.low;
    if (value > rule.high) return rule.inRange ? fallback : rule.high;
    return value;
}

// Every slot of a row from the reader; with a null reader, the defaults.
static void load_variable(SettingsReader* reader, const SettingVariable& v) {
    for (uint32_t i = 0; i < v.count; i++) {
        uint32_t slot = v.slot + i;
        void* at = v.at(i);
        int32_t fallback = v.fallback(i);
        switch (v.kind) {
            case SLOT_KIND_BOOL: *(bool*)at = (read_int_slot(reader, slot, fallback) & 1) != 0; break;
            case SLOT_KIND_INT: *(int*)at = apply_rule(v.rule, read_int_slot(reader, slot, fallback), fallback); break;
            case SLOT_KIND_COLOUR: *(COLORREF*)at = (COLORREF)read_int_slot(reader, slot, fallback); break;
            case SLOT_KIND_STRING: read_string_slot(reader, slot, (WideString*)at); break;
            case SLOT_KIND_LIST: {
                StringNode** list = (StringNode**)at;
                free_string_list(*list);
                *list = nullptr;
                read_string_list_slot(reader, slot, list);
                break;
            }
            default: break;
        }
    }
}

static void load_group(SettingsReader* reader, LoadGroup group) {
    for (const SettingVariable& v : settingVariables)
        if (v.rule.group == group) load_variable(reader, v);
}

// A stored value not among the allowed ones becomes the default.
static int load_one_of(SettingsReader* reader, uint32_t slot, const int* allowed, int n) {
    int value = read_int_slot(reader, slot, default_of(slot));
    for (int i = 0; i < n; i++)
        if (value == allowed[i]) return value;
    return default_of(slot);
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
        read_string_slot(reader, slot::listNames + i, &list->caption);
        if (list->caption.length == 0) append_int(&list->caption, (int32_t)i + 1);
        // Any negative position means none, as -1 does.
        int32_t position = read_int_slot(reader, slot::listPositions + i, -1);
        list->currentIndex = position < 0 ? -1 : position;
    }
}

void load_settings(SettingsReader* reader) {
    static const int fontHeights[] = {-12, -14, -16};
    static const int fontWeights[] = {400, 700};
    load_group(reader, LOAD_GENERAL);

    uiFontHeight = load_one_of(reader, slot::uiFontHeight, fontHeights, 3);
    uiFontWeight = load_one_of(reader, slot::uiFontWeight, fontWeights, 2);
    // uiFontFace first: it is calFontFace's default.
    read_string_slot(reader, slot::uiFontFace, &uiFontFace);
    if (uiFontFace.length == 0) menu_font_face(&uiFontFace);
    read_string_slot(reader, slot::calFontFace, &calFontFace);
    if (calFontFace.length == 0) assign_copy(&calFontFace, &uiFontFace);

    // The Pictures folder is the one favourite of a first start only; a store
    // without favourites keeps none.
    free_string_list(favouriteFolders);
    favouriteFolders = nullptr;
    if (reader && reader->store.loaded) {
        read_string_list_slot(reader, slot::favouriteFolders, &favouriteFolders);
    } else {
        WideString pictures = {};
        special_folder(&pictures, CSIDL_MYPICTURES);
        if (pictures.length) append_string_node(&favouriteFolders, pictures.data, pictures.length);
        free_wide_string(&pictures);
    }

    load_list_captions_and_positions(reader);

    listsEdited = false;
    GetLocalTime(&today);
}

void load_window_placement(SettingsReader* reader) { load_group(reader, LOAD_WINDOW); }

void reset_settings() {
    for (const SettingVariable& v : settingVariables) load_variable(nullptr, v);
    load_settings(nullptr);
    load_lists(nullptr);
}

// ---------------------------------------------------------------- full save

// The order in which the full save writes the slots: equal settings give
// byte-identical stores. The lists follow (write_lists).
// clang-format off
static const uint8_t fullSaveOrder[] = {
    slot::languageModule,
    // Until the main window exists the placement goes back as it was loaded.
    slot::windowMaximized, slot::windowLeft, slot::windowTop, slot::windowClientWidth, slot::windowClientHeight,
    slot::wheelMovesSelection, slot::backgroundColour, slot::pluginFolder, slot::disabledPlugins, slot::startDelay,
    slot::uiFontFace, slot::uiFontHeight, slot::uiFontWeight, slot::largeDialogFont, slot::optionsPage,
    slot::minImageSizeIndex, slot::treeExpandDesktop, slot::treeExpandFavourites, slot::treeHideHidden,
    slot::includeSubfolders,
    // The presets as width and height pairs.
    slot::minImageSizes_width + 0, slot::minImageSizes_height + 0,
    slot::minImageSizes_width + 1, slot::minImageSizes_height + 1,
    slot::minImageSizes_width + 2, slot::minImageSizes_height + 2,
    slot::minImageSizes_width + 3, slot::minImageSizes_height + 3,
    slot::minImageSizes_width + 4, slot::minImageSizes_height + 4,
    slot::favouriteFolders,
    slot::randomOrder, slot::calendarEnabled, slot::enlargeSmall, slot::shrinkLarge, slot::enlargeKeepAspect,
    slot::enlargeFit, slot::shrinkKeepAspect, slot::shrinkFit, slot::tile, slot::sameImageAllMonitors,
    slot::useWorkArea, slot::startupOncePerDay, slot::fixedList, slot::showTooltips, slot::startupCalendarOnly,
    slot::currentList,
    slot::lastChangeYear,
    slot::calTitleColour, slot::calWeekdayColour, slot::calSaturdayColour, slot::calSundayColour,
    slot::calHolidayColour, slot::calShadowColour, slot::calTodayColour, slot::calTodayFrame,
    slot::calTodayFrameInvert, slot::calShadow, slot::calFontFace,
    slot::calFontSize, slot::calFontWeight, slot::calFontItalic, slot::calShowYear, slot::calYearAfterMonth,
    slot::calMonthNames, slot::calShortMonthNames, slot::calMonths, slot::calStartPreviousMonth,
    slot::calMondayFirst, slot::calPosition, slot::calX, slot::calY, slot::calOffsetX, slot::calOffsetY,
    slot::calColumnGap, slot::calRowGap, slot::builtinHolidays, slot::holidayFile,
    slot::calDimming,
    slot::customColours + 0, slot::customColours + 1, slot::customColours + 2, slot::customColours + 3,
    slot::customColours + 4, slot::customColours + 5, slot::customColours + 6, slot::customColours + 7,
    slot::customColours + 8, slot::customColours + 9, slot::customColours + 10, slot::customColours + 11,
    slot::customColours + 12, slot::customColours + 13, slot::customColours + 14, slot::customColours + 15,
};
// clang-format on

// A slot written from its variable, in the encoding of its kind.
static void write_variable(SettingsWriter* writer, uint32_t index) {
    const SettingVariable* v = variable_of(index);
    void* at = v->at(index - v->slot);
    switch (v->kind) {
        case SLOT_KIND_BOOL: write_int_slot(writer, index, *(bool*)at ? 1 : 0); break;
        case SLOT_KIND_INT: write_int_slot(writer, index, *(int*)at); break;
        case SLOT_KIND_COLOUR: write_int_slot(writer, index, (int32_t) * (COLORREF*)at); break;
        case SLOT_KIND_STRING: write_string_slot(writer, index, (WideString*)at); break;
        case SLOT_KIND_LIST: write_string_list_slot(writer, index, (StringNode**)at, nullptr); break;
        default: break;
    }
}

static void write_full_save_slot(SettingsWriter* writer, uint32_t index, int32_t shownList) {
    switch (index) {
        case slot::disabledPlugins:  // only plug-ins still in the folder
            write_string_list_slot(writer, index, &disabledPlugins, &pluginFolder);
            break;
        case slot::currentList:
            // With a fixed list, the list on show when the program closes is
            // the one the next changes use.
            if (fixedList && shownList != NO_LIST_SHOWN) currentList = shownList;
            write_int_slot(writer, index, currentList);
            break;
        case slot::lastChangeYear:
            // An edited list has lost the meaning of its position: the next
            // date check must see a new day.
            if (listsEdited) write_int_slot(writer, index, 0);
            break;
        default: write_variable(writer, index);
    }
}

static void write_lists(SettingsWriter* writer) {
    for (uint32_t i = 0; i < IMAGE_LIST_COUNT; i++) {
        const ImageList* list = &imageLists[i];
        write_string_slot(writer, slot::listNames + i, &list->caption);
        // Stored entries this run could not use are never saved over as an empty list.
        if (list->count == 0 && list->keepStored) continue;
        write_int_slot(writer, slot::listPositions + i, list->currentIndex);
        write_int_slot(writer, slot::listCounts + i, list->count);
        uint32_t length = 0;
        uint8_t* entries = stored_entries_of(list, &length);
        // An empty list is an empty slot; a list that cannot be encoded keeps
        // its stored blob rather than being saved empty.
        if (entries || list->count == 0) write_blob_slot(writer, slot::listEntries + i, entries, length);
        heap_free(entries);
    }
}

bool save_settings(int32_t shownList) {
    SettingsWriter writer;
    open_settings_writer(&writer);
    if (writer.ready) {
        for (uint8_t index : fullSaveOrder) write_full_save_slot(&writer, index, shownList);
        write_lists(&writer);
    }
    close_settings_writer(&writer);
    return writer.saved;
}

// ---------------------------------------------------------------- the calendar's record

template <typename T>
static void copy_value(T* to, const T* from) {
    *to = *from;
}
static void copy_value(WideString* to, const WideString* from) { assign_copy(to, from); }
template <typename T, size_t N>
static void copy_value(T (*to)[N], const T (*from)[N]) {
    memcpy(*to, *from, sizeof *to);
}

#define PAIR_GENERAL(name)
#define PAIR_CALENDAR(name) pair(&record->name, &name);
#define PAIR_OF_SETTING(name, group, kind, slot, fallback, load) PAIR_##group(name)
#define PAIR_OF_ARRAY(name, group, kind, slot, count, fallback, load) PAIR_##group(name)
#define PAIR_OF_NOTHING(...)
// pair(field, the setting it holds) for every field of the record.
template <typename Record, typename Pair>
static void pair_calendar_fields(Record* record, Pair pair) {
    DORVEX_SETTINGS(PAIR_OF_SETTING, PAIR_OF_ARRAY, PAIR_OF_NOTHING, PAIR_OF_NOTHING, PAIR_OF_NOTHING)
}
#undef PAIR_GENERAL
#undef PAIR_CALENDAR
#undef PAIR_OF_SETTING
#undef PAIR_OF_ARRAY
#undef PAIR_OF_NOTHING

void read_calendar_settings(CalendarSettings* to) {
    pair_calendar_fields(to, [](auto* field, auto* setting) { copy_value(field, setting); });
}

void write_calendar_settings(const CalendarSettings* from) {
    pair_calendar_fields(from, [](auto* field, auto* setting) { copy_value(setting, field); });
}

void free_calendar_settings(CalendarSettings* record) { free_wide_string(&record->calFontFace); }
