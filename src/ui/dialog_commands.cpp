// The options panel's dialog buttons.
#include "ui/dialog_commands.h"

void show_full_preview() {
    // The full-screen preview of the wallpaper the previewed entry would make.
}

void open_calendar_settings() {
    // The calendar settings dialog.
}

void open_enlargement_options() {
    // The enlargement options dialog.
}

void open_reduction_options() {
    // The reduction options dialog.
}

void show_help() {
    // The help file, or the online help page.
}

void show_about() {
    // The About window.
}
