// The options panel's dialog buttons.
#include "ui/dialog_commands.h"

void show_help() {
    // The help file, or the online help page.
}

void show_about() {
    // The About window.
}
