// Copying an extended dialog template (DLGTEMPLATEEX) with its font size set:
// platform-free, since the template is outside input from the language module.
#pragma once
#include <stdint.h>

// The style bit that says the template names a font (DS_SETFONT).
enum : uint32_t { DIALOG_SETFONT_STYLE = 0x40 };

// A copy of the size bytes of the template (private heap, heap_free it) with
// its point size set; null for anything but an extended template with
// DIALOG_SETFONT_STYLE whose bytes hold its point-size field.
void* copy_dialog_template(const void* resource, uint32_t size, uint16_t pointSize);
