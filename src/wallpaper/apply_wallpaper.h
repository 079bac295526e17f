// Applying the wallpaper: the monitor image paths become one composed bitmap
// of the virtual desktop, written as save_wp.bmp beside the settings store and
// shown by Windows as a tiled wallpaper.
#pragma once
#include <stdint.h>
#include "render/compose.h"

// What became of one wallpaper change; a headless run ends with it as its
// exit code (ReadMe.txt lists them).
enum ChangeOutcome : int {
    CHANGE_DONE = 0,          // shown and recorded, or nothing was to be done
    CHANGE_NOT_SHOWN = 1,     // no picture could be read or composed
    CHANGE_NOT_SAVED = 2,     // save_wp.bmp could not be written or set: nothing recorded
    CHANGE_NOT_RECORDED = 3,  // shown, but the settings store did not take the record
    CHANGE_BUSY = 4,          // another run's change did not end in time
};

// Keeps the change: called with the number of images it consumed; false when
// the record could not be written.
typedef bool (*ChangeRecorder)(int32_t imagesUsed);

// Returns the number of images the change consumed once its wallpaper was
// written and set, otherwise 0; *outcome (may be null) tells what became of
// it. Shows no message: the caller decides. record (may be null) is called
// only once save_wp.bmp replaced the old one and the desktop was pointed at
// it, so a change is never recorded ahead of its wallpaper. nextImage (may be
// null) offers further entries for a later monitor whose image cannot be read.
int32_t apply_wallpaper(bool sameImageAllMonitors, ChangeRecorder record = nullptr, ChangeOutcome* outcome = nullptr,
                        NextMonitorImage nextImage = nullptr);
