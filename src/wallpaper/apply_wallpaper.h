// Applying the wallpaper: the monitor image paths become one composed bitmap
// of the virtual desktop, written as save_wp.bmp beside the settings store and
// shown by Windows as a tiled wallpaper.
#pragma once
#include <stdint.h>

// Keeps the change: called with the number of images it consumed.
typedef void (*ChangeRecorder)(int32_t imagesUsed);

// Returns 0 when nothing was applied (after error 30003 when the composition
// failed), otherwise the number of images the change consumed. record (may be
// null) is called with that number as soon as the composition has succeeded,
// before the wallpaper file is written: the change counts as made even when
// the file cannot be written, and the record's flush to disk then never waits
// for the wallpaper's many megabytes.
int32_t apply_wallpaper(bool sameImageAllMonitors, ChangeRecorder record = nullptr);
