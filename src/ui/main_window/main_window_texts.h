// A new language module or UI font applied to the whole main window at once.
#pragma once

// A new language module or UI font applied to the whole main window and the
// folder browser.
void refresh_main_window_texts();
