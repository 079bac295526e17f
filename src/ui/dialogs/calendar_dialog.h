// The calendar settings dialog (template 2100): every calendar setting on a
// private copy, with a full-screen preview of the copy; OK keeps the copy,
// Cancel drops it.
#pragma once

// The options panel's calendar-settings button (1052): the dialog on a copy
// of the settings in force.
void show_calendar_settings_dialog();
