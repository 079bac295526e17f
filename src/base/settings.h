// Every user setting as a process-wide variable, named and typed as in the
// settings table (base/settings_table.h), which also gives its slot in
// Dorvex.ini (slot::name). Loaded once at start-up, changed by the interface
// while the program runs, written back by the full save when the main window
// closes.
#pragma once
#include <windows.h>
#include "base/settings_table.h"
#include "base/wide_string.h"

struct SettingsReader;

struct MinImageSize {
    int width, height;
};

#define SETTING_TYPE_BOOL bool
#define SETTING_TYPE_INT int
#define SETTING_TYPE_COLOUR COLORREF
#define SETTING_TYPE_STRING WideString
#define SETTING_TYPE_LIST StringNode*

#define DECLARE_SETTING(name, group, kind, slot, fallback, load) extern SETTING_TYPE_##kind name;
#define DECLARE_ARRAY(name, group, kind, slot, count, fallback, load) extern SETTING_TYPE_##kind name[count];
#define DECLARE_NOTHING(...)
DORVEX_SETTINGS(DECLARE_SETTING, DECLARE_ARRAY, DECLARE_NOTHING, DECLARE_NOTHING, DECLARE_NOTHING)
#undef DECLARE_SETTING
#undef DECLARE_ARRAY
#undef DECLARE_NOTHING

// The calendar's settings as one record, a field for each CALENDAR row of the
// table under the setting's name: what the renderer draws with (the settings
// in force, or the calendar dialog's working copy) and what that dialog edits.
#define FIELD_GENERAL(name, kind, count)
#define FIELD_CALENDAR(name, kind, count) SETTING_TYPE_##kind name count;
#define FIELD_OF_SETTING(name, group, kind, slot, fallback, load) FIELD_##group(name, kind, )
#define FIELD_OF_ARRAY(name, group, kind, slot, n, fallback, load) FIELD_##group(name, kind, [n])
#define FIELD_OF_NOTHING(...)
struct CalendarSettings {
    DORVEX_SETTINGS(FIELD_OF_SETTING, FIELD_OF_ARRAY, FIELD_OF_NOTHING, FIELD_OF_NOTHING, FIELD_OF_NOTHING)
};
#undef FIELD_GENERAL
#undef FIELD_CALENDAR
#undef FIELD_OF_SETTING
#undef FIELD_OF_ARRAY
#undef FIELD_OF_NOTHING

// Every field from the settings in force, the font face by value.
void read_calendar_settings(CalendarSettings* to);
// Every field into the settings in force, the font face by value.
void write_calendar_settings(const CalendarSettings* from);
// Frees the record's font-face buffer.
void free_calendar_settings(CalendarSettings* record);

// The table's record fields (slots 11-20): preset i's minimum width and height.
extern MinImageSize minImageSizes[MIN_SIZE_PRESETS];

// Runtime values set by the load
extern SYSTEMTIME today;  // date every calendar and date check of this run uses
extern bool listsEdited;  // a list was cleared, sorted, shuffled or lost its entry

// Loads every setting the general load covers from the reader (which may be
// null or unloaded: then every setting takes its default), the list captions
// and positions into the image lists, then today.
void load_settings(SettingsReader* reader);
// Slots 123-127, which the general load skips: read where the main window is
// made, and at start-up so that a save before then writes them back unchanged.
void load_window_placement(SettingsReader* reader);
// The full save at exit: every setting, the window placement and the eight
// lists. True when the new store replaced the old one. The favourite folders
// and the disabled plug-ins are consumed by the save. shownList is the list
// the main window shows (NO_LIST_SHOWN without one): with a fixed list it
// becomes the current list.
enum : int32_t { NO_LIST_SHOWN = -1 };
bool save_settings(int32_t shownList = NO_LIST_SHOWN);
// Every setting, the image lists and the runtime values as a first start
// without a store has them (for tests: the settings are process-wide).
void reset_settings();
