// The About window: a small modal window over the main window with the
// product's name and version, its notice and a link to its web page.
#pragma once

// The options panel's About button (1092).
void show_about();
