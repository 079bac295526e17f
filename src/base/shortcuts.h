// The shell shortcuts Dorvex starts itself through: the start-up shortcut
// ("/s" at logon), the Send To shortcut and the two desktop shortcuts.
#pragma once
#include <windows.h>
#include "base/wide_string.h"

// link := folder\name.lnk, where name defaults to the executable's file name
// without its extension; empty when the folder is empty (unknown).
void link_path_in_folder(WideString* link, const WideString* folder, const WideString* exe, const wchar_t* name);

// Fills the link path in the special folder (empty when the system does not
// know the folder) and the executable's path; returns whether the link exists.
bool shortcut_path(int csidl, WideString* link, WideString* exe, const wchar_t* name);

// Whether the link name (null: the executable's name) exists in the special folder.
bool shortcut_exists(int csidl, const wchar_t* name);

// Writes a shell link to target with the arguments (or none), the target's
// first icon and the show command. COM must be initialised on this thread.
bool create_shortcut(const wchar_t* link, const wchar_t* target, const wchar_t* arguments, int showCommand);

// Brings the start-up shortcut at link in line with the wish: deletes it when
// it exists and is not wanted, creates it ("/s", minimised without
// activation) when it is wanted and missing. An existing link is never
// rewritten; an empty link (no folder) changes nothing.
void apply_startup_shortcut_rule(const WideString* link, const WideString* exe, bool wanted);

// The same for the user's Startup folder; the main window calls it when it closes.
void update_startup_shortcut(bool wanted);
