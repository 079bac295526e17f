#include "wallpaper/list_file.h"
#include <shlobj.h>
#include <shlwapi.h>
#include <string.h>
#include "base/file_holder.h"
#include "base/heap.h"
#include "base/paths.h"
#include "wallpaper/list_appender.h"
#include "wallpaper/list_file_text.h"

static_assert(sizeof(wchar_t) == sizeof(uint16_t), "list files hold UTF-16 code units");

enum : uint32_t {
    IO_CHUNK = 64 * 1024,
    LIST_FILE_SIZE_LIMIT = 0x80000000u,  // 2 GiB
};

// A new entry is looked up before the file system is asked whether it exists,
// so a file loaded twice costs no second round of file checks.
static void take_entry(void* context, const uint16_t* text, uint32_t length) {
    ListAppender* appender = (ListAppender*)context;
    const wchar_t* path = (const wchar_t*)text;
    if (!is_listed(appender, path, length) && PathFileExistsW(path)) append_unless_listed(appender, path, length);
}

bool read_list_file(const wchar_t* path, ImageList* list) {
    FileHolder holder;
    init_file_holder(&holder);
    uint8_t mark[LIST_FILE_MARK_BYTES];
    LARGE_INTEGER size;
    if (!open_file_for_read(&holder, path) || !read_exact(&holder, mark, sizeof mark) ||
        !starts_with_list_file_mark(mark, sizeof mark) || !GetFileSizeEx(holder.file, &size) || size.QuadPart <= 0 ||
        size.QuadPart >= LIST_FILE_SIZE_LIMIT) {
        close_file_holder(&holder);
        return false;
    }
    uint8_t* chunk = (uint8_t*)heap_alloc(IO_CHUNK);
    if (!chunk) {
        close_file_holder(&holder);
        return false;
    }
    ListAppender appender;
    begin_appending(&appender, list);
    ListTextSplitter splitter;
    start_list_text(&splitter, take_entry, &appender);
    DWORD got;
    while (ReadFile(holder.file, chunk, IO_CHUNK, &got, nullptr) && got > 0) feed_list_text(&splitter, chunk, got);
    finish_list_text(&splitter);
    end_appending(&appender);
    heap_free(chunk);
    close_file_holder(&holder);
    return true;
}

bool write_whole(HANDLE file, const void* bytes, uint32_t size) {
    DWORD written = 0;
    return WriteFile(file, bytes, size, &written, nullptr) && written == size;
}

// Collects small writes into one buffer; a failed write sticks.
struct ListFileOutput {
    HANDLE file;
    ListFileWriter writer;
    uint8_t* buffer;
    uint32_t used;
    bool failed;
};

static void flush_output(ListFileOutput* out) {
    if (!out->failed && out->used && !out->writer(out->file, out->buffer, out->used)) out->failed = true;
    out->used = 0;
}

static void put_bytes(ListFileOutput* out, const void* bytes, uint32_t size) {
    if (out->used + size > IO_CHUNK) flush_output(out);
    if (size > IO_CHUNK) {
        if (!out->failed && !out->writer(out->file, bytes, size)) out->failed = true;
        return;
    }
    memcpy(out->buffer + out->used, bytes, size);
    out->used += size;
}

// The byte-order mark, then every entry and CR LF.
static bool write_entries(HANDLE file, const ImageList* list, ListFileWriter writer) {
    ListFileOutput out = {file, writer, (uint8_t*)heap_alloc(IO_CHUNK), 0, false};
    if (!out.buffer) return false;
    static const uint8_t mark[] = {0xFF, 0xFE};
    static const wchar_t lineEnd[] = {L'\r', L'\n'};
    put_bytes(&out, mark, sizeof mark);
    for (int32_t i = 0; i < list->count && !out.failed; i++) {
        const WideString* entry = list->items[i];
        put_bytes(&out, entry->data, entry->length * (uint32_t)sizeof(wchar_t));
        put_bytes(&out, lineEnd, sizeof lineEnd);
    }
    flush_output(&out);
    heap_free(out.buffer);
    return !out.failed;
}

bool write_list_file(const wchar_t* path, const ImageList* list, ListFileWriter writer) {
    if (list->count == 0) return false;
    bool existed = GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
    WideString temp = {};
    if (!make_temp_file(&temp)) {
        free_wide_string(&temp);
        return false;
    }
    HANDLE file = CreateFileW(temp.data, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    bool written = file != INVALID_HANDLE_VALUE && write_entries(file, list, writer);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    bool saved = written && CopyFileW(temp.data, path, FALSE);
    if (saved && !existed) SHChangeNotify(SHCNE_CREATE, SHCNF_PATHW | SHCNF_FLUSH | SHCNF_FLUSHNOWAIT, path, nullptr);
    DeleteFileW(temp.data);
    free_wide_string(&temp);
    return saved;
}
