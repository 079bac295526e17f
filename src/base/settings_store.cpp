// Reader and writer of the settings store Dorvex.ini.
#include "base/settings_store.h"
#include "base/paths.h"
#include "base/app_state.h"
#include "base/file_holder.h"
#include "base/heap.h"
#include <shlwapi.h>
#include <string.h>

static const uint32_t TABLE_BYTES = 8 * STORE_SLOTS;
static const uint64_t FOUR_GIB = 0x100000000ull;

static uint16_t get_u16(const uint8_t* p) { return (uint16_t)(p[0] | p[1] << 8); }

static void put_u32(uint8_t* p, uint32_t v) {
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
    p[2] = (uint8_t)(v >> 16);
    p[3] = (uint8_t)(v >> 24);
}

// Reads exactly n bytes at an absolute file offset.
static bool read_at(HANDLE file, uint64_t offset, void* buffer, uint32_t n) {
    LARGE_INTEGER pos;
    pos.QuadPart = (LONGLONG)offset;
    if (!SetFilePointerEx(file, pos, nullptr, FILE_BEGIN)) return false;
    DWORD got = 0;
    return ReadFile(file, buffer, n, &got, nullptr) && got == n;
}

// File size, or 0 when it cannot be read or does not fit in 32 bits.
static uint32_t file_size_32(HANDLE file, bool* ok) {
    LARGE_INTEGER size;
    *ok = GetFileSizeEx(file, &size) && (uint64_t)size.QuadPart < FOUR_GIB;
    return *ok ? (uint32_t)size.QuadPart : 0;
}

// ---------------------------------------------------------------- reader

SettingsReader* open_settings_reader() {
    SettingsReader* reader = (SettingsReader*)heap_alloc(sizeof(SettingsReader));
    if (!reader) return nullptr;
    reader->file = INVALID_HANDLE_VALUE;

    FileHolder holder;
    init_file_holder(&holder);
    if (!open_file_for_read(&holder, text_of(&settingsPath))) return reader;
    reader->file = holder.file;

    uint8_t header[4];
    if (!read_exact(&holder, header, 4)) return reader;
    uint16_t count = get_u16(header);
    reader->slotCount = count > STORE_SLOTS ? (uint16_t)STORE_SLOTS : count;
    reader->version = get_u16(header + 2);

    reader->slots = (SlotEntry*)heap_alloc(8u * reader->slotCount);
    if (!reader->slots || !read_exact(&holder, reader->slots, 8u * reader->slotCount)) return reader;

    bool sizeKnown;
    uint32_t size = file_size_32(reader->file, &sizeKnown);
    uint32_t headerSize = 4 + 8u * reader->slotCount;
    if (size != 0 && size >= headerSize) {
        reader->loaded = true;
        reader->blobAreaSize = size - headerSize;
    }
    return reader;
}

// The slot's entry when it is a blob no longer than the blob area, else null.
static const SlotEntry* usable_blob(const SettingsReader* reader, uint32_t index) {
    if (!reader || !reader->loaded || index >= reader->slotCount) return nullptr;
    const SlotEntry* entry = &reader->slots[index];
    if (entry->kind < 2 || entry->value > reader->blobAreaSize) return nullptr;
    return entry;
}

int32_t read_int_slot(const SettingsReader* reader, uint32_t index, int32_t fallback) {
    if (!reader || !reader->loaded || index >= reader->slotCount || reader->slots[index].kind != 1) return fallback;
    return (int32_t)reader->slots[index].value;
}

void read_string_slot(SettingsReader* reader, uint32_t index, WideString* out) {
    assign(out, nullptr);
    const SlotEntry* entry = usable_blob(reader, index);
    if (!entry || entry->value == 0) return;
    uint32_t characters = entry->value / 2;
    // reserve gives at least 2 x characters + 2 bytes: room for an odd last byte too.
    if (!reserve(out, characters)) return;
    if (read_at(reader->file, entry->kind, out->data, entry->value)) {
        out->data[characters] = 0;
        out->length = characters;
    } else {
        memset(out->data, 0, entry->value);
        out->length = 0;
    }
}

uint32_t read_blob_slot(SettingsReader* reader, uint32_t index, void* buffer, uint32_t capacity) {
    const SlotEntry* entry = usable_blob(reader, index);
    if (!entry) return 0;
    if (!buffer || capacity < entry->value) return entry->value;
    return read_at(reader->file, entry->kind, buffer, entry->value) ? entry->value : 0;
}

