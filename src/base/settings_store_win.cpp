// The settings store's files: the reader maps Dorvex.ini, the writer builds
// the next store from the old one's bytes and renames it into place.
#include "base/settings_store.h"
#include "base/paths.h"
#include "base/app_state.h"
#include "base/file_holder.h"
#include "base/heap.h"
#include <shlwapi.h>
#include <string.h>

// The open file's size when it is below 4 GiB; a store is never near that.
static bool size_below_4_gib(HANDLE file, uint32_t* size) {
    LARGE_INTEGER large;
    if (!GetFileSizeEx(file, &large) || (uint64_t)large.QuadPart >= 0x100000000ull) return false;
    *size = (uint32_t)large.QuadPart;
    return true;
}

// Maps the whole file read-only; an empty file has no bytes to map.
static const uint8_t* map_store(FileHolder* holder, uint32_t size, HANDLE* mapping) {
    *mapping = nullptr;
    return size ? (const uint8_t*)map_file_readonly(holder, mapping) : nullptr;
}

static void unmap_store(const void* view, HANDLE* mapping) {
    if (view) UnmapViewOfFile(view);
    if (*mapping) CloseHandle(*mapping);
    *mapping = nullptr;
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
    uint32_t size = 0;
    const uint8_t* view = size_below_4_gib(reader->file, &size) ? map_store(&holder, size, &reader->mapping) : nullptr;
    parse_store(&reader->store, view, view ? size : 0);
    return reader;
}

int32_t read_int_slot(const SettingsReader* reader, uint32_t index, int32_t fallback) {
    return reader ? store_int(&reader->store, index, fallback) : fallback;
}

void read_string_slot(SettingsReader* reader, uint32_t index, WideString* out) {
    assign(out, nullptr);
    uint32_t length = 0;
    const uint8_t* blob = reader ? store_blob(&reader->store, index, &length) : nullptr;
    if (!blob || length == 0) return;
    uint32_t characters = length / 2;  // an odd last byte is dropped
    if (!reserve(out, characters)) return;
    memcpy(out->data, blob, 2u * characters);
    out->data[characters] = 0;
    out->length = characters;
}

uint32_t read_blob_slot(SettingsReader* reader, uint32_t index, void* buffer, uint32_t capacity) {
    if (!reader) return 0;
    uint32_t length = 0;
    BlobState state;
    const uint8_t* blob = store_blob(&reader->store, index, &length, &state);
    if (state != BLOB_READABLE && state != BLOB_PAST_THE_END) return 0;
    if (!buffer || capacity < length) return length;
    if (!blob) return 0;
    memcpy(buffer, blob, length);
    return length;
}

void read_string_list_slot(SettingsReader* reader, uint32_t index, StringNode** list) {
    uint32_t length = 0;
    const uint8_t* blob = reader ? store_blob(&reader->store, index, &length) : nullptr;
    if (!blob || length == 0) return;
    // A blob may start at any offset: its strings are copied out aligned.
    wchar_t* text = (wchar_t*)heap_alloc(length);
    if (!text) return;
    memcpy(text, blob, length);
    ListWalk walk = walk_list((const uint8_t*)text, length);
    uint32_t start, units;
    while (next_list_string(&walk, &start, &units)) append_string_node(list, text + start, units);
    heap_free(text);
}

void close_settings_reader(SettingsReader* reader) {
    if (!reader) return;
    unmap_store(reader->store.bytes, &reader->mapping);
    if (reader->file != INVALID_HANDLE_VALUE) CloseHandle(reader->file);
    heap_free(reader);
}

// ---------------------------------------------------------------- writer

static void release_old_store(SettingsWriter* writer) {
    unmap_store(writer->view, &writer->mapping);
    writer->view = nullptr;
}

void open_settings_writer(SettingsWriter* writer) {
    memset(writer, 0, sizeof(SettingsWriter));
    FileHolder holder;
    init_file_holder(&holder);
    holder.file = CreateFileW(text_of(&settingsPath), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    writer->created = holder.file != INVALID_HANDLE_VALUE && GetLastError() != ERROR_ALREADY_EXISTS;
    writer->file = holder.file;
    if (writer->file == INVALID_HANDLE_VALUE) return;
    // Without the old store's bytes the save would lose its blobs: it is
    // abandoned while the store is still untouched.
    uint32_t size = 0;
    if (!size_below_4_gib(writer->file, &size)) return;
    writer->view = map_store(&holder, size, &writer->mapping);
    if (size && !writer->view) return;
    writer->ready = start_store_image(&writer->image, (const uint8_t*)writer->view, size);
}

void write_int_slot(SettingsWriter* writer, uint32_t index, int32_t value) {
    if (writer->ready) put_int_slot(&writer->image, index, value);
}

void write_blob_slot(SettingsWriter* writer, uint32_t index, const void* bytes, uint32_t length) {
    if (writer->ready) put_blob_slot(&writer->image, index, bytes, length);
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

// Writes the new store to a temporary file beside the old one, flushes it,
// and renames it over the store. The rename is the one moment the store changes.
static bool replace_store(SettingsWriter* writer) {
    WideString tempPath = {};
    assign_copy(&tempPath, &settingsPath);
    append_text(&tempPath, L".tmp");
    HANDLE temp =
        CreateFileW(text_of(&tempPath), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    bool ok = false;
    if (temp != INVALID_HANDLE_VALUE) {
        const StoreImage* image = &writer->image;
        DWORD written = 0;
        ok = WriteFile(temp, image->bytes, image->size, &written, nullptr) && written == image->size &&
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
        finish_store_image(&writer->image);
        release_old_store(writer);
        writer->saved = replace_store(writer);
        writer->ready = false;
    }
    release_old_store(writer);
    if (writer->file != INVALID_HANDLE_VALUE) CloseHandle(writer->file);
    writer->file = INVALID_HANDLE_VALUE;
    // A store that did not exist before stays missing rather than empty.
    if (writer->created && !writer->saved) DeleteFileW(text_of(&settingsPath));
    writer->created = false;
    free_store_image(&writer->image);
}
