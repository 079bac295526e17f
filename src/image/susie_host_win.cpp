/*
 * Runs plug-in DLLs from a folder to decode pictures, report their sizes and list what they
 * support. Most operations rest on a session: list_folder records the matching files without
 * loading them, ensure_loaded loads one at first need, find_plugin asks them in turn, and
 * close_plugin_session unloads and frees them. Describing or configuring a plug-in loads it by
 * name instead. find_plugin leaves the accepting offset in the host's headerOffset, so it must run
 * before the picture calls, within the same hold of the lock. A call that faults under guarded
 * counts as a refusal.
 */
#include "image/susie_host.h"
#include <shlwapi.h>
#include <string.h>
#include "base/file_holder.h"
#include "base/heap.h"
#include "base/paths.h"
#include "base/settings.h"
#include "image/plugin_guard.h"
#include "image/susie_host_rules.h"

// The plug-in interface (64-bit Susie): ANSI texts, offsets and user values
// pointer-sized.
typedef int(WINAPI* GetPluginInfoFunction)(int number, char* buffer, int size);
typedef int(WINAPI* IsSupportedFunction)(const char* path, void* headerBlock);
// Here and in GetPicture an answer of 0 means success, the reverse of GetPluginInfo and
// IsSupported, where 0 means no.
typedef int(WINAPI* GetPictureInfoFunction)(const char* path, LONG_PTR offset, unsigned flag, void* info);
typedef int(WINAPI* ProgressFunction)(int done, int total, LONG_PTR user);
// The plug-in allocates both memory blocks and hands over their handles; decode_picture unlocks
// and frees them.
typedef int(WINAPI* GetPictureFunction)(const char* path, LONG_PTR offset, unsigned flag, HLOCAL* info, HLOCAL* bits,
                                        ProgressFunction progress, LONG_PTR user);
typedef int(WINAPI* ConfigurationDlgFunction)(HWND parent, int function);

// A plug-in that never stops answering would keep the pattern list growing.
enum { MAX_PATTERN_LISTS = 256 };

// One plug-in file of the folder, loaded when first needed.
struct SessionPlugin {
    WideString path;
    // Points into path's characters, not into this struct, so it survives the array moving as it
    // grows and ends when path is freed.
    const wchar_t* name;  // inside path
    // Null before the load, after a failed load and after release_session_plugin.
    HMODULE module;
    // Set before the attempt and never cleared, so a plug-in that failed to load, or was released,
    // is not loaded again in this session.
    bool tried;  // the load was attempted
    PluginKind kind;
    // These pointers are null when the plug-in lacks the export and must not be called once the
    // module is released.
    GetPluginInfoFunction getPluginInfo;
    IsSupportedFunction isSupported;
    GetPictureInfoFunction getPictureInfo;
    GetPictureFunction getPicture;
};

// With no lock set, take_lock and release_lock do nothing for this host. The folder is pointed to,
// not copied, so the host follows later changes to pluginFolder.
PluginHost settings_plugin_host() { return PluginHost{nullptr, &pluginFolder, disabledPlugins, 0}; }

static bool folder_usable(const PluginHost* host) {
    return host->folder && host->folder->length && PathIsDirectoryW(text_of(host->folder));
}

// A critical section may be entered again by the thread that holds it. load_picture_via_plugin
// relies on this: it holds the lock while close_plugin_session takes it a second time. Each take
// needs its own release.
static void take_lock(const PluginHost* host) {
    if (host->lock) EnterCriticalSection(host->lock);
}

static void release_lock(const PluginHost* host) {
    if (host->lock) LeaveCriticalSection(host->lock);
}

// Null when the module does not export the name. Nothing checks the signature, so Function must
// match what the plug-in really exports.
template <typename Function>
static Function export_of(HMODULE module, const char* name) {
    return (Function)(void (*)())GetProcAddress(module, name);
}

// Loading runs the plug-in's DllMain: guarded too, and with the system's
// error boxes off (a broken file must not stop a headless change).
static HMODULE load_plugin_file(const wchar_t* path) {
    HMODULE module = nullptr;
    DWORD oldMode = 0;
    SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &oldMode);
    guarded([&] { module = LoadLibraryW(path); });
    SetThreadErrorMode(oldMode, nullptr);
    return module;
}

// Unloading runs the plug-in's DllMain again, hence the guard. Null is accepted, so callers can
// pass on the result of a failed load.
static void release_plugin_file(HMODULE module) {
    if (module) guarded([&] { FreeLibrary(module); });
}

