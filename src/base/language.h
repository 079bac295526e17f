// The language resource module: a resource-only library beside the executable
// that holds nearly every visible text and every dialog layout.
#pragma once
#include <windows.h>
#include <stdint.h>
#include "base/wide_string.h"

// Texts are loaded into buffers of this many characters, terminator included.
enum { TEXT_BUFFER = 128 };

// Loads name (empty: the user's UI language) from the executable's folder,
// falling back to English, then Japanese. A library without the marker is
// refused. On success languageModuleHandle holds it (a module loaded before is
// freed) and name holds the name actually loaded.
bool load_language_module(WideString* name);
void free_language_module();
// The names (file names without ".dll") of the usable modules beside the
// executable, in the order the folder search finds them; the module in use
// is among them. free_string_list the result.
StringNode* list_language_modules();
// True when module is a language module (carries the marker resource).
bool has_language_marker(HMODULE module);

// A copy (private heap, heap_free it) of dialog template id with the font size
// set to 9 points, or 11 with largeDialogFont; null when it cannot be used
// (copy_dialog_template, base/dialog_template.h).
void* load_dialog_template(UINT id);

// String id of the language module; a missing string gives the empty text.
void load_text(UINT id, WideString* out);
// The same into a buffer of TEXT_BUFFER characters; returns the length.
uint32_t load_text_buffer(UINT id, wchar_t* buffer);
