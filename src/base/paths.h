// Path operations on WideString: joining and cutting components, the
// executable's and the shell's folders, temporary files, shortcut targets and
// starting a document or program.
#pragma once
#include "base/wide_string.h"

void path_append(WideString* s, const wchar_t* component, uint32_t n);
void path_join(WideString* s, const wchar_t* folder, uint32_t n, const wchar_t* name, uint32_t m);
void strip_extension(WideString* s);
void strip_file_name(WideString* s);
void file_name_to_pattern(WideString* s);
void extension_to_help(WideString* s);
void module_path(WideString* s);
void special_folder(WideString* s, int csidl);
bool make_temp_file(WideString* s);
bool resolve_shortcut(WideString* s);
bool run_program(const wchar_t* file, const wchar_t* parameters);