// A GetPluginInfo answer into text (size + 1 zeroed bytes, so it always ends);
// false when there is no such entry or the plug-in faulted.
static bool read_plugin_info(GetPluginInfoFunction getPluginInfo, int number, char* text, int size) {
    memset(text, 0, (size_t)size + 1);
    int answer = 0;
    return getPluginInfo && guarded([&] { answer = getPluginInfo(number, text, size); }) && answer != 0;
}

// Asks for 8 bytes and keeps a ninth for the terminator; plugin_kind compares just the first four.
// A missing GetPluginInfo, a 0 answer or a fault all give PLUGIN_KIND_OTHER, which keeps the
// plug-in out of every search and list.
static PluginKind kind_of(GetPluginInfoFunction getPluginInfo) {
    char version[9];
    return read_plugin_info(getPluginInfo, 0, version, 8) ? plugin_kind(version) : PLUGIN_KIND_OTHER;
}

// True means only that the module is loaded. The kind may still be PLUGIN_KIND_OTHER and any
// export may be null, so callers check what they are about to use.
static bool ensure_loaded(SessionPlugin* plugin) {
    if (!plugin->tried) {
        plugin->tried = true;
        plugin->module = load_plugin_file(text_of(&plugin->path));
        if (plugin->module) {
            plugin->getPluginInfo = export_of<GetPluginInfoFunction>(plugin->module, "GetPluginInfo");
            plugin->isSupported = export_of<IsSupportedFunction>(plugin->module, "IsSupported");
            plugin->getPictureInfo = export_of<GetPictureInfoFunction>(plugin->module, "GetPictureInfo");
            plugin->getPicture = export_of<GetPictureFunction>(plugin->module, "GetPicture");
            plugin->kind = kind_of(plugin->getPluginInfo);
        }
    }
    return plugin->module != nullptr;
}

// Clearing the module lets the listing functions release each plug-in early and still close the
// session afterwards without freeing it twice.
static void release_session_plugin(SessionPlugin* plugin) {
    release_plugin_file(plugin->module);
    plugin->module = nullptr;
}

static bool is_disabled(const PluginHost* host, const wchar_t* name) {
    for (const StringNode* node = host->disabled; node; node = node->next)
        if (equals_ascii_nocase(text_of(&node->text), name)) return true;
    return false;
}

// The name ends in the extension (FindFirstFileW's "*.spi" also finds
// "x.spix" by its short name).
static bool has_extension(const wchar_t* name, const wchar_t* extension) {
    size_t n = wcslen(name), m = wcslen(extension);
    // For "x.spix" the last four characters are "spix", so it fails against ".spi". A name that is
    // nothing but the extension fails too, because n must exceed m.
    return n > m && equals_ascii_nocase(name + n - m, extension);
}

// The count rises only once the entry has its path, so a failure leaves the session with complete
// entries that close_plugin_session can release.
static bool add_session_plugin(PluginSession* session, const WideString* folder, const wchar_t* name) {
    SessionPlugin* grown = (SessionPlugin*)heap_realloc(session->plugins, (session->count + 1) * sizeof(SessionPlugin));
    if (!grown) return false;
    session->plugins = grown;
    SessionPlugin* plugin = &grown[session->count];
    *plugin = SessionPlugin{};
    path_join(&plugin->path, text_of(folder), folder->length, name, (uint32_t)wcslen(name));
    if (!plugin->path.data) return false;
    // The name is the tail of the joined path: in "C:\p\a.spi", 10 characters with a 5-character
    // name, it starts at index 5.
    plugin->name = plugin->path.data + plugin->path.length - wcslen(name);
    ++session->count;
    return true;
}