void read_string_list_slot(SettingsReader* reader, uint32_t index, StringNode** list) {
    const SlotEntry* entry = usable_blob(reader, index);
    if (!entry || entry->value == 0) return;
    uint32_t units = entry->value / 2;
    wchar_t* text = (wchar_t*)heap_alloc(entry->value);
    if (!text) return;
    if (read_at(reader->file, entry->kind, text, entry->value)) {
        uint32_t start = 0;
        for (uint32_t i = 0; i < units; i++) {
            if (text[i] != 0) continue;
            append_string_node(list, text + start, i - start);
            start = i + 1;
        }
        if (start < units) append_string_node(list, text + start, units - start);
    }
    heap_free(text);
}

void close_settings_reader(SettingsReader* reader) {
    if (!reader) return;
    heap_free(reader->slots);
    if (reader->file != INVALID_HANDLE_VALUE) CloseHandle(reader->file);
    heap_free(reader);
}

// ---------------------------------------------------------------- writer

static void put_entry(SettingsWriter* writer, uint32_t index, uint32_t kind, uint32_t value) {
    uint8_t* entry = writer->image + 4 + 8 * index;
    put_u32(entry, kind);
    put_u32(entry + 4, value);
}

// Grows the new image so that length more bytes fit at writePos.
static bool make_room(SettingsWriter* writer, uint32_t length) {
    uint64_t needed = (uint64_t)writer->writePos + length;
    if (needed >= FOUR_GIB) return false;
    if (needed <= writer->imageCapacity) return true;
    uint64_t capacity = (uint64_t)writer->imageCapacity * 2;
    while (capacity < needed) capacity *= 2;
    if (capacity >= FOUR_GIB) capacity = needed;
    uint8_t* grown = (uint8_t*)heap_realloc(writer->image, (size_t)capacity);
    if (!grown) return false;
    writer->image = grown;
    writer->imageCapacity = (uint32_t)capacity;
    return true;
}

// Appends the bytes at writePos and points the slot at them ({writePos,
// length}, also for length 0); a blob that cannot be stored leaves the slot
// empty rather than pointing at bytes that are not there.
static void append_blob(SettingsWriter* writer, uint32_t index, const void* bytes, uint32_t length) {
    if (!make_room(writer, length)) {
        put_entry(writer, index, 0, 0);
        return;
    }
    put_entry(writer, index, writer->writePos, length);
    if (length) memcpy(writer->image + writer->writePos, bytes, length);
    writer->writePos += length;
}

// A new value of length 0 is an empty slot, never a blob.
static void put_blob(SettingsWriter* writer, uint32_t index, const void* bytes, uint32_t length) {
    if (length == 0)
        put_entry(writer, index, 0, 0);
    else
        append_blob(writer, index, bytes, length);
}

// A slot this save writes no longer carries its old blob over. This holds for
// integer writes too: a slot that held a blob of the wrong kind would otherwise
// get the old blob back over the new value at the close.
static void claim_slot(SettingsWriter* writer, uint32_t index) {
    if (writer->oldBlobs && index < writer->keptSlots) writer->slots[index].kind = 0;
}

static bool writable(const SettingsWriter* writer, uint32_t index) { return writer->ready && index < STORE_SLOTS; }

void open_settings_writer(SettingsWriter* writer) {
    memset(writer, 0, sizeof(SettingsWriter));
    writer->file = INVALID_HANDLE_VALUE;
    writer->version = 0xFFFF;
    writer->keptSlots = STORE_SLOTS;
    writer->slots = (SlotEntry*)heap_alloc(TABLE_BYTES);
    if (!writer->slots) return;

    FileHolder holder;
    init_file_holder(&holder);
    if (!open_settings_file_rw(&holder)) return;
    writer->file = holder.file;

    uint8_t header[4];
    if (read_exact(&holder, header, 4)) {
        uint16_t oldCount = get_u16(header);
        writer->slotCount = oldCount;
        writer->version = get_u16(header + 2);
        writer->keptSlots = oldCount < STORE_SLOTS ? oldCount : (uint32_t)STORE_SLOTS;
        if (!read_exact(&holder, writer->slots, 8 * writer->keptSlots)) {
            memset(writer->slots, 0, TABLE_BYTES);
        } else {
            writer->oldHeaderSize = 4 + 8u * oldCount;
            bool sizeKnown;
            uint32_t size = file_size_32(writer->file, &sizeKnown);
            if (!sizeKnown) return;
            // A count larger than the file leaves no blob area: its blobs are dropped.
            writer->oldBlobAreaSize = size > writer->oldHeaderSize ? size - writer->oldHeaderSize : 0;
            writer->oldBlobs = (uint8_t*)heap_alloc(writer->oldBlobAreaSize);
            // Without a copy of the old blobs the save would lose them: abandon it
            // while the store is still untouched.
            if (!writer->oldBlobs ||
                !read_at(writer->file, writer->oldHeaderSize, writer->oldBlobs, writer->oldBlobAreaSize)) {
                heap_free(writer->oldBlobs);
                writer->oldBlobs = nullptr;
                return;
            }
        }
    }

    // The new image starts as header and the table as it stands: old integer
    // entries unchanged, old blob entries to be rewritten or carried over.
    writer->imageCapacity = 4096;
    writer->image = (uint8_t*)heap_alloc(writer->imageCapacity);
    if (!writer->image) return;
    writer->image[0] = (uint8_t)STORE_SLOTS;
    writer->image[1] = (uint8_t)(STORE_SLOTS >> 8);
    writer->image[2] = (uint8_t)STORE_VERSION;
    writer->image[3] = (uint8_t)(STORE_VERSION >> 8);
    // An empty entry is written with value 0 whatever the old file held there.
    for (uint32_t i = 0; i < STORE_SLOTS; i++)
        put_entry(writer, i, writer->slots[i].kind, writer->slots[i].kind ? writer->slots[i].value : 0);
    writer->writePos = STORE_HEADER_SIZE;
    writer->ready = true;
}

