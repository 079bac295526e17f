// Decoding through Susie plug-ins: outside decoder libraries (*.spi, *.sph) in
// the plug-in folder, for formats the built-in decoders do not read. Every
// operation looks at the folder anew (a plug-in added or removed counts at the
// next call), loads what it needs and releases it before returning; every call
// into a plug-in runs under the plug-in guard, so a faulting plug-in only
// fails that call.
#pragma once
#include <windows.h>
#include "base/wide_string.h"
#include "image/image_record.h"

struct PluginHost {
    CRITICAL_SECTION* lock;      // held while plug-ins are called, when set
    const WideString* folder;    // the plug-in folder; empty or not a folder: every operation fails
    const StringNode* disabled;  // file names of switched-off plug-ins (ASCII case ignored)
    int32_t headerOffset;        // 0 or 128: where the chosen plug-in found the picture
};

// A host for the plug-in folder and the switched-off plug-ins of the settings.
PluginHost settings_plugin_host();

// A new image record (private heap, owned by the caller) decoded by the first
// enabled import plug-in that accepts the file (*.spi before *.sph); null when
// none does or its picture cannot be used.
ImageRecord* load_picture_via_plugin(PluginHost* host, const wchar_t* path);

// Width and height of the picture as the first plug-in that accepts the file
// reports them, without decoding it.
bool get_picture_size_via_plugin(PluginHost* host, const wchar_t* path, int32_t* width, int32_t* height);

// The patterns (such as *.pic) of every enabled import plug-in, each once, in
// the order found, without those of the built-in formats; only their
// extensions (.pic) when wholePattern is false. Freed with free_string_list.
StringNode* list_plugin_patterns(PluginHost* host, bool wholePattern);

// The file names of every plug-in (import filter or archive extractor),
// switched off or not. Freed with free_string_list.
StringNode* list_plugin_files(PluginHost* host);

// A plug-in's pattern lists joined by ";" and its type names joined by "/".
bool describe_plugin(PluginHost* host, const wchar_t* name, WideString* patterns, WideString* typeNames);

// Opens the plug-in's own settings dialog. False when it has none (no
// ConfigurationDlg, or one that answers -1, "not implemented"), or it faulted.
bool show_plugin_configuration(PluginHost* host, HWND parent, const wchar_t* name);

// A plug-in session serves many files of one scan: the folder is listed once
// and each plug-in is loaded at most once, when a file first needs it, and
// stays loaded until the session closes. Each file gets the answer the
// single-file operation would give while the folder does not change.
struct PluginSession {
    PluginHost* host;
    struct SessionPlugin* plugins;  // private heap
    uint32_t count;
};
void open_plugin_session(PluginSession* session, PluginHost* host);
bool plugin_session_picture_size(PluginSession* session, const wchar_t* path, int32_t* width, int32_t* height);
void close_plugin_session(PluginSession* session);