// The folder's *.spi files, then its *.sph files, in the order the file
// system gives them; none when the folder is not usable.
static void list_folder(PluginSession* session, PluginHost* host, bool skipDisabled) {
    *session = PluginSession{host, nullptr, 0};
    // The session is already empty at this point, so it can be used and closed as usual even when
    // the folder is not usable.
    if (!folder_usable(host)) return;
    static const wchar_t* const extensions[] = {L".spi", L".sph"};
    for (const wchar_t* extension : extensions) {
        WideString pattern = {};
        wchar_t star[8] = L"*";
        wcscat(star, extension);
        path_join(&pattern, text_of(host->folder), host->folder->length, star, (uint32_t)wcslen(star));
        WIN32_FIND_DATAW found;
        HANDLE find = pattern.data ? FindFirstFileW(pattern.data, &found) : INVALID_HANDLE_VALUE;
        free_wide_string(&pattern);
        // No match for one extension must not end the listing: a folder may hold *.sph files
        // alone.
        if (find == INVALID_HANDLE_VALUE) continue;
        do {
            // In a do-while loop, continue goes to the condition, so skipped entries still advance
            // to the next file.
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            if (!has_extension(found.cFileName, extension)) continue;
            if (skipDisabled && is_disabled(host, found.cFileName)) continue;
            // Running out of memory ends this extension's search only; the find handle is still
            // closed below and the entries already added are kept.
            if (!add_session_plugin(session, host->folder, found.cFileName)) break;
        } while (FindNextFileW(find, &found));
        FindClose(find);
    }
}

// Only lists the folder, leaving out switched-off plug-ins; no plug-in code runs until a file
// needs it.
void open_plugin_session(PluginSession* session, PluginHost* host) { list_folder(session, host, true); }

// The lock is held because unloading runs plug-in code. Entries never loaded or already released
// have a null module and just lose their path.
void close_plugin_session(PluginSession* session) {
    take_lock(session->host);
    for (uint32_t i = 0; i < session->count; ++i) {
        release_session_plugin(&session->plugins[i]);
        free_wide_string(&session->plugins[i].path);
    }
    release_lock(session->host);
    heap_free(session->plugins);
    session->plugins = nullptr;
    session->count = 0;
}

// The full path in the system's ANSI code page; false when it does not fit in
// 260 bytes or does not convert back to the same path (such a file cannot be
// named to a plug-in).
static bool ansi_path(const wchar_t* path, char out[PLUGIN_PATH_SIZE]) {
    // The length of -1 includes the terminator in the conversion, so the 260 bytes must hold it as
    // well.
    if (WideCharToMultiByte(CP_ACP, 0, path, -1, out, PLUGIN_PATH_SIZE, nullptr, nullptr) <= 0) return false;
    wchar_t back[PLUGIN_PATH_SIZE];
    // A character missing from the code page is replaced by another one, and the path could then
    // name a different file; converting back and comparing catches that.
    return MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, out, -1, back, PLUGIN_PATH_SIZE) > 0 &&
           wcscmp(back, path) == 0;
}

// The file's first 2,176 bytes (a shorter file is never offered to a
// plug-in), and when a record is given its size and last-write time.
static bool read_header_block(const wchar_t* path, uint8_t block[PLUGIN_HEADER_BLOCK_SIZE], ImageRecord* record) {
    FileHolder holder;
    init_file_holder(&holder);
    memset(block, 0, PLUGIN_HEADER_BLOCK_SIZE);
    bool read = open_file_for_read(&holder, path);
    if (read && record) {
        LARGE_INTEGER size;
        // The field has 32 bits, so a file of 4 GiB or more is recorded with size 0, as is one
        // whose size cannot be read.
        record->fileSize =
            GetFileSizeEx(holder.file, &size) && size.QuadPart < 0x100000000ll ? (uint32_t)size.QuadPart : 0;
        GetFileTime(holder.file, nullptr, nullptr, &record->lastWriteTime);
    }
    // The record's size and time are filled in before this, so they may be set even when the block
    // is too short and the result is false.
    read = read && read_exact(&holder, block, PLUGIN_HEADER_BLOCK_SIZE);
    close_file_holder(&holder);
    return read;
}

// The file as a plug-in sees it: its ANSI path and its header block.
struct PluginFile {
    char path[PLUGIN_PATH_SIZE];
    uint8_t header[PLUGIN_HEADER_BLOCK_SIZE];
};

static bool prepare_plugin_file(PluginFile* file, const wchar_t* path, ImageRecord* record) {
    return read_header_block(path, file->header, record) && ansi_path(path, file->path);
}

// header is either the start of file->header or 128 bytes into it. The path is the same both
// times, so the accepted offset has to be passed again to GetPictureInfo and GetPicture.
static bool is_supported(SessionPlugin* plugin, PluginFile* file, uint8_t* header) {
    int answer = 0;
    return guarded([&] { answer = plugin->isSupported(file->path, header); }) && answer != 0;
}

