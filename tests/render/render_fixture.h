// Shared set-up of the rendering tests: every setting they change is put back
// after each test, monitor layouts are fed straight into the monitor table,
// and images are made in code.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>
#include <stdint.h>
#include <functional>
#include "base/app_state.h"
#include "base/heap.h"
#include "base/monitors.h"
#include "base/settings.h"
#include "image/image_loader.h"
#include "render/calendar.h"
#include "render/compose.h"
#include "render/dates.h"
#include "support/dialog_watch.h"
#include "support/monitor_layout.h"
#include "support/temp_folder.h"

// The calendar settings in force as the renderer takes them, for one drawing.
struct CalendarInForce {
    CalendarSettings s = {};
    // The settings are read when the object is built, so a test must set its globals first. A
    // temporary, as in CalendarInForce().s, lasts until the end of the full expression and so
    // covers one drawing call, but s must not be kept beyond it.
    CalendarInForce() { read_calendar_settings(&s); }
    ~CalendarInForce() { free_calendar_settings(&s); }
};

// Field names must equal those of the globals, because the save and restore macros use one name
// for both sides.
struct RenderSettings {
    bool calendarEnabled, enlargeSmall, shrinkLarge, enlargeKeepAspect, enlargeFit, shrinkKeepAspect, shrinkFit, tile,
        useWorkArea, calTodayFrameInvert, calFontItalic, calShowYear, calYearAfterMonth, calMonthNames,
        calShortMonthNames, calStartPreviousMonth, calMondayFirst, builtinHolidays, holidayFile, calShadow,
        calTodayFrame;
    COLORREF backgroundColour, calTitleColour, calWeekdayColour, calSaturdayColour, calSundayColour, calHolidayColour,
        calShadowColour, calTodayColour;
    int calFontSize, calFontWeight, calMonths, calPosition, calX, calY, calOffsetX, calOffsetY, calColumnGap, calRowGap,
        calDimming;
    SYSTEMTIME today;
};

// The one list behind both saving and restoring. A new setting needs a field above and an entry
// here; with the field alone, a test's change would leak into the next test.
#define RENDER_SETTINGS(X)                                                                                             \
    X(calendarEnabled)                                                                                                 \
    X(enlargeSmall) X(shrinkLarge) X(enlargeKeepAspect) X(enlargeFit) X(shrinkKeepAspect) X(shrinkFit) X(tile)         \
        X(useWorkArea) X(calTodayFrameInvert) X(calFontItalic) X(calShowYear) X(calYearAfterMonth) X(calMonthNames)    \
            X(calShortMonthNames) X(calStartPreviousMonth) X(calMondayFirst) X(builtinHolidays) X(holidayFile)         \
                X(calShadow) X(calTodayFrame) X(backgroundColour) X(calTitleColour) X(calWeekdayColour)                \
                    X(calSaturdayColour) X(calSundayColour) X(calHolidayColour) X(calShadowColour) X(calTodayColour)   \
                        X(calFontSize) X(calFontWeight) X(calMonths) X(calPosition) X(calX) X(calY) X(calOffsetX)      \
                            X(calOffsetY) X(calColumnGap) X(calRowGap) X(calDimming) X(today)

class RenderTest : public ::testing::Test {
protected:
    // Derived fixtures call this before changing settings, otherwise their own values would be
    // saved and put back.
    void SetUp() override {
#define SAVE(name) saved.name = ::name;
        RENDER_SETTINGS(SAVE)
#undef SAVE
        clear_day_types();
        // Follows the save because today is itself in the list; the fixed date keeps drawings
        // independent of the clock.
        set_today(2015, 3, 14);
    }
    void TearDown() override {
#define RESTORE(name) ::name = saved.name;
        RENDER_SETTINGS(RESTORE)
#undef RESTORE
        release_current_image();
        release_composed_bitmap();
        // The paths are emptied, not put back: they are not among the saved settings.
        for (WideString& path : monitorImagePaths) free_wide_string(&path);
        clear_day_types();
    }

    RenderSettings saved;
};

// A 24-bit image as the current image; colour(x, y) in top-down coordinates
// gives 0x00BBGGRR.
inline void set_current_image(int w, int h, const std::function<COLORREF(int, int)>& colour) {
    release_current_image();
    // Zeroing also leaves biCompression at 0, which is BI_RGB, plain uncompressed pixels.
    currentImageInfo = BitmapInfo256{};
    BITMAPINFOHEADER& header = currentImageInfo.bmiHeader;
    header.biSize = sizeof header;
    header.biWidth = w;
    // A positive height means that rows are stored bottom-up, which the row flip below relies on.
    header.biHeight = h;
    header.biPlanes = 1;
    header.biBitCount = 24;
    // The picture's size is kept apart from the header's, since a scaled decode has fewer pixels
    // than its picture; here the two agree.
    currentPictureWidth = w;
    currentPictureHeight = h;
    size_t stride = dib_stride((uint32_t)w, 24);
    currentImagePixels = (uint8_t*)pixels_alloc(stride * h + 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            COLORREF c = colour(x, y);
            // With w = 3 and h = 2 the stride is 12, 9 bytes padded to a multiple of 4, so pixel
            // (1, 0) lands at 1 * 12 + 3 = 15.
            uint8_t* px = currentImagePixels + (size_t)(h - 1 - y) * stride + (size_t)x * 3;
            // DIB pixels are stored blue, green, red.
            px[0] = GetBValue(c);
            px[1] = GetGValue(c);
            px[2] = GetRValue(c);
        }
}

inline void set_solid_image(int w, int h, COLORREF c) {
    set_current_image(w, h, [c](int, int) { return c; });
}

// Pixel (x, y), top-down, of a bottom-up 24-bit bitmap, as 0x00BBGGRR.
inline COLORREF pixel_at(const uint8_t* bits, int width, int height, int x, int y) {
    // Uses the same offset as set_current_image. There is no bounds check, so x and y must lie
    // inside the bitmap.
    size_t stride = dib_stride((uint32_t)width, 24);
    const uint8_t* px = bits + (size_t)(height - 1 - y) * stride + (size_t)x * 3;
    return RGB(px[2], px[1], px[0]);
}

inline COLORREF desktop_pixel(const uint8_t* bits, int x, int y) {
    // Takes the size from the desktop globals, so bits must come from a composition made for the
    // current monitor layout.
    return pixel_at(bits, desktop_width, desktop_height, x, y);
}
