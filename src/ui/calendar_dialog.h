// The calendar settings dialog (template 2100): every calendar setting on a
// private copy, with a full-screen preview of the copy; OK keeps the copy,
// Cancel drops it.
#pragma once
#include "ui/calendar_settings.h"

// show_calendar_settings_dialog (ui/dialog_commands.h) runs it on a copy of
// the settings in force.

// Preview button: the full-screen preview with the copy in force; the
// settings are as before once it returns.
void preview_calendar_settings(const CalendarSettings* copy);
