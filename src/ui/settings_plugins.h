// The plug-in list of the settings dialog (fill_plugin_list is declared with
// the dialog).
#pragma once
#include <windows.h>
#include "ui/settings_dialog.h"

// The file names of the rows whose box is cleared, in row order.
// free_string_list the result.
StringNode* unchecked_plugin_rows(HWND list);
