// A new language module or UI font applied to the whole main window at once.
#pragma once

// A new language module or UI font applied to the whole main window and the
// folder browser.
void refresh_main_window_texts();
// The fonts and measures for the main window's DPI, every text and font of
// its parts again, and the parts laid out (a DPI change; part of the above).
void apply_main_window_fonts();
