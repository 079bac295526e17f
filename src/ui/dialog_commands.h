// The options panel's buttons that open a dialog or another window.
#pragma once

void show_full_preview();              // 1023: the composed wallpaper, full screen (ui/full_preview.cpp)
void show_calendar_settings_dialog();  // 1052 (ui/calendar_dialog.cpp)
void show_enlarge_options();           // 1062 (ui/scaling_dialogs.cpp)
void show_reduce_options();            // 1065
void open_settings_dialog();           // 1082, on the page optionsPage
void show_help();                      // 1091 (ui/help.cpp)
void show_about();                     // 1092 (ui/about_window.cpp)
