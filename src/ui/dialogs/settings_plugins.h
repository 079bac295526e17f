// The plug-in list of the settings dialog.
#pragma once
#include <windows.h>
#include "ui/dialogs/settings_dialog.h"

// The file names of the rows whose box is cleared, in row order.
// free_string_list the result.
StringNode* unchecked_plugin_rows(HWND list);

// One row per plug-in file of the working folder, checked unless its name is
// in disabled, sorted in the shell's natural order.
void fill_plugin_list(SettingsDialogState* state, const StringNode* disabled);
