// Apply and OK of the settings dialog.
#pragma once
#include "ui/dialogs/settings_dialog.h"

// Every choice of the pages becomes the setting in force; then the main
// window has the notice MSG_SETTINGS_APPLIED.
void apply_settings_dialog(SettingsDialogState* state);
