// Composition of the wallpaper: one 24-bit bitmap of the whole virtual desktop
// with each monitor's image placed in its rectangle and the calendar on top.
#pragma once
#include <windows.h>
#include <stdint.h>

// The composed bitmap (a DIB section); whoever asked for the composition deletes it.
extern HBITMAP composedBitmap;

// Precondition: the image of monitor 0 is the current image. Returns 0 after
// showing error 30003, otherwise the number of images used: 1 when tiling or
// with sameImage, else the monitors drawn. The current image's pixels are
// freed in every outcome. bitsOut (may be null) receives the bitmap's pixels.
int compose_wallpaper(bool sameImage, uint8_t** bitsOut);
// Shifts the composed bitmap so that desktop point (0, 0) becomes its top-left
// pixel; bits is replaced by the new bitmap's pixels. False after error 30003.
bool rotate_to_desktop_origin(uint8_t** bits);

// The steps of the composition, on the device context holding the bitmap; R is
// in bitmap coordinates.
void fill_background(HDC dc, const RECT& r);
bool draw_small_image(HDC dc, const RECT& r);
void draw_large_image(HDC dc, const RECT& r);
void tile_image(HDC dc);
