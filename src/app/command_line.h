// The headless modes: "/s", "/d", an image path.
#pragma once
struct SettingsReader;

// True when the start was handled headless (the reader is then closed); false
// when the interactive program must start (the reader stays open).
bool run_command_line(SettingsReader* reader);
