// The interactive start: the main window and its parts, the lists filled.
#pragma once

struct SettingsReader;

// Registers the window classes, creates and shows the main window, fills the
// image lists from the reader and closes it.
void start_interactive(SettingsReader* reader, int showCommand);
