#include "render/compose.h"
#include "base/heap.h"
#include "base/monitors.h"
#include "base/settings.h"
#include "image/image_loader.h"
#include "image/png_page_touch.h"
#include <stdlib.h>
#include "render/calendar.h"
#include "render/placement.h"
#include "render/resample.h"

HBITMAP composedBitmap;

// A desktop bitmap made while the first picture is decoded, its pages
// touched meanwhile: the composition and the rotation then write into memory
// that takes no page faults. One thread makes the bitmaps and touches them
// with helpers of its own, so that the change's own thread only starts it.
struct PreparedBitmap {
    HBITMAP bitmap;
    uint8_t* bits;
    int width, height;
};
enum { PREPARED_COMPOSITION, PREPARED_ROTATION, PREPARED_COUNT };
static PreparedBitmap prepared[PREPARED_COUNT];
static HANDLE preparer;

static void finish_preparing() {
    if (!preparer) return;
    WaitForSingleObject(preparer, INFINITE);  // bounded: two bitmaps made and touched
    CloseHandle(preparer);
    preparer = nullptr;
}

static void release_prepared_bitmaps() {
    finish_preparing();
    for (PreparedBitmap& b : prepared) {
        if (b.bitmap) DeleteObject(b.bitmap);
        b = PreparedBitmap{};
    }
}

void release_composed_bitmap() {
    release_prepared_bitmaps();
    if (composedBitmap) DeleteObject(composedBitmap);
    composedBitmap = nullptr;
}

// Freeing tens of megabytes decommits every page, milliseconds of work that
// a helper does off the change's path: one release at a time, each joined by
// the next and at exit (a thread ended by the process's exit could hold the
// allocator's lock).
struct BackgroundRelease {
    uint8_t* pixels;
    HBITMAP bitmap;
    HANDLE thread;
};
static BackgroundRelease backgroundRelease;

static DWORD WINAPI release_main(void*) {
    pixels_free(backgroundRelease.pixels);
    if (backgroundRelease.bitmap) DeleteObject(backgroundRelease.bitmap);
    return 0;
}

static void finish_background_release() {
    if (!backgroundRelease.thread) return;
    WaitForSingleObject(backgroundRelease.thread, INFINITE);  // bounded: one free
    CloseHandle(backgroundRelease.thread);
    backgroundRelease.thread = nullptr;
}

