// The binary settings store Dorvex.ini: a 4-byte header, a table of 8-byte slot
// entries (integer or blob reference), and the blob area after it.
//
// A save never rewrites the store in place: the writer keeps the old file open
// without sharing (so a second writer or a reader fails while it runs), builds
// the new content in memory, writes it to "Dorvex.ini.tmp" beside the store,
// flushes it and only then renames it over the store. An interrupted save
// leaves the old store complete.
#pragma once
#include <windows.h>
#include <stdint.h>
#include "base/settings_format.h"
#include "base/wide_string.h"

struct SlotEntry {
    uint32_t kind;   // 0 empty, 1 integer, >= 2 blob at that absolute offset
    uint32_t value;  // integer value, or blob length
};

struct SettingsReader {
    HANDLE file;
    uint16_t slotCount;
    uint16_t version;
    SlotEntry* slots;
    bool loaded;
    uint32_t blobAreaSize;
};

struct SettingsWriter {
    HANDLE file;  // the old store, open without sharing for the whole save
    uint16_t slotCount;
    uint16_t version;
    SlotEntry* slots;  // the old table as read; blob entries still to be carried over
    bool ready;
    uint32_t oldBlobAreaSize;
    uint32_t keptSlots;
    uint32_t writePos;  // size of the new store so far: where the next blob goes
    uint32_t oldHeaderSize;
    uint8_t* oldBlobs;
    uint8_t* image;  // the new store being built (header, table, blobs), private heap
    uint32_t imageCapacity;
    bool saved;  // set by the close when the new store replaced the old one
};

SettingsReader* open_settings_reader();
// Every read function accepts a null or unloaded reader and then gives the default.
int32_t read_int_slot(const SettingsReader* reader, uint32_t index, int32_t fallback);
void read_string_slot(SettingsReader* reader, uint32_t index, WideString* out);
uint32_t read_blob_slot(SettingsReader* reader, uint32_t index, void* buffer, uint32_t capacity);
void read_string_list_slot(SettingsReader* reader, uint32_t index, StringNode** list);
void close_settings_reader(SettingsReader* reader);

void open_settings_writer(SettingsWriter* writer);
void write_int_slot(SettingsWriter* writer, uint32_t index, int32_t value);
void write_string_slot(SettingsWriter* writer, uint32_t index, const WideString* text);
void write_blob_slot(SettingsWriter* writer, uint32_t index, const void* bytes, uint32_t length);
// Consumes (frees) the list's nodes. With a filter folder, only names that exist in it are written.
void write_string_list_slot(SettingsWriter* writer, uint32_t index, StringNode** list, const WideString* filterFolder);
void close_settings_writer(SettingsWriter* writer);
