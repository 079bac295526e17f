// Apply and OK of the settings dialog.
#pragma once
#include "ui/dialogs/settings_dialog.h"

// Every choice of the pages becomes the setting in force; then the main
// window has the notice MSG_SETTINGS_APPLIED. False when the
// scheduled change or the desktop verb could not be set: the error box has
// been shown and nothing was applied.
bool apply_settings_dialog(SettingsDialogState* state);
