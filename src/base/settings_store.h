// The binary settings store Dorvex.ini: a 4-byte header, a table of 8-byte slot
// entries (integer or blob reference), and the blob area after it.
//
// The format itself is platform-free (settings_store.cpp): a parser over the
// store's bytes that never reads outside them, and the builder of a new store
// from an old one. The Windows part (settings_store_win.cpp) maps the file for
// the reader and replaces it for the writer.
//
// A save never rewrites the store in place: the writer keeps the old file open
// without sharing (so a second writer or a reader fails while it runs), builds
// the new content in memory, writes it to "Dorvex.ini.tmp" beside the store,
// flushes it and only then renames it over the store. An interrupted save
// leaves the old store complete.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include "base/byte_reader.h"
#include "base/settings_format.h"

struct SlotEntry {
    uint32_t kind;   // 0 empty, 1 integer, >= 2 blob at that absolute offset
    uint32_t value;  // integer value, or blob length
};

// A store as the reader sees it. Every query accepts an unloaded view and then
// gives the default.
struct StoreView {
    const uint8_t* bytes;  // the whole file; not owned
    uint32_t size;
    uint16_t slotCount;  // from the header, lowered to 132
    uint16_t version;    // ignored
    bool loaded;         // header and table complete
    uint32_t blobAreaSize;
    SlotEntry slots[STORE_SLOTS];
};

// Reads header and table. A file of 4 GiB or more is handed over with size 0.
void parse_store(StoreView* view, const uint8_t* bytes, uint32_t size);
int32_t store_int(const StoreView* view, uint32_t index, int32_t fallback);

enum BlobState {
    BLOB_READABLE,
    BLOB_NOT_A_BLOB,  // not loaded, beyond the count, empty or an integer
    BLOB_LONGER_THAN_AREA,
    BLOB_INSIDE_TABLE,  // it starts before the blob area, inside the slots read
    BLOB_PAST_THE_END,  // the length fits the blob area, the bytes reach past the file
};
// The slot's blob when it is readable, else null; *length is the entry's
// length whenever it is a blob no longer than the blob area. The one rule of
// the reader, the writer's carry-over and the dump: a blob is read when it
// lies whole in the blob area, after the slots read (4 + 8 x slotCount, the
// count lowered to 132), wherever the stored count says the table ends.
const uint8_t* store_blob(const StoreView* view, uint32_t index, uint32_t* length, BlobState* state = nullptr);

// The strings of a wide-string-list blob, one at a time: each ends at one
// 0x0000, a last one without it at the blob's end (an odd last byte is no
// part of any). Offsets and lengths are counted in UTF-16 units from the
// blob's start.
struct ListWalk {
    ByteReader units;
};
inline ListWalk walk_list(const uint8_t* blob, uint32_t length) {
    return ListWalk{make_byte_reader(blob, length & ~1u)};
}
bool next_list_string(ListWalk* walk, uint32_t* start, uint32_t* length);

// A new store built in memory: the old table with the rewritten slots, the
// new blobs in the order written, then the old blobs no slot rewrote. The old
// store is seen through the reader's own view, so a save carries over exactly
// the blobs a reader reads, and drops only those it cannot.
struct StoreImage {
    uint8_t* bytes;  // header, table, blobs; private heap
    uint32_t size;   // where the next blob goes
    uint32_t capacity;
    StoreView old;              // the old store; its bytes not owned, valid until the image is finished
    bool claimed[STORE_SLOTS];  // written by this save: its old blob is not carried over
    bool carryOver;             // the old table was whole: its blobs are carried over
};

// Starts from the old store's bytes (none for a new store); false when the
// memory for the image is not there.
bool start_store_image(StoreImage* image, const uint8_t* old, uint32_t oldSize);
void put_int_slot(StoreImage* image, uint32_t index, int32_t value);
// Length 0 or no bytes: an empty slot, never a blob of length 0.
void put_blob_slot(StoreImage* image, uint32_t index, const void* bytes, uint32_t length);
// The entry exactly as given and no blob: for making damaged stores to test with.
void put_raw_entry(StoreImage* image, uint32_t index, SlotEntry entry);
// Appends the old blobs that no slot rewrote, in slot order; a blob the
// reader would not read (store_blob) is dropped and its slot left empty.
void finish_store_image(StoreImage* image);
void free_store_image(StoreImage* image);

#ifdef _WIN32
#include <windows.h>
#include "base/wide_string.h"

struct SettingsReader {
    HANDLE file;  // held with shared reading until the reader closes
    HANDLE mapping;
    StoreView store;  // over the mapped view
};

struct SettingsWriter {
    HANDLE file;  // the old store, open without sharing for the whole save
    HANDLE mapping;
    const void* view;  // the old store's bytes while the new one is built
    StoreImage image;
    bool ready;    // callers write slots only when set
    bool saved;    // set by the close when the new store replaced the old one
    bool created;  // the open made an empty file: a save that fails removes it again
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
#endif
