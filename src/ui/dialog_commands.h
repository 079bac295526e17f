// The options panel's buttons that open a dialog or another window.
#pragma once

void show_full_preview();         // 1023: the composed wallpaper, full screen
void open_calendar_settings();    // 1052
void open_enlargement_options();  // 1062
void open_reduction_options();    // 1065
void open_settings_dialog();      // 1082, on the page optionsPage
void show_help();                 // 1091
void show_about();                // 1092
