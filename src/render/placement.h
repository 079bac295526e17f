// Where a monitor's image goes inside the monitor's rectangle: the arithmetic
// of centring, cropping, fitting and filling, the pixel-for-pixel copies and
// the desktop rotation.
#pragma once
#include <stdint.h>

struct Area {
    int x, y, width, height;
};

struct Placement {
    Area dest;            // in the composed bitmap
    Area source;          // in the image, DIB coordinates
    bool fillBackground;  // part of the rectangle stays uncovered
};

// Scaling the image (w, h) into the rectangle at (left, top) of size W x H:
// stretched to it, fitted whole with bars, or filling it with the overhang
// cut off equally on both sides.
Placement compute_placement(int left, int top, int W, int H, int w, int h, bool keepAspect, bool fit);
// The image at its own size, centred: cropped along each axis where it is
// larger than the rectangle.
Placement centred_placement(int left, int top, int W, int H, int w, int h);
// The area of a w x h picture in a decode of it at decodedWidth x
// decodedHeight (a DCT-scaled decode), each edge to the nearest pixel.
Area decoded_area(const Area& area, int decodedWidth, int decodedHeight, int w, int h);
// Size an image smaller than the rectangle is enlarged to (each at least 1).
void enlargement_target(int W, int H, int w, int h, bool keepAspect, bool fit, int* tw, int* th);
// The next size on the way from (w, h) to the target: at most twice as large per axis.
void enlargement_step(int w, int h, int tw, int th, int* sw, int* sh);
// Tiles of size `tile` needed to cover `length`.
int tile_count(int length, int tile);
// Circular shift of a bottom-up 24-bit bitmap: new pixel (x, y), top-down,
// is old pixel ((x + ox) mod width, (y + oy) mod height).
void rotate_pixels(const uint8_t* src, uint8_t* dst, int width, int height, int ox, int oy);
// Copies the source area of a bottom-up 24-bit image pixel for pixel into a
// bottom-up 24-bit bitmap, its top-left corner at (x, y), clipped to the image
// and to the bitmap. The area's y counts from the image's bottom row, as the
// DIB functions count source rectangles; (x, y) counts from the bitmap's
// top-left corner, as device coordinates do.
void copy_area_24bit(const uint8_t* image, int imageWidth, int imageHeight, Area source, uint8_t* bitmap, int width,
                     int height, int x, int y);
