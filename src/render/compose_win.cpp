#include "render/compose.h"
#include "base/error_box.h"
#include "base/heap.h"
#include "base/monitors.h"
#include "base/settings.h"
#include "image/image_loader.h"
#include "render/calendar.h"
#include "render/placement.h"
#include "render/resample.h"

HBITMAP composedBitmap;

// A 24-bit bottom-up DIB section of the virtual desktop's size, zeroed.
static HBITMAP create_desktop_bitmap(uint8_t** bits) {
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

static void free_current_pixels() {
    pixels_free(currentImagePixels);
    currentImagePixels = nullptr;
}

static int image_width() { return currentImageInfo.bmiHeader.biWidth; }
static int image_height() { return currentImageInfo.bmiHeader.biHeight; }

void fill_background(HDC dc, const RECT& r) {
    HBRUSH brush = CreateSolidBrush(backgroundColour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// The placement's source area of the current image onto its destination:
// scaled by the stretch, or copied pixel for pixel.
static void stretch_current(HDC dc, const Placement& p) {
    StretchDIBits(dc, p.dest.x, p.dest.y, p.dest.width, p.dest.height, p.source.x, p.source.y, p.source.width,
                  p.source.height, currentImagePixels, (const BITMAPINFO*)&currentImageInfo, DIB_RGB_COLORS, SRCCOPY);
}

static void copy_current(HDC dc, const Placement& p) {
    SetDIBitsToDevice(dc, p.dest.x, p.dest.y, (DWORD)p.dest.width, (DWORD)p.dest.height, p.source.x, p.source.y, 0,
                      (UINT)image_height(), currentImagePixels, (const BITMAPINFO*)&currentImageInfo, DIB_RGB_COLORS);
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
        uint64_t stride = ((uint64_t)sw * 3 + 3) & ~(uint64_t)3;
        if (stride * (uint64_t)sh > 0xFFFFFFFFu) return false;
        uint8_t* larger = resample_24bit(currentImagePixels, w, h, sw, sh);
        if (!larger) return false;
        pixels_free(currentImagePixels);
        currentImagePixels = larger;
        w = sw;
        h = sh;
    } while (w < tw || h < th);
    return true;
}

bool draw_small_image(HDC dc, const RECT& r) {
    int W = at_least_one(r.right - r.left), H = at_least_one(r.bottom - r.top);
    if (!enlargeSmall) {
        fill_background(dc, r);
        copy_current(dc, centred_placement(r.left, r.top, W, H, image_width(), image_height()));
        return true;
    }
    int tw, th;
    enlargement_target(W, H, image_width(), image_height(), enlargeKeepAspect, enlargeFit, &tw, &th);
    if (!enlarge_current(tw, th)) return false;
    currentImageInfo.bmiHeader.biWidth = tw;
    currentImageInfo.bmiHeader.biHeight = th;
    Placement p = compute_placement(r.left, r.top, W, H, tw, th, enlargeKeepAspect, enlargeFit);
    if (p.fillBackground) fill_background(dc, r);
    stretch_current(dc, p);
    return true;
}

void draw_large_image(HDC dc, const RECT& r) {
    int W = at_least_one(r.right - r.left), H = at_least_one(r.bottom - r.top);
    if (shrinkLarge) {
        // One stretch: the HALFTONE mode averages what it reduces.
        Placement p =
            compute_placement(r.left, r.top, W, H, image_width(), image_height(), shrinkKeepAspect, shrinkFit);
        if (p.fillBackground) fill_background(dc, r);
        stretch_current(dc, p);
    } else {
        Placement p = centred_placement(r.left, r.top, W, H, image_width(), image_height());
        if (p.fillBackground) fill_background(dc, r);
        copy_current(dc, p);
    }
}

void tile_image(HDC dc) {
    int w = image_width(), h = image_height();
    int columns = tile_count(desktop_width, w), rows = tile_count(desktop_height, h);
    Placement p = {{0, 0, w, h}, {0, 0, w, h}, false};
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            p.dest.x = column * w;
            p.dest.y = row * h;
            copy_current(dc, p);
        }
}

static RECT monitor_rect_in_bitmap(int i) {
    RECT r = useWorkArea ? workAreaRects[i] : monitorRects[i];
    OffsetRect(&r, -desktop_origin_x, -desktop_origin_y);
    return r;
}

// Draws every monitor's image, loading the next monitor's image in turn.
// Returns the monitors drawn; *complete is false when one failed (the rest
// stay black and the calendar is left out).
static int draw_monitor_images(HDC dc, bool sameImage, bool* complete) {
    int count = monitor_count < MAX_MONITORS ? monitor_count : MAX_MONITORS;
    *complete = false;
    for (int i = 0; i < count; ++i) {
        RECT r = monitor_rect_in_bitmap(i);
        if (image_width() >= r.right - r.left || image_height() >= r.bottom - r.top)
            draw_large_image(dc, r);
        else if (!draw_small_image(dc, r))
            return i;
        if (i + 1 == count) break;
        if (!sameImage) {
            // With the same image the current one, maybe enlarged already, serves again.
            free_current_pixels();
            if (!load_image(&monitorImagePaths[i + 1]) || !ensure_current_image_24bit()) return i + 1;
        }
    }
    *complete = true;
    return count;
}

int compose_wallpaper(bool sameImage, uint8_t** bitsOut) {
    uint8_t* bits = nullptr;
    if (!ensure_current_image_24bit() || !(composedBitmap = create_desktop_bitmap(&bits))) {
        free_current_pixels();
        show_error_message(30003);
        return 0;
    }
    if (bitsOut) *bitsOut = bits;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ oldBitmap = SelectObject(dc, composedBitmap);
    SetStretchBltMode(dc, HALFTONE);
    SetBrushOrgEx(dc, 0, 0, nullptr);

    int count = 0;
    bool complete = true;
    if (tile)
        tile_image(dc);
    else
        count = draw_monitor_images(dc, sameImage, &complete);
    if (complete) {
        GdiFlush();  // the dimming reads and writes the pixels directly
        if (calendarEnabled) {
            POINT corner = compute_calendar_rect();
            dim_calendar_background(bits, corner.x, corner.y);
            draw_calendar(dc, corner.x, corner.y);
        }
        count = (tile || sameImage) ? 1 : monitor_count;
    }

    free_current_pixels();
    SelectObject(dc, oldBitmap);
    DeleteDC(dc);
    if (count) return count;
    // Nothing was drawn: no caller keeps a bitmap from a failed composition.
    DeleteObject(composedBitmap);
    composedBitmap = nullptr;
    if (bitsOut) *bitsOut = nullptr;
    show_error_message(30003);
    return 0;
}

bool rotate_to_desktop_origin(uint8_t** bits) {
    if (desktop_origin_x >= 0 && desktop_origin_y >= 0) return true;
    uint64_t stride = ((uint64_t)desktop_width * 3 + 3) & ~(uint64_t)3;
    uint8_t* rotated = nullptr;
    HBITMAP bitmap = stride <= 0xFFFFFFFFu ? create_desktop_bitmap(&rotated) : nullptr;
    if (!bitmap) {
        show_error_message(30003);
        return false;
    }
    GdiFlush();
    rotate_pixels(*bits, rotated, desktop_width, desktop_height, -desktop_origin_x, -desktop_origin_y);
    DeleteObject(composedBitmap);
    composedBitmap = bitmap;
    *bits = rotated;
    return true;
}