static void release_in_background(uint8_t* pixels, HBITMAP bitmap) {
    if (!pixels && !bitmap) return;
    static bool joinedAtExit = atexit(finish_background_release) == 0;
    finish_background_release();
    backgroundRelease.pixels = pixels;
    backgroundRelease.bitmap = bitmap;
    if (joinedAtExit)
        backgroundRelease.thread =
            CreateThread(nullptr, 64 * 1024, release_main, nullptr, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (!backgroundRelease.thread) release_main(nullptr);
}

static void release_current_image_in_background() {
    release_in_background(currentImagePixels, nullptr);
    currentImagePixels = nullptr;
}

void release_composed_bitmap_in_background() {
    release_prepared_bitmaps();
    release_in_background(nullptr, composedBitmap);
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

static bool desktop_needs_rotation() { return desktop_origin_x < 0 || desktop_origin_y < 0; }

// Makes the bitmaps the change needs; with touch, also takes their page
// faults, sharing them with helpers.
static void make_prepared_bitmaps(bool rotation, bool touch) {
    PageRange ranges[PREPARED_COUNT] = {};
    size_t bytes = (size_t)dib_stride((uint32_t)desktop_width, 24) * (uint32_t)desktop_height;
    for (int k = 0; k < (rotation ? 2 : 1); ++k) {
        PreparedBitmap& b = prepared[k];
        b.bitmap = create_desktop_bitmap(&b.bits);
        if (!b.bitmap) break;
        b.width = desktop_width;
        b.height = desktop_height;
        ranges[k] = {b.bits, bytes};
    }
    if (!touch) return;
    PageTouch pages;
    start_page_touch(&pages, ranges, PREPARED_COUNT, true);
    finish_page_touch(&pages);
}

static DWORD WINAPI prepare_main(void* rotation) {
    make_prepared_bitmaps(rotation != nullptr, true);
    return 0;
}

void prepare_composed_bitmap() {
    release_prepared_bitmaps();
    bool rotation = monitor_count > 1 && desktop_needs_rotation();
    preparer = CreateThread(nullptr, 64 * 1024, prepare_main, rotation ? &preparer : nullptr,
                            STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (!preparer) make_prepared_bitmaps(rotation, false);
}

// The prepared bitmap, once its pages are touched, where it still fits the
// desktop; otherwise a new one.
static HBITMAP take_desktop_bitmap(int which, uint8_t** bits) {
    finish_preparing();
    PreparedBitmap& b = prepared[which];
    HBITMAP bitmap = b.bitmap;
    *bits = b.bits;
    if (bitmap && (b.width != desktop_width || b.height != desktop_height)) {
        DeleteObject(bitmap);
        bitmap = nullptr;
    }
    b = PreparedBitmap{};
    return bitmap ? bitmap : create_desktop_bitmap(bits);
}

// The picture's own size decides the placement; the pixels may be a reduced
// decode of it.
static int image_width() { return currentPictureWidth; }
static int image_height() { return currentPictureHeight; }
static int pixels_width() { return currentImageInfo.bmiHeader.biWidth; }
static int pixels_height() { return currentImageInfo.bmiHeader.biHeight; }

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
    Area source = decoded_area(p.source, pixels_width(), pixels_height(), image_width(), image_height());
    if (source.width == p.dest.width && source.height == p.dest.height) {
        GdiFlush();  // a background fill may still be pending
        copy_area_24bit(currentImagePixels, pixels_width(), pixels_height(), source, canvas.bits, desktop_width,
                        desktop_height, p.dest.x, p.dest.y);
    } else {
        StretchDIBits(canvas.dc, p.dest.x, p.dest.y, p.dest.width, p.dest.height, source.x, source.y, source.width,
                      source.height, currentImagePixels, (const BITMAPINFO*)&currentImageInfo, DIB_RGB_COLORS,
                      SRCCOPY);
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
    currentImageInfo.bmiHeader.biWidth = currentPictureWidth = tw;
    currentImageInfo.bmiHeader.biHeight = currentPictureHeight = th;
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
    int w = pixels_width(), h = pixels_height();  // never a reduced decode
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

// A picture as wide or as high as its rectangle is placed by the rules for
// large pictures.
static bool is_large(int w, int h, const RECT& r) { return w >= r.right - r.left || h >= r.bottom - r.top; }

static int drawn_monitors() { return monitor_count < MAX_MONITORS ? monitor_count : MAX_MONITORS; }

// What a decode of a w x h picture must still cover for monitor i's
// placement; false unless the placement reduces it to at most half along
// both axes (enlargements, 1:1 copies and slight reductions take the full
// decode).
static bool monitor_cover(int i, int w, int h, uint32_t* coverWidth, uint32_t* coverHeight) {
    RECT r = monitor_rect_in_bitmap(i);
    if (!shrinkLarge || !is_large(w, h, r)) return false;
    Placement p = compute_placement(r.left, r.top, at_least_one(r.right - r.left), at_least_one(r.bottom - r.top), w,
                                    h, shrinkKeepAspect, shrinkFit);
    if (p.source.width < 1 || p.source.height < 1 || (int64_t)p.dest.width * 2 > p.source.width ||
        (int64_t)p.dest.height * 2 > p.source.height)
        return false;
    // The source area, decoded at the scale, still has the destination's size.
    *coverWidth = (uint32_t)(((int64_t)p.dest.width * w + p.source.width - 1) / p.source.width);
    *coverHeight = (uint32_t)(((int64_t)p.dest.height * h + p.source.height - 1) / p.source.height);
    return true;
}

struct MonitorsShown {
    int first, end;  // the monitors that one decode serves
};

// The cover of every monitor the picture serves (the largest of each); the
// full size where any of them needs it.
static void cover_of_monitors(void* context, uint32_t width, uint32_t height, uint32_t* coverWidth,
                              uint32_t* coverHeight) {
    const MonitorsShown* shown = (const MonitorsShown*)context;
    *coverWidth = *coverHeight = 0;
    if (tile || width > 0x7FFFFFFF || height > 0x7FFFFFFF) return;
    uint32_t needWidth = 0, needHeight = 0;
    for (int i = shown->first; i < shown->end; ++i) {
        uint32_t w, h;
        if (!monitor_cover(i, (int)width, (int)height, &w, &h)) return;
        if (w > needWidth) needWidth = w;
        if (h > needHeight) needHeight = h;
    }
    *coverWidth = needWidth;
    *coverHeight = needHeight;
}

bool load_monitor_image(int monitor, bool sameImage) {
    MonitorsShown shown = {sameImage ? 0 : monitor, sameImage ? drawn_monitors() : monitor + 1};
    JpegCoverRule rule = {cover_of_monitors, &shown};
    return load_image(&monitorImagePaths[monitor], &rule);
}

// Monitor k's image as the current one, in 24 bits; where it cannot be read,
// the next candidates nextImage offers for that monitor.
static bool load_later_monitor_image(int k, NextMonitorImage nextImage) {
    for (;;) {
        if (load_monitor_image(k, false) && ensure_current_image_24bit()) return true;
        release_current_image();
        if (!nextImage || !nextImage(k)) return false;
    }
}

// Draws every monitor's image, loading the next monitor's image in turn.
// Returns the monitors drawn; *failure tells why one was not (the rest stay
// black and the calendar is left out).
static int draw_monitor_images(const Canvas& canvas, bool sameImage, ComposeFailure* failure,
                               NextMonitorImage nextImage) {
    int count = drawn_monitors();
    for (int i = 0; i < count; ++i) {
        RECT r = monitor_rect_in_bitmap(i);
        if (is_large(image_width(), image_height(), r)) {
            draw_large_image(canvas, r);
        } else if (!draw_small_image(canvas, r)) {
            *failure = COMPOSE_ENLARGEMENT_FAILED;
            return i;
        }
        if (i + 1 == count) break;
        if (!sameImage) {
            // With the same image the current one, maybe enlarged already, serves again.
            release_current_image_in_background();
            if (!load_later_monitor_image(i + 1, nextImage)) {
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
    else if (!(composedBitmap = take_desktop_bitmap(PREPARED_COMPOSITION, &canvas.bits)))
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

    release_current_image_in_background();
    SelectObject(canvas.dc, oldBitmap);
    DeleteDC(canvas.dc);
    // No caller keeps a bitmap from a composition that drew nothing.
    if (count == 0) release_composed_bitmap();
    if (bitsOut && count) *bitsOut = canvas.bits;
    return count;
}

bool rotate_to_desktop_origin(uint8_t** bits) {
    if (!desktop_needs_rotation()) return true;
    uint8_t* rotated = nullptr;
    HBITMAP bitmap = take_desktop_bitmap(PREPARED_ROTATION, &rotated);
    if (!bitmap) return false;
    GdiFlush();
    rotate_pixels(*bits, rotated, desktop_width, desktop_height, -desktop_origin_x, -desktop_origin_y);
    release_in_background(nullptr, composedBitmap);
    composedBitmap = bitmap;
    *bits = rotated;
    return true;
}