void write_int_slot(SettingsWriter* writer, uint32_t index, int32_t value) {
    if (!writable(writer, index)) return;
    claim_slot(writer, index);
    put_entry(writer, index, 1, (uint32_t)value);
}

void write_blob_slot(SettingsWriter* writer, uint32_t index, const void* bytes, uint32_t length) {
    if (!writable(writer, index)) return;
    claim_slot(writer, index);
    put_blob(writer, index, bytes, bytes ? length : 0);
}

void write_string_slot(SettingsWriter* writer, uint32_t index, const WideString* text) {
    write_blob_slot(writer, index, text->data, text->data ? 2 * text->length : 0);
}

void write_string_list_slot(SettingsWriter* writer, uint32_t index, StringNode** list, const WideString* filterFolder) {
    WideString joined = {};
    WideString path = {};
    for (StringNode* node = *list; node; node = node->next) {
        if (node->text.length == 0) continue;
        if (filterFolder) {
            assign_copy(&path, filterFolder);
            path_append(&path, node->text.data, node->text.length);
            if (!PathFileExistsW(text_of(&path))) continue;
        }
        append_list_item(&joined, node->text.data, node->text.length, 0);
    }
    write_blob_slot(writer, index, joined.data, 2 * joined.length);
    free_wide_string(&path);
    free_wide_string(&joined);
    free_string_list(*list);
    *list = nullptr;
}

// Old blobs this save did not rewrite go after the new ones, in slot order
// (an old blob of length 0 stays a blob of length 0 at writePos); a blob
// outside the old blob area is dropped and its slot left empty.
static void carry_over_old_blobs(SettingsWriter* writer) {
    for (uint32_t i = 0; i < writer->keptSlots; i++) {
        const SlotEntry entry = writer->slots[i];
        if (entry.kind < 2) continue;
        bool inside = entry.kind >= writer->oldHeaderSize &&
                      (uint64_t)(entry.kind - writer->oldHeaderSize) + entry.value <= writer->oldBlobAreaSize;
        if (inside)
            append_blob(writer, i, writer->oldBlobs + (entry.kind - writer->oldHeaderSize), entry.value);
        else
            put_entry(writer, i, 0, 0);
    }
}

// Writes the new image to a temporary file beside the store, flushes it, and
// renames it over the store. The rename is the one moment the store changes.
static bool replace_store(SettingsWriter* writer) {
    WideString tempPath = {};
    assign_copy(&tempPath, &settingsPath);
    append_text(&tempPath, L".tmp");
    HANDLE temp =
        CreateFileW(text_of(&tempPath), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    bool ok = false;
    if (temp != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        ok = WriteFile(temp, writer->image, writer->writePos, &written, nullptr) && written == writer->writePos &&
             FlushFileBuffers(temp);
        CloseHandle(temp);
    }
    // Windows does not replace a file that is still open, so the store's own
    // handle is closed just before the rename.
    CloseHandle(writer->file);
    writer->file = INVALID_HANDLE_VALUE;
    if (ok)
        ok =
            MoveFileExW(text_of(&tempPath), text_of(&settingsPath), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok && temp != INVALID_HANDLE_VALUE) DeleteFileW(text_of(&tempPath));
    free_wide_string(&tempPath);
    return ok;
}

void close_settings_writer(SettingsWriter* writer) {
    if (writer->ready) {
        if (writer->oldBlobs) carry_over_old_blobs(writer);
        writer->saved = replace_store(writer);
        writer->ready = false;
    }
    if (writer->file != INVALID_HANDLE_VALUE) CloseHandle(writer->file);
    writer->file = INVALID_HANDLE_VALUE;
    heap_free(writer->oldBlobs);
    heap_free(writer->slots);
    heap_free(writer->image);
    writer->oldBlobs = nullptr;
    writer->slots = nullptr;
    writer->image = nullptr;
}
