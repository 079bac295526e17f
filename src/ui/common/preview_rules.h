// The previews' arithmetic, free of the platform: where the options panel
// draws an image, and how far the mouse may wander before the full-screen
// preview closes.
#pragma once
#include <stdint.h>

struct PreviewPlace {
    int32_t x, y, width, height;
};

// The image of width x height in a panel of panelWidth x panelHeight: scaled
// down in 1/16384 steps to fit (never enlarged), centred. An empty image
// gets an empty place.
PreviewPlace fit_preview(int32_t width, int32_t height, int32_t panelWidth, int32_t panelHeight);

// Small tremors of the hand keep the full-screen preview open: it closes once
// the mouse is more than 100 pixels (along x plus along y) from where it was
// when the preview opened.
bool moved_out_of_preview(int32_t startX, int32_t startY, int32_t x, int32_t y);