// The first import plug-in that accepts the file, at offset 0 or behind a
// 128-byte prefix (host->headerOffset).
static SessionPlugin* find_plugin(PluginSession* session, PluginFile* file) {
    for (uint32_t i = 0; i < session->count; ++i) {
        SessionPlugin* plugin = &session->plugins[i];
        if (!ensure_loaded(plugin) || !plugin->isSupported || plugin->kind != PLUGIN_KIND_IMPORT) continue;
        // The block is 2,176 bytes long so that 2,048 remain after the prefix. Both offsets are
        // tried on one plug-in before the next, so an earlier plug-in accepting at 128 wins over a
        // later one accepting at 0.
        static const int32_t offsets[] = {0, PLUGIN_PREFIX_OFFSET};
        for (int32_t offset : offsets)
            if (is_supported(plugin, file, file->header + offset)) {
                // Written only on acceptance; when no plug-in accepts the file the previous value
                // stays.
                session->host->headerOffset = offset;
                return plugin;
            }
    }
    return nullptr;
}

// GetPictureInfo at the chosen offset; the text-info memory is freed at once.
static bool picture_info(SessionPlugin* plugin, PluginFile* file, int32_t offset, PluginPictureInfo* info) {
    if (!plugin->getPictureInfo) return false;
    alignas(8) uint8_t block[PLUGIN_PICTURE_INFO_SIZE] = {};
    // Starting from -1 keeps a call that faults from looking like success. Parsing and GlobalFree
    // run under the same guard because the handle comes from the plug-in. After success
    // info->textInfo holds a freed handle and must not be used.
    int answer = -1;
    return guarded([&] {
               answer = plugin->getPictureInfo(file->path, offset, 0, block);
               if (answer != 0) return;
               *info = parse_picture_info(block);
               if (info->textInfo) GlobalFree((HGLOBAL)info->textInfo);
           }) &&
           answer == 0;
}

bool plugin_session_picture_size(PluginSession* session, const wchar_t* path, int32_t* width, int32_t* height) {
    PluginFile file;
    // The file is read before the lock is taken, and not at all when the session lists no
    // plug-ins.
    if (!session->count || !prepare_plugin_file(&file, path, nullptr)) return false;
    take_lock(session->host);
    SessionPlugin* plugin = find_plugin(session, &file);
    PluginPictureInfo info;
    bool found = false;
    if (plugin) {
        *width = *height = 0;
        // Search and query share one hold of the lock because headerOffset belongs to the host,
        // where another session could overwrite it in between. When a plug-in accepts the file but
        // gives no info, width and height end as 0; when none accepts it they are left alone.
        found = picture_info(plugin, &file, session->host->headerOffset, &info);
    }
    release_lock(session->host);
    if (found) *width = info.width, *height = info.height;
    return found;
}

bool get_picture_size_via_plugin(PluginHost* host, const wchar_t* path, int32_t* width, int32_t* height) {
    PluginSession session;
    open_plugin_session(&session, host);
    bool found = plugin_session_picture_size(&session, path, width, height);
    close_plugin_session(&session);
    return found;
}

// The progress callback for GetPicture: its 0 answer lets decoding go on to the end.
static int WINAPI keep_going(int, int, LONG_PTR) { return 0; }

// GetPicture, then the plug-in's bitmap into the record. Its memory handles
// are freed whether or not the picture can be used.
static bool decode_picture(SessionPlugin* plugin, PluginFile* file, int32_t offset, ImageRecord* record) {
    PluginPictureInfo info = {};
    // The picture info is optional here. If it fails, depth is 0 and take_plugin_picture falls
    // back on the bit count in the bitmap header.
    int16_t depth = picture_info(plugin, file, offset, &info) ? info.colourDepth : 0;
    if (!plugin->getPicture) return false;
    HLOCAL infoMemory = nullptr, bitsMemory = nullptr;
    int answer = -1;
    if (!guarded(
            [&] { answer = plugin->getPicture(file->path, offset, 0, &infoMemory, &bitsMemory, keep_going, 0); }) ||
        answer != 0)
        return false;
    bool taken = false;
    // The handles and their contents come from the plug-in, so locking, measuring and copying are
    // guarded; after a fault taken is still false unless the copy had finished.
    guarded([&] {
        const uint8_t* header = (const uint8_t*)LocalLock(infoMemory);
        const uint8_t* bits = (const uint8_t*)LocalLock(bitsMemory);
        // The sizes come from the memory blocks themselves, not from the bitmap header, and they
        // bound what take_plugin_picture reads. A null lock gives size 0, which refuses the
        // picture.
        SIZE_T headerSize = header ? LocalSize(infoMemory) : 0, bitsSize = bits ? LocalSize(bitsMemory) : 0;
        if (headerSize && bitsSize && bitsSize < 0x100000000ull)
            taken = take_plugin_picture(record, header, headerSize, bits, bitsSize, depth);
        if (header) LocalUnlock(infoMemory);
        if (bits) LocalUnlock(bitsMemory);
    });
    // A guard of its own, so a fault during the copy does not skip the freeing.
    guarded([&] {
        if (infoMemory) LocalFree(infoMemory);
        if (bitsMemory) LocalFree(bitsMemory);
    });
    return taken;
}

