#include "render/compose.h"
#include "base/heap.h"
#include "base/monitors.h"
#include "base/settings.h"
#include "image/image_loader.h"
#include "render/calendar.h"
#include "render/placement.h"
#include "render/resample.h"

HBITMAP composedBitmap;

void release_composed_bitmap() {
    if (composedBitmap) DeleteObject(composedBitmap);
    composedBitmap = nullptr;
}

// The bitmap being composed: its device context for the platform's drawing,
// its pixels for the exact copies. Rectangles are in bitmap coordinates.
struct Canvas {
    HDC dc;
    uint8_t* bits;
};

// A 24-bit bottom-up DIB section of the virtual desktop's size, zeroed; none
// past the bitmap limit, which the platform's drawing does not take.
static HBITMAP create_desktop_bitmap(uint8_t** bits) {
    *bits = nullptr;
    if (!bitmap_size_allowed((uint32_t)desktop_width, (uint32_t)desktop_height)) return nullptr;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = desktop_width;
    info.bmiHeader.biHeight = desktop_height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    *bits = bitmap ? (uint8_t*)pixels : nullptr;
    return bitmap;
}

static int image_width() { return currentImageInfo.bmiHeader.biWidth; }
static int image_height() { return currentImageInfo.bmiHeader.biHeight; }

static void fill_background(const Canvas& canvas, const RECT& r) {
    HBRUSH brush = CreateSolidBrush(backgroundColour);
    FillRect(canvas.dc, &r, brush);
    DeleteObject(brush);
}

// The placement's source area of the current image onto its destination.
// Where the sizes are equal the pixels are copied as they are (the platform's
// 1:1 draws are several times slower); every reduction is the platform's
// averaging stretch.
static void draw_current(const Canvas& canvas, const Placement& p) {
    if (p.source.width == p.dest.width && p.source.height == p.dest.height) {
        GdiFlush();  // a background fill may still be pending
        copy_area_24bit(currentImagePixels, image_width(), image_height(), p.source, canvas.bits, desktop_width,
                        desktop_height, p.dest.x, p.dest.y);
    } else {
        StretchDIBits(canvas.dc, p.dest.x, p.dest.y, p.dest.width, p.dest.height, p.source.x, p.source.y,
                      p.source.width, p.source.height, currentImagePixels, (const BITMAPINFO*)&currentImageInfo,
                      DIB_RGB_COLORS, SRCCOPY);
    }
}

static int at_least_one(LONG length) { return length < 1 ? 1 : (int)length; }

// Enlarges the current image to (tw, th) in steps of at most two per axis,
// each step replacing the current pixels.
static bool enlarge_current(int tw, int th) {
    int w = image_width(), h = image_height();
    do {
        int sw, sh;
        enlargement_step(w, h, tw, th, &sw, &sh);
        if (sw < 1 || sh < 1) return false;
        if (!bitmap_size_allowed((uint32_t)sw, (uint32_t)sh)) return false;
        uint8_t* larger = resample_24bit(currentImagePixels, w, h, sw, sh);
        if (!larger) return false;
        pixels_free(currentImagePixels);
        currentImagePixels = larger;
        w = sw;
        h = sh;
    } while (w < tw || h < th);
    return true;
}

static bool draw_small_image(const Canvas& canvas, const RECT& r) {
    int W = at_least_one(r.right - r.left), H = at_least_one(r.bottom - r.top);
    if (!enlargeSmall) {
        fill_background(canvas, r);
        draw_current(canvas, centred_placement(r.left, r.top, W, H, image_width(), image_height()));
        return true;
    }
    int tw, th;
    enlargement_target(W, H, image_width(), image_height(), enlargeKeepAspect, enlargeFit, &tw, &th);
    if (!enlarge_current(tw, th)) return false;
    currentImageInfo.bmiHeader.biWidth = tw;
    currentImageInfo.bmiHeader.biHeight = th;
    Placement p = compute_placement(r.left, r.top, W, H, tw, th, enlargeKeepAspect, enlargeFit);
    if (p.fillBackground) fill_background(canvas, r);
    draw_current(canvas, p);
    return true;
}

static void draw_large_image(const Canvas& canvas, const RECT& r) {
    int W = at_least_one(r.right - r.left), H = at_least_one(r.bottom - r.top);
    // Scaled with one stretch (the HALFTONE mode averages what it reduces), or
    // centred and cropped at its own size.
    Placement p =
        shrinkLarge ? compute_placement(r.left, r.top, W, H, image_width(), image_height(), shrinkKeepAspect, shrinkFit)
                    : centred_placement(r.left, r.top, W, H, image_width(), image_height());
    if (p.fillBackground) fill_background(canvas, r);
    draw_current(canvas, p);
}

