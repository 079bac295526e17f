/*
 * Works out where an image lands in a monitor rectangle and which part of it shows, and does the
 * pixel copies that need no scaling. The size functions are pure arithmetic on integers, with wide
 * products taken in 64 bits. The two copying functions take top-down positions and turn them into
 * rows of bottom-up 24-bit bitmaps. Image and rectangle sizes serve as divisors, so callers must
 * pass positive ones.
 */
#include "render/placement.h"
#include "image/image_record.h"
#include <string.h>

// The smaller ratio limits a fitted image, the larger one a filling image. For 1000 x 1000 in 1920
// x 1080, rx is 1.92 and ry 1.08: fitting gives a width of 1080 with x at left + 420, filling
// keeps 562 source rows starting at 219.
Placement compute_placement(int left, int top, int W, int H, int w, int h, bool keepAspect, bool fit) {
    Placement p = {{left, top, W, H}, {0, 0, w, h}, false};
    if (!keepAspect) return p;
    double rx = (double)W / w, ry = (double)H / h;
    if (fit) {
        if (ry > rx) {
            p.dest.height = (int)(h * rx + 0.5);
            p.dest.y = top + ((H - p.dest.height) >> 1);
            p.fillBackground = p.dest.height < H;
        } else {
            p.dest.width = (int)(w * ry + 0.5);
            p.dest.x = left + ((W - p.dest.width) >> 1);
            p.fillBackground = p.dest.width < W;
        }
    } else if (ry > rx) {
        // 64-bit products: a tall image on a wide desktop passes 2^31
        p.source.width = (int)(((int64_t)W * h) / H);
        p.source.x = (w - p.source.width) >> 1;
    } else {
        p.source.height = (int)(((int64_t)w * H) / W);
        p.source.y = (h - p.source.height) >> 1;
    }
    return p;
}

// One axis of the 1:1 placement: source start, length, destination start.
static void centre_axis(int start, int length, int size, int* sourceStart, int* shown, int* destStart) {
    // An odd difference leaves its extra pixel at the far end: size 5 in length 10 starts 2 in and
    // leaves 3.
    if (size > length) {
        *sourceStart = (size - length) >> 1;
        *shown = length;
        *destStart = start;
    } else {
        *sourceStart = 0;
        *shown = size;
        *destStart = start + ((length - size) >> 1);
    }
}

Placement centred_placement(int left, int top, int W, int H, int w, int h) {
    Placement p;
    centre_axis(left, W, w, &p.source.x, &p.source.width, &p.dest.x);
    centre_axis(top, H, h, &p.source.y, &p.source.height, &p.dest.y);
    p.dest.width = p.source.width;
    p.dest.height = p.source.height;
    p.fillBackground = p.dest.width < W || p.dest.height < H;
    return p;
}

// Adds half of own before dividing, in doubled units to stay in integers: edge 333 of 1000 decoded
// at 125 is 84250 / 2000, so 42.
static int decoded_edge(int edge, int decoded, int own) {
    return (int)(((int64_t)edge * decoded * 2 + own) / ((int64_t)own * 2));
}

Area decoded_area(const Area& a, int decodedWidth, int decodedHeight, int w, int h) {
    if (decodedWidth == w && decodedHeight == h) return a;
    // Edges are rounded, not the width, so areas that share an edge still meet after scaling.
    int x0 = decoded_edge(a.x, decodedWidth, w), x1 = decoded_edge(a.x + a.width, decodedWidth, w);
    int y0 = decoded_edge(a.y, decodedHeight, h), y1 = decoded_edge(a.y + a.height, decodedHeight, h);
    return {x0, y0, x1 - x0, y1 - y0};
}

