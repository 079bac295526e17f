// The one layout rule of the program's windows, free of the platform. Every
// window is designed in pixels at 96 dpi with the 12-pixel UI font. At another
// DPI or font the design scales by the font's height in pixels over 12; where
// a text then needs more room than its scaled box gives, the box grows and
// whatever lies right of it (or below it) moves along by as much, so that no
// text is cut and boxes that did not overlap in the design never do.
#pragma once
#include <stdint.h>
#include "ui/common/window_rules.h"

enum { DESIGN_FONT_PIXELS = 12, LAYOUT_MAX_ITEMS = 128 };

// A design length (or coordinate) at fontPixels, rounded to the nearest pixel.
int32_t scale_design(int32_t value, int32_t fontPixels);

// The UI font's height in pixels at dpi, for a font height setting (negative:
// character height).
int32_t font_pixels_at(int32_t fontHeight, int32_t dpi);

// needWidth, needHeight: what the item's content needs, in pixels at the
// window's scale (0: nothing, the scaled box is enough).
struct LayoutItem {
    Box design;
    int32_t needWidth, needHeight;
};

// Places count items (at most LAYOUT_MAX_ITEMS; more are placed scaled only)
// at fontPixels. Items of one layout share one map from design coordinates
// to pixels per axis: it is the scaling plus a growth that never falls from
// left to right (top to bottom), so the order and the gaps of the design stay.
void lay_out(const LayoutItem* items, int32_t count, int32_t fontPixels, Box* placed);