ImageRecord* load_picture_via_plugin(PluginHost* host, const wchar_t* path) {
    if (!folder_usable(host)) return nullptr;
    ImageRecord* record = (ImageRecord*)heap_alloc(sizeof(ImageRecord));
    if (!record) return nullptr;
    // Held until the session is closed, so the headerOffset found by find_plugin is still the one
    // decode_picture gets.
    take_lock(host);
    PluginFile file;
    bool decoded = false;
    if (prepare_plugin_file(&file, path, record)) {
        PluginSession session;
        open_plugin_session(&session, host);
        SessionPlugin* plugin = find_plugin(&session, &file);
        decoded = plugin && decode_picture(plugin, &file, host->headerOffset, record);
        // The plug-in can be unloaded now: decode_picture has already copied the bitmap into the
        // record.
        close_plugin_session(&session);
    }
    release_lock(host);
    if (decoded) return record;
    heap_free(record);
    return nullptr;
}

// Appends the entries of one GetPluginInfo pattern list ("*.pic;*.pct").
static void add_patterns(StringNode** list, const char* text, bool wholePattern) {
    // Each round takes one entry: in "*.pic;*.pct" the first ends at index 5 and the next starts
    // at 6. Empty entries, as in ";;", become empty patterns, which plugin_pattern_entry refuses.
    while (*text) {
        const char* end = strchr(text, ';');
        if (!end) end = text + strlen(text);
        wchar_t pattern[PLUGIN_TEXT_SIZE + 1];
        int n = end > text ? MultiByteToWideChar(CP_ACP, 0, text, (int)(end - text), pattern, PLUGIN_TEXT_SIZE) : 0;
        // With an explicit length the conversion writes no terminator, so it is added here. The
        // limit of 260 characters leaves room for it, and a failed conversion gives an empty
        // pattern.
        pattern[n > 0 ? n : 0] = 0;
        size_t start, length;
        if (plugin_pattern_entry(pattern, wholePattern, &start, &length)) {
            pattern[start + length] = 0;
            // The list is shared by all plug-ins, so a pattern named by an earlier one is dropped
            // here, also when only the case of its letters differs.
            bool known = false;
            for (StringNode* node = *list; node && !known; node = node->next)
                known = equals_ascii_nocase(text_of(&node->text), pattern + start);
            if (!known) append_string_node(list, pattern + start, (uint32_t)length);
        }
        text = *end ? end + 1 : end;
    }
}

StringNode* list_plugin_patterns(PluginHost* host, bool wholePattern) {
    StringNode* list = nullptr;
    PluginSession session;
    take_lock(host);
    open_plugin_session(&session, host);
    for (uint32_t i = 0; i < session.count; ++i) {
        SessionPlugin* plugin = &session.plugins[i];
        if (!ensure_loaded(plugin)) continue;
        char text[PLUGIN_TEXT_SIZE + 1];
        // Even numbers from 2 up are pattern lists: 2, 4, 6 and so on. The first one refused ends
        // this plug-in's lists; a plug-in of another kind goes straight to its release.
        for (int n = 0; plugin->kind == PLUGIN_KIND_IMPORT && n < MAX_PATTERN_LISTS; ++n) {
            if (!read_plugin_info(plugin->getPluginInfo, 2 + 2 * n, text, PLUGIN_TEXT_SIZE - 1)) break;
            add_patterns(&list, text, wholePattern);
        }
        // Released before the next one loads, so the listing keeps no more than one plug-in loaded
        // at a time.
        release_session_plugin(plugin);
    }
    close_plugin_session(&session);
    release_lock(host);
    return list;
}