void enlargement_target(int W, int H, int w, int h, bool keepAspect, bool fit, int* tw, int* th) {
    if (!keepAspect) {
        *tw = W;
        *th = H;
    } else {
        double rx = (double)W / w, ry = (double)H / h;
        bool widthLimits = ry > rx;  // scaling by rx reaches the sides first
        // With ry > rx, fitting takes the full width and filling the full height; otherwise the
        // roles swap. 1000 x 1000 in 1920 x 1080 becomes 1080 x 1080 fitted and 1920 x 1920
        // filling.
        if (widthLimits == fit) {
            *tw = W;
            *th = (int)(h * rx);
        } else {
            *tw = (int)(w * ry);
            *th = H;
        }
    }
    if (*tw < 1) *tw = 1;
    if (*th < 1) *th = 1;
}

// Fed its own result, it takes a width of 300 to 600 and then to a target of 1000. The int
// doubling is used only once the 64-bit test shows it lies below the target.
void enlargement_step(int w, int h, int tw, int th, int* sw, int* sh) {
    *sw = (int64_t)2 * w < tw ? 2 * w : tw;
    *sh = (int64_t)2 * h < th ? 2 * h : th;
}

int tile_count(int length, int tile) { return (int)(((int64_t)length + tile - 1) / tile); }

void rotate_pixels(const uint8_t* src, uint8_t* dst, int width, int height, int ox, int oy) {
    ox %= width;
    // The remainder keeps the sign of ox: -100 with width 1920 becomes 1820.
    if (ox < 0) ox += width;
    oy %= height;
    if (oy < 0) oy += height;
    size_t stride = dib_stride((uint32_t)width, 24);
    // With width 5 and ox 2, a new row holds old pixels 2 3 4, then 0 1. The buffers must not
    // overlap.
    size_t head = (size_t)(width - ox) * 3, tail = (size_t)ox * 3;
    for (int y = 0; y < height; ++y) {
        int from = (y + oy) % height;  // top-down row numbers; the rows are stored bottom-up
        const uint8_t* in = src + (size_t)(height - 1 - from) * stride;
        uint8_t* out = dst + (size_t)(height - 1 - y) * stride;
        memcpy(out, in + tail, head);
        memcpy(out + head, in, tail);
    }
}

// The part [*first, *end) of 0..length that keeps both offset + k and
// sourceOffset + k inside their ranges.
static void clip_span(int length, int64_t offset, int64_t limit, int64_t sourceOffset, int64_t sourceLimit, int* first,
                      int* end) {
    // Length 100 at offset -20 with limit 50 and the whole source available gives 20..70.
    int64_t lo = 0, hi = length;
    if (offset + lo < 0) lo = -offset;
    if (sourceOffset + lo < 0) lo = -sourceOffset;
    if (offset + hi > limit) hi = limit - offset;
    if (sourceOffset + hi > sourceLimit) hi = sourceLimit - sourceOffset;
    *first = (int)lo;
    *end = hi > lo ? (int)hi : (int)lo;
}

void copy_area_24bit(const uint8_t* image, int imageWidth, int imageHeight, Area source, uint8_t* bitmap, int width,
                     int height, int x, int y) {
    if (source.width <= 0 || source.height <= 0) return;
    int i0, i1, j0, j1;
    clip_span(source.width, x, width, source.x, imageWidth, &i0, &i1);
    // Row j of the copy, counted from its top, is source row top - j counted
    // from the image's bottom.
    int64_t top = (int64_t)source.y + source.height - 1;
    // Source rows run downwards as j grows, so the source range is tested on the row number
    // counted from the image's top, which rises with j.
    clip_span(source.height, y, height, imageHeight - 1 - top, imageHeight, &j0, &j1);
    if (i0 >= i1) return;
    size_t imageStride = dib_stride((uint32_t)imageWidth, 24), stride = dib_stride((uint32_t)width, 24);
    size_t bytes = (size_t)(i1 - i0) * 3;
    for (int j = j0; j < j1; ++j) {
        // A negative source.x wraps as size_t, but i0 is at least its magnitude, so the sum wraps
        // back to the true column; x below works alike.
        const uint8_t* in = image + (size_t)(top - j) * imageStride + ((size_t)source.x + i0) * 3;
        uint8_t* out = bitmap + (size_t)(height - 1 - ((int64_t)y + j)) * stride + ((size_t)x + i0) * 3;
        memcpy(out, in, bytes);
    }
}