static void tile_image(const Canvas& canvas) {
    int w = image_width(), h = image_height();
    int columns = tile_count(desktop_width, w), rows = tile_count(desktop_height, h);
    Placement p = {{0, 0, w, h}, {0, 0, w, h}, false};
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            p.dest.x = column * w;
            p.dest.y = row * h;
            draw_current(canvas, p);
        }
}

static RECT monitor_rect_in_bitmap(int i) {
    RECT r = useWorkArea ? workAreaRects[i] : monitorRects[i];
    OffsetRect(&r, -desktop_origin_x, -desktop_origin_y);
    return r;
}

// Monitor k's image as the current one, in 24 bits; where it cannot be read,
// the next candidates nextImage offers for that monitor.
static bool load_monitor_image(int k, NextMonitorImage nextImage) {
    for (;;) {
        if (load_image(&monitorImagePaths[k]) && ensure_current_image_24bit()) return true;
        release_current_image();
        if (!nextImage || !nextImage(k)) return false;
    }
}

// Draws every monitor's image, loading the next monitor's image in turn.
// Returns the monitors drawn; *failure tells why one was not (the rest stay
// black and the calendar is left out).
static int draw_monitor_images(const Canvas& canvas, bool sameImage, ComposeFailure* failure,
                               NextMonitorImage nextImage) {
    int count = monitor_count < MAX_MONITORS ? monitor_count : MAX_MONITORS;
    for (int i = 0; i < count; ++i) {
        RECT r = monitor_rect_in_bitmap(i);
        if (image_width() >= r.right - r.left || image_height() >= r.bottom - r.top) {
            draw_large_image(canvas, r);
        } else if (!draw_small_image(canvas, r)) {
            *failure = COMPOSE_ENLARGEMENT_FAILED;
            return i;
        }
        if (i + 1 == count) break;
        if (!sameImage) {
            // With the same image the current one, maybe enlarged already, serves again.
            release_current_image();
            if (!load_monitor_image(i + 1, nextImage)) {
                *failure = COMPOSE_IMAGE_UNUSABLE;
                return i + 1;
            }
        }
    }
    return count;
}

int compose_wallpaper(bool sameImage, uint8_t** bitsOut, ComposeFailure* failure, NextMonitorImage nextImage,
                      const CalendarSettings* calendar) {
    ComposeFailure failed = COMPOSE_COMPLETE;
    if (!failure) failure = &failed;
    *failure = COMPOSE_COMPLETE;
    if (bitsOut) *bitsOut = nullptr;
    Canvas canvas = {};
    if (!ensure_current_image_24bit())
        *failure = COMPOSE_NOT_24BIT;
    else if (!(composedBitmap = create_desktop_bitmap(&canvas.bits)))
        *failure = COMPOSE_NO_BITMAP;
    if (*failure != COMPOSE_COMPLETE) {
        release_current_image();
        return 0;
    }
    canvas.dc = CreateCompatibleDC(nullptr);
    HGDIOBJ oldBitmap = SelectObject(canvas.dc, composedBitmap);
    SetStretchBltMode(canvas.dc, HALFTONE);
    SetBrushOrgEx(canvas.dc, 0, 0, nullptr);

    int count = 0;
    if (tile)
        tile_image(canvas);
    else
        count = draw_monitor_images(canvas, sameImage, failure, nextImage);
    if (*failure == COMPOSE_COMPLETE) {
        GdiFlush();  // the dimming reads and writes the pixels directly
        if (calendarEnabled) {
            CalendarSettings inForce = {};
            if (!calendar) read_calendar_settings(&inForce);
            const CalendarSettings& s = calendar ? *calendar : inForce;
            POINT corner = compute_calendar_rect(s);
            dim_calendar_background(canvas.bits, corner.x, corner.y, s);
            draw_calendar(canvas.dc, corner.x, corner.y, s);
            free_calendar_settings(&inForce);
        }
        count = (tile || sameImage) ? 1 : monitor_count;
    }

    release_current_image();
    SelectObject(canvas.dc, oldBitmap);
    DeleteDC(canvas.dc);
    // No caller keeps a bitmap from a composition that drew nothing.
    if (count == 0) release_composed_bitmap();
    if (bitsOut && count) *bitsOut = canvas.bits;
    return count;
}

bool rotate_to_desktop_origin(uint8_t** bits) {
    if (desktop_origin_x >= 0 && desktop_origin_y >= 0) return true;
    uint8_t* rotated = nullptr;
    HBITMAP bitmap = create_desktop_bitmap(&rotated);
    if (!bitmap) return false;
    GdiFlush();
    rotate_pixels(*bits, rotated, desktop_width, desktop_height, -desktop_origin_x, -desktop_origin_y);
    DeleteObject(composedBitmap);
    composedBitmap = bitmap;
    *bits = rotated;
    return true;
}