StringNode* list_plugin_files(PluginHost* host) {
    StringNode* list = nullptr;
    PluginSession session;
    take_lock(host);
    list_folder(&session, host, false);
    for (uint32_t i = 0; i < session.count; ++i) {
        SessionPlugin* plugin = &session.plugins[i];
        // The kind is known only by asking the plug-in, so each file is loaded; those that fail to
        // load or report another kind are left out.
        if (ensure_loaded(plugin) && (plugin->kind == PLUGIN_KIND_IMPORT || plugin->kind == PLUGIN_KIND_ARCHIVE))
            append_string_node(&list, plugin->name, (uint32_t)wcslen(plugin->name));
        release_session_plugin(plugin);
    }
    close_plugin_session(&session);
    release_lock(host);
    return list;
}

// A plug-in named by the settings dialog: a file name in the folder, never a
// path that leads elsewhere.
static HMODULE load_named_plugin(const PluginHost* host, const wchar_t* name) {
    // Neither the switched-off list nor the extension is checked, so a switched-off plug-in can
    // still be described and configured. The caller owns the module and gives it back through
    // release_plugin_file.
    if (!folder_usable(host) || !name || !*name || wcspbrk(name, L"\\/:")) return nullptr;
    WideString path = {};
    path_join(&path, text_of(host->folder), host->folder->length, name, (uint32_t)wcslen(name));
    HMODULE module = path.data ? load_plugin_file(path.data) : nullptr;
    free_wide_string(&path);
    return module;
}

static void ansi_to_wide(WideString* out, const char* text) {
    wchar_t wide[PLUGIN_TEXT_SIZE + 1];
    int n = MultiByteToWideChar(CP_ACP, 0, text, -1, wide, PLUGIN_TEXT_SIZE + 1);
    // n counts the terminator, so "*.pic" gives 6 and the zero goes to index 5. A failed
    // conversion gives 0 and an empty text.
    wide[n > 0 ? n - 1 : 0] = 0;
    assign(out, wide);
}

bool describe_plugin(PluginHost* host, const wchar_t* name, WideString* patterns, WideString* typeNames) {
    HMODULE module = load_named_plugin(host, name);
    GetPluginInfoFunction getPluginInfo = module ? export_of<GetPluginInfoFunction>(module, "GetPluginInfo") : nullptr;
    if (!getPluginInfo) {
        release_plugin_file(module);
        return false;
    }
    take_lock(host);
    // Each joined text stays below 260 characters: a list that would pass
    // that ends the description.
    char joined[2][PLUGIN_TEXT_SIZE + 1], text[PLUGIN_TEXT_SIZE + 1];
    // Both first answers, 2 for patterns and 3 for the type name, are required; without them the
    // result is false and the output strings are not touched.
    bool described = read_plugin_info(getPluginInfo, 2, joined[0], PLUGIN_TEXT_SIZE) &&
                     read_plugin_info(getPluginInfo, 3, joined[1], PLUGIN_TEXT_SIZE);
    if (described) {
        size_t counts[2] = {strlen(joined[0]) + 1, strlen(joined[1]) + 1};
        const char separators[2] = {';', '/'};
        for (int number = 4; number < 2 + 2 * MAX_PATTERN_LISTS; ++number) {
            // Even numbers continue the patterns and odd ones the type names, so 4 goes to
            // joined[0] and 5 to joined[1].
            int which = number & 1;
            if (!read_plugin_info(getPluginInfo, number, text, PLUGIN_TEXT_SIZE)) break;
            size_t length = strlen(text);
            // Each count includes the terminator: "*.pic" starts at 6, and adding "*.pct" makes
            // 12, the 11 characters of "*.pic;*.pct" plus the final zero. It is checked before
            // anything is written.
            counts[which] += length + 1;
            if (counts[which] >= PLUGIN_TEXT_SIZE) break;
            size_t at = strlen(joined[which]);
            joined[which][at] = separators[which];
            memcpy(joined[which] + at + 1, text, length + 1);
        }
        ansi_to_wide(patterns, joined[0]);
        ansi_to_wide(typeNames, joined[1]);
    }
    release_lock(host);
    release_plugin_file(module);
    return described;
}

bool show_plugin_configuration(PluginHost* host, HWND parent, const wchar_t* name) {
    HMODULE module = load_named_plugin(host, name);
    ConfigurationDlgFunction configure =
        module ? export_of<ConfigurationDlgFunction>(module, "ConfigurationDlg") : nullptr;
    // Starting from -1 makes a fault read the same as "not implemented". The module is unloaded
    // once the call returns, so the dialog has to be finished by then.
    int answer = -1;
    bool shown = configure && guarded([&] { answer = configure(parent, 1); }) && answer != -1;
    release_plugin_file(module);
    return shown;
}
