// Applying the wallpaper: the monitor image paths become one composed bitmap
// of the virtual desktop, written as save_wp.bmp beside the settings store and
// shown by Windows as a tiled wallpaper.
#pragma once
#include <stdint.h>

// Returns 0 when nothing was applied, otherwise the number of images the
// change consumed (the composer's result), which the change record keeps.
int32_t apply_wallpaper(bool sameImageAllMonitors);
