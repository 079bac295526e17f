// "Next desktop background" on the desktop's context menu: a shell verb of
// the current user under HKCU\Software\Classes\DesktopBackground\Shell that
// runs this executable with "/s /z". Its key is the setting: present means on.
#pragma once
#include <windows.h>

// The verb's key below HKEY_CURRENT_USER.
extern const wchar_t DESKTOP_VERB_KEY[];

bool desktop_verb_present();

// Writes the verb: its text (string 31000 of the language module) as the
// key's default value and MUIVerb, this executable's first icon, and the
// command "<full path>" /s /z. False when a value could not be written.
bool write_desktop_verb();

// Removes the verb's key with its command. True when it is gone.
bool remove_desktop_verb();

// At an interactive start: a present verb whose command or text is not this
// executable's (it was moved) or the loaded language's is written again.
void update_desktop_verb();
