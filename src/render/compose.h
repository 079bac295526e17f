// Composition of the wallpaper: one 24-bit bitmap of the whole virtual desktop
// with each monitor's image placed in its rectangle and the calendar on top.
// Nothing here shows a message: the callers decide what the user sees.
#pragma once
#include <windows.h>
#include <stdint.h>
#include "base/settings.h"

// The composed bitmap (a DIB section); whoever asked for the composition
// releases it.
extern HBITMAP composedBitmap;
void release_composed_bitmap();
// The same on a helper thread, for a caller that is done with the bitmap.
void release_composed_bitmap_in_background();

// Makes the desktop bitmap (and, with more than one monitor on a desktop
// that starts left of or above the primary monitor, the rotation's) as soon
// as the desktop's size is known, and has helpers take its page faults while
// the first picture decodes. The composition and the rotation use them;
// release_composed_bitmap releases what they did not use.
void prepare_composed_bitmap();

// What kept a composition from drawing every monitor. With a count of 0
// nothing was composed; otherwise monitor `count` is the one that failed.
enum ComposeFailure {
    COMPOSE_COMPLETE,
    COMPOSE_NOT_24BIT,           // the first image could not be widened to 24 bits
    COMPOSE_NO_BITMAP,           // the desktop bitmap could not be made
    COMPOSE_ENLARGEMENT_FAILED,  // an image could not be enlarged (size or memory)
    COMPOSE_IMAGE_UNUSABLE,      // a later monitor's image could not be loaded or widened
};

// Puts the next candidate for a later monitor whose image cannot be read into
// monitorImagePaths[monitor]; false when none is left.
typedef bool (*NextMonitorImage)(int monitor);

// Loads monitor i's image as the current image (with sameImage the one image
// of every monitor). A JPEG that its placement reduces to at most half is
// decoded at the smallest DCT scale that keeps at least the placed size, so
// the wallpaper's pixels differ slightly from a full decode's.
bool load_monitor_image(int monitor, bool sameImage);

// Precondition: the image of monitor 0 is the current image. Returns 0 when
// nothing was composed, otherwise the number of images used: 1 when tiling or
// with sameImage, else the monitors drawn. The current image's pixels are
// released in every outcome. bitsOut and failure (either may be null) receive
// the bitmap's pixels and what failed. nextImage (may be null) offers further
// candidates for a later monitor whose image cannot be read. The calendar
// (when calendarEnabled) follows calendar, or the settings in force when that
// is null.
int compose_wallpaper(bool sameImage, uint8_t** bitsOut, ComposeFailure* failure = nullptr,
                      NextMonitorImage nextImage = nullptr, const CalendarSettings* calendar = nullptr);
// Shifts the composed bitmap so that desktop point (0, 0) becomes its top-left
// pixel; bits is replaced by the new bitmap's pixels. False when the second
// bitmap cannot be made (the first one stays).
bool rotate_to_desktop_origin(uint8_t** bits);
