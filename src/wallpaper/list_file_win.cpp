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

// ANSI text goes to the splitter converted run by run: every separator is a
// single byte that no double-byte character contains, so a run between two
// separators is whole characters. A run too long to be a path is left out.
static void feed_ansi(ListTextSplitter* splitter, const uint8_t* bytes, size_t size, uint16_t* units) {
    for (size_t at = 0; at < size;) {
        size_t end = at;
        while (end < size && bytes[end] != '\t' && bytes[end] != '\n' && bytes[end] != '\r') end++;
        if (end > at && end - at <= 2 * (size_t)LONGEST_PATH) {
            int n = MultiByteToWideChar(CP_ACP, 0, (const char*)bytes + at, (int)(end - at), (wchar_t*)units,
                                        LONGEST_PATH + 1);
            feed_list_units(splitter, units, n > 0 ? (size_t)n : 0);
        }
        if (end < size) {
            const uint16_t separator = bytes[end];
            feed_list_units(splitter, &separator, 1);
        }
        at = end + 1;
    }
}

bool read_list_file(const wchar_t* path, ImageList* list) {
    FileHolder holder;
    init_file_holder(&holder);
    LARGE_INTEGER size;
    HANDLE mapping = nullptr;
    const uint8_t* bytes = nullptr;
    if (open_file_for_read(&holder, path) && GetFileSizeEx(holder.file, &size) && size.QuadPart > 0 &&
        size.QuadPart < LIST_FILE_SIZE_LIMIT)
        bytes = (const uint8_t*)map_file_readonly(&holder, &mapping);
    size_t start = 0;
    ListTextEncoding encoding = bytes ? list_text_encoding(bytes, (size_t)size.QuadPart, &start) : LIST_TEXT_REFUSED;
    uint16_t* units = encoding == LIST_TEXT_ANSI ? (uint16_t*)heap_alloc(2 * (LONGEST_PATH + 1)) : nullptr;
    bool read = encoding != LIST_TEXT_REFUSED && (encoding != LIST_TEXT_ANSI || units);
    if (read) {
        ListAppender appender;
        begin_appending(&appender, list);
        ListTextSplitter splitter;
        start_list_text(&splitter, take_entry, &appender, encoding == LIST_TEXT_UTF16BE);
        const uint8_t* text = bytes + start;
        size_t length = (size_t)size.QuadPart - start;
        if (encoding == LIST_TEXT_UTF8)
            feed_list_utf8(&splitter, text, length);
        else if (encoding == LIST_TEXT_ANSI)
            feed_ansi(&splitter, text, length, units);
        else
            feed_list_text(&splitter, text, length);
        finish_list_text(&splitter);
        end_appending(&appender);
    }
    heap_free(units);
    if (bytes) UnmapViewOfFile(bytes);
    if (mapping) CloseHandle(mapping);
    close_file_holder(&holder);
    return read;
}

// The length of the name's stem when it names a device (CON, PRN, AUX, NUL,
// COM1-9, LPT1-9, with any extension), else 0.
static uint32_t device_stem(const WideString* name) {
    static const struct {
        const wchar_t* stem;
        bool numbered;
    } devices[] = {{L"CON", false}, {L"PRN", false}, {L"AUX", false}, {L"NUL", false}, {L"COM", true}, {L"LPT", true}};
    const wchar_t* dot = wcschr(name->data, L'.');
    uint32_t stem = dot ? (uint32_t)(dot - name->data) : name->length;
    if (stem < 3) return 0;
    for (const auto& device : devices) {
        if (CompareStringOrdinal(name->data, 3, device.stem, 3, TRUE) != CSTR_EQUAL) continue;
        bool matches = device.numbered ? stem == 4 && name->data[3] >= L'1' && name->data[3] <= L'9' : stem == 3;
        return matches ? stem : 0;
    }
    return 0;
}

void list_file_name(const ImageList* list, int index, WideString* name) {
    assign_copy(name, &list->caption);
    for (uint32_t i = 0; i < name->length; i++) {
        wchar_t c = name->data[i];
        if (c < 0x20 || wcschr(L"<>:\"/\\|?*", c)) name->data[i] = L'_';
    }
    // Windows drops trailing dots and blanks from a file name.
    while (name->length && (name->data[name->length - 1] == L'.' || name->data[name->length - 1] == L' '))
        name->data[--name->length] = 0;
    if (name->length == 0) {
        assign(name, L"List");
        append_int(name, index + 1);
    } else if (uint32_t stem = device_stem(name)) {
        // "CON.txt" would be the console, not a file: "CON_.txt" is one.
        WideString file = {};
        append(&file, name->data, stem);
        append_text(&file, L"_");
        append(&file, name->data + stem, name->length - stem);
        free_wide_string(name);
        *name = file;
    }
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
    // Reset after a failure too, so that put_bytes still finds room in the buffer.
    out->used = 0;
}

static void put_bytes(ListFileOutput* out, const void* bytes, uint32_t size) {
    // With 65000 bytes held, 600 more would pass 65536, so the held ones go out first.
    if (out->used + size > IO_CHUNK) flush_output(out);
    // Such a block has just forced a flush, so writing it directly keeps the bytes in order.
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

// A new file beside path for the whole text: path + "~N.tmp", never a file
// that is there already (the folder is the user's). INVALID_HANDLE_VALUE when
// none can be made.
static HANDLE create_file_beside(const wchar_t* path, WideString* temp) {
    for (int n = 0; n < 100; n++) {
        assign(temp, path);
        append_text(temp, L"~");
        append_int(temp, n);
        append_text(temp, L".tmp");
        if (!temp->data) return INVALID_HANDLE_VALUE;
        HANDLE file = CreateFileW(temp->data, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
    }
    return INVALID_HANDLE_VALUE;
}

// The text goes into a new file beside path, which replaces path only when it
// is whole and flushed: a full disk or a failed write leaves the old file as
// it was, and no file at all where there was none.
bool write_list_file(const wchar_t* path, const ImageList* list, ListFileWriter writer) {
    if (list->count == 0) return false;
    bool existed = GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
    WideString temp = {};
    HANDLE file = create_file_beside(path, &temp);
    bool saved = false;
    if (file != INVALID_HANDLE_VALUE) {
        bool written = write_entries(file, list, writer) && FlushFileBuffers(file);
        // Closing writes what the cache still holds: a failure there is a failed write too.
        written = CloseHandle(file) && written;
        saved = written && MoveFileExW(temp.data, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        if (!saved) DeleteFileW(temp.data);
    }
    if (saved && !existed) SHChangeNotify(SHCNE_CREATE, SHCNF_PATHW | SHCNF_FLUSH | SHCNF_FLUSHNOWAIT, path, nullptr);
    free_wide_string(&temp);
    return saved;
}
