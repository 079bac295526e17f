// The interactive start: the main window and its parts, the lists filled.
#pragma once

struct SettingsReader;

// Registers the window classes, creates and shows the main window, fills the
// image lists from the reader and closes it. Also starts bringing the scheduled change's task and the desktop verb in
// line with this executable's path (base/schedule_check.h).
void start_interactive(SettingsReader* reader, int showCommand);
