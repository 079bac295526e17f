// The layout of Dorvex.ini and which setting each slot holds in which
// encoding (generated from the settings table). Shared by the store, the
// settings model and the dorvexini tool. Platform-free.
//
// File: u16 slot count (a writer stores 132), u16 version stamp, then one
// 8-byte entry per slot {u32 kind, u32 value}, then the blob area. kind 0 =
// empty, 1 = integer (value), >= 2 = blob at that absolute offset (value =
// length). All numbers little-endian.
#pragma once
#include <stdint.h>
#include <stdio.h>
#include "base/settings_table.h"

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

inline bool is_integer_kind(SlotKind kind) {
    return kind == SLOT_KIND_INT || kind == SLOT_KIND_BOOL || kind == SLOT_KIND_COLOUR;
}
inline bool is_blob_kind(SlotKind kind) { return kind == SLOT_KIND_STRING || kind == SLOT_KIND_LIST; }

// The slot of every setting, named as the setting: slot::calFontSize,
// slot::customColours + i, slot::minImageSizes_width + i, slot::listEntries + list.
namespace slot {
#define SLOT_OF_SETTING(name, group, kind, n, fallback, load) name = n,
#define SLOT_OF_ARRAY(name, group, kind, n, count, fallback, load) name = n,
#define SLOT_OF_FIELD(array, field, kind, n, count, fallback, load) array##_##field = n,
#define SLOT_OF_LISTS(name, kind, n) name = n,
#define SLOT_OF_NOTHING(name, n) name = n,
enum : uint32_t { DORVEX_SETTINGS(SLOT_OF_SETTING, SLOT_OF_ARRAY, SLOT_OF_FIELD, SLOT_OF_LISTS, SLOT_OF_NOTHING) };
#undef SLOT_OF_SETTING
#undef SLOT_OF_ARRAY
#undef SLOT_OF_FIELD
#undef SLOT_OF_LISTS
#undef SLOT_OF_NOTHING
}  // namespace slot

// One row of the table as the store sees it: consecutive slots of one kind.
struct SlotGroup {
    const char* name;   // the setting, or the array the slots index
    const char* field;  // ".width" for a field of an array of records, else ""
    SlotKind kind;
    uint32_t first, count;
    bool indexed;  // an array: the slots are name[0], name[1], ...
};

#define GROUP_OF_SETTING(name, group, kind, n, fallback, load) {#name, "", SLOT_KIND_##kind, n, 1, false},
#define GROUP_OF_ARRAY(name, group, kind, n, count, fallback, load) {#name, "", SLOT_KIND_##kind, n, count, true},
#define GROUP_OF_FIELD(array, field, kind, n, count, fallback, load)                                                   \
    {#array, "." #field, SLOT_KIND_##kind, n, count, true},
#define GROUP_OF_LISTS(name, kind, n) {#name, "", SLOT_KIND_##kind, n, LIST_COUNT, true},
#define GROUP_OF_NOTHING(name, n) {"(unused)", "", SLOT_KIND_UNUSED, n, 1, false},
inline constexpr SlotGroup slotGroups[] = {
    DORVEX_SETTINGS(GROUP_OF_SETTING, GROUP_OF_ARRAY, GROUP_OF_FIELD, GROUP_OF_LISTS, GROUP_OF_NOTHING)};
#undef GROUP_OF_SETTING
#undef GROUP_OF_ARRAY
#undef GROUP_OF_FIELD
#undef GROUP_OF_LISTS
#undef GROUP_OF_NOTHING

constexpr bool groups_cover_every_slot_once() {
    uint32_t next = 0;
    for (const SlotGroup& group : slotGroups) {
        if (group.first != next || group.count == 0) return false;
        next += group.count;
    }
    return next == STORE_SLOTS;
}
static_assert(groups_cover_every_slot_once(), "the settings table names slots 0-131 in order, each once");

// The group a slot belongs to; null beyond slot 131.
inline const SlotGroup* slot_group(uint32_t slot) {
    for (const SlotGroup& group : slotGroups)
        if (slot - group.first < group.count) return &group;
    return nullptr;
}

inline SlotKind slot_kind(uint32_t slot) {
    const SlotGroup* group = slot_group(slot);
    return group ? group->kind : SLOT_KIND_UNUSED;
}

// The name the dump tool shows and accepts: "calFontSize", "customColours[3]",
// "minImageSizes[1].width"; "(beyond the table)" past slot 131.
inline void slot_name(uint32_t slot, char* out, size_t size) {
    const SlotGroup* group = slot_group(slot);
    if (!group)
        snprintf(out, size, "(beyond the table)");
    else if (group->indexed)
        snprintf(out, size, "%s[%u]%s", group->name, slot - group->first, group->field);
    else
        snprintf(out, size, "%s", group->name);
}
