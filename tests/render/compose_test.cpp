#include "render/render_fixture.h"
#include <vector>
#include "image/bmp_writer.h"
#include "render/calendar.h"
#include "render/placement.h"
#include "render/resample.h"

namespace {

// Three different channel values show up a swap of red and blue, and a colour other than black
// tells bars on a monitor from desktop that no monitor covers.
const COLORREF BACKGROUND = RGB(0x20, 0x40, 0x80);
const COLORREF RED = RGB(255, 0, 0), GREEN = RGB(0, 255, 0), WHITE = RGB(255, 255, 255);

// Every pixel tells where it came from: blue and green hold the low bits of
// x and y, red the high bits of both.
COLORREF position_code(int x, int y) { return RGB((x >> 8) | ((y >> 8) << 4), y & 255, x & 255); }

// Writes an image made in code as a 24-bit BMP file.
void write_image_file(const wchar_t* path, int w, int h, COLORREF colour) {
    // The file is made by way of the global current image, which is replaced here and released at
    // the end. A test must therefore call this before it sets the image it wants to compose.
    set_solid_image(w, h, colour);
    BmpWriter writer;
    bmp_writer_setup(&writer, w, h, 24, 0, 0);
    ASSERT_TRUE(write_bmp_file(&writer, path, currentImageInfo.bmiColors, currentImagePixels));
    release_current_image();
}

// The tests share known settings, a folder for image files and the pointer to the composed pixels.
// Each test changes only the settings its case depends on.
class Composition : public RenderTest {
protected:
    // The base class runs first, so the values below hold whatever it sets. They mean: small
    // images stay as they are, large ones are reduced with their proportions kept until they fill
    // the monitor, and no calendar is drawn.
    void SetUp() override {
        RenderTest::SetUp();
        calendarEnabled = false;
        tile = useWorkArea = false;
        enlargeSmall = false;
        enlargeKeepAspect = shrinkKeepAspect = true;
        enlargeFit = shrinkFit = false;
        shrinkLarge = true;
        backgroundColour = BACKGROUND;
    }

    // Counts the pixels of [left, right) x [top, bottom) that differ from colour.
    int mismatches(int left, int top, int right, int bottom, COLORREF colour) const {
        // Coordinates count from the top left corner of the bitmap, which is not desktop point (0,
        // 0) when a monitor lies to the left or above. The right and bottom edges are excluded, so
        // neighbouring rectangles can share an edge value, and an empty rectangle gives 0.
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) n += desktop_pixel(bits, x, y) != colour;
        return n;
    }

    // Set by compose_wallpaper and changed by rotate_to_desktop_origin when that makes a new
    // bitmap. A pointer kept from before the rotation must not be read afterwards.
    uint8_t* bits = nullptr;
    TempFolder folder;
};

}  // namespace

// Fitting takes the smaller of 1920 / 100 and 1080 / 100, so the image becomes 1080 x 1080. The
// rest of the width, 840, is split into bars of 420, and the right one starts at 1500.
TEST_F(Composition, SmallImageEnlargedToFitWithBars) {
    set_monitors({{0, 0, 1920, 1080}});
    enlargeSmall = enlargeFit = true;
    set_solid_image(100, 100, RED);
    ASSERT_EQ(compose_wallpaper(false, &bits), 1);
    ASSERT_TRUE(composedBitmap);
    EXPECT_EQ(mismatches(0, 0, 420, 1080, BACKGROUND), 0);
    EXPECT_EQ(mismatches(420, 0, 1500, 1080, RED), 0);
    EXPECT_EQ(mismatches(1500, 0, 1920, 1080, BACKGROUND), 0);
    // The enlarged size stays in the record; the pixels are gone.
    EXPECT_EQ(currentImageInfo.bmiHeader.biWidth, 1080);
    EXPECT_EQ(currentImageInfo.bmiHeader.biHeight, 1080);
    EXPECT_EQ(currentImagePixels, nullptr);
}

TEST_F(Composition, SmallImageEnlargedToFillIsCroppedInTheMiddle) {
    set_monitors({{0, 0, 1920, 1080}});
    enlargeSmall = true;
    // The top quarter red: enlarged to 1920 x 1920 it ends at row 480, and
    // the source rectangle (0, 420, 1920, 1080) puts that at row 60.
    set_current_image(100, 100, [](int, int y) { return y < 25 ? RED : GREEN; });
    ASSERT_EQ(compose_wallpaper(false, &bits), 1);
    EXPECT_EQ(currentImageInfo.bmiHeader.biWidth, 1920);
    EXPECT_EQ(currentImageInfo.bmiHeader.biHeight, 1920);
    // Rows 40 to 79 are left out because scaling blends red into green around row 60. One source
    // row becomes about 19 rows, so 20 on either side is enough room.
    EXPECT_EQ(mismatches(0, 0, 1920, 40, RED), 0);
    EXPECT_EQ(mismatches(0, 80, 1920, 1080, GREEN), 0);
}

TEST_F(Composition, ImageAsWideAsTheMonitorTakesTheLargePath) {
    set_monitors({{0, 0, 1920, 1080}});
    enlargeSmall = true;  // not applied: the image is not smaller in both directions
    shrinkLarge = false;
    set_solid_image(1920, 600, RED);
    ASSERT_EQ(compose_wallpaper(false, &bits), 1);
    EXPECT_EQ(mismatches(0, 0, 1920, 240, BACKGROUND), 0);
    EXPECT_EQ(mismatches(0, 240, 1920, 840, RED), 0);
    EXPECT_EQ(mismatches(0, 840, 1920, 1080, BACKGROUND), 0);
    EXPECT_EQ(currentImageInfo.bmiHeader.biWidth, 1920);
}

// The middle is shown: (2000 - 1920) / 2 = 40 columns and (1200 - 1080) / 2 = 60 rows are cut at
// the left and top. The position code makes a shift by even one pixel count as wrong.
TEST_F(Composition, LargeImageWithoutShrinkingIsCroppedPixelForPixel) {
    set_monitors({{0, 0, 1920, 1080}});
    shrinkLarge = false;
    set_current_image(2000, 1200, position_code);
    ASSERT_EQ(compose_wallpaper(false, &bits), 1);
    int wrong = 0;
    for (int y = 0; y < 1080; ++y)
        for (int x = 0; x < 1920; ++x) wrong += desktop_pixel(bits, x, y) != position_code(x + 40, y + 60);
    EXPECT_EQ(wrong, 0);
}

TEST_F(Composition, SmallImageWithoutEnlargingIsCentred) {
    set_monitors({{0, 0, 1024, 768}});
    set_current_image(101, 99, position_code);
    ASSERT_EQ(compose_wallpaper(false, &bits), 1);
    int wrong = 0;
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) {
            // Both differences are odd, 923 and 669, and the shift rounds down. The spare pixel
            // goes to the right and the bottom: 461 columns on the left against 462, 334 rows
            // above against 335.
            int ix = x - 461, iy = y - 334;  // (1024 - 101) >> 1, (768 - 99) >> 1
            bool inside = ix >= 0 && ix < 101 && iy >= 0 && iy < 99;
            wrong += desktop_pixel(bits, x, y) != (inside ? position_code(ix, iy) : BACKGROUND);
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(Composition, TilingCoversTheDesktopFromItsCorner) {
    set_monitors({{0, 0, 1024, 768}});
    tile = true;
    set_current_image(300, 200, position_code);
    ASSERT_EQ(compose_wallpaper(false, &bits), 1);
    int wrong = 0;
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) wrong += desktop_pixel(bits, x, y) != position_code(x % 300, y % 200);
    EXPECT_EQ(wrong, 0);  // 4 x 4 tiles, the last column and row clipped
}

TEST_F(Composition, SameImageServesTheNextMonitorAsEnlarged) {
    // A 1920 x 1080 monitor and a 1280 x 1024 one to its right.
    set_monitors({{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}});
    enlargeSmall = enlargeFit = true;
    // The first monitor turns this into 1080 x 1080, and that is what the second one gets. As 1080
    // is not below its height of 1024, it takes the path for large images. Fitting the original
    // there would have left bars of (1280 - 1024) / 2 = 128 columns.
    set_solid_image(100, 100, RED);
    ASSERT_EQ(compose_wallpaper(true, &bits), 1);
    EXPECT_EQ(mismatches(0, 0, 420, 1080, BACKGROUND), 0);
    EXPECT_EQ(mismatches(420, 0, 1500, 1080, RED), 0);
    // The 1080 x 1080 image is higher than the second monitor: reduced to
    // fill it, no bars (the 100 x 100 original would have been fitted with bars).
    EXPECT_EQ(mismatches(1920, 0, 3200, 1024, RED), 0);
    // Below the lower monitor no monitor covers the desktop.
    EXPECT_EQ(mismatches(1920, 1024, 3200, 1080, RGB(0, 0, 0)), 0);
}

// The bitmap spans both monitors, 1440 x 600, while the second one covers only rows 100 to 579 of
// its part. The strips above and below it must stay black and not take the background colour. The
// first monitor has no path assigned here and shows the current image.
TEST_F(Composition, EachMonitorLoadsItsOwnImage) {
    set_monitors({{0, 0, 800, 600}, {800, 100, 1440, 580}});
    std::wstring second = folder.file(L"second.bmp");
    write_image_file(second.c_str(), 640, 480, GREEN);
    assign(&monitorImagePaths[1], second.c_str());
    set_solid_image(800, 600, RED);
    ASSERT_EQ(compose_wallpaper(false, &bits), 2);
    EXPECT_EQ(mismatches(0, 0, 800, 600, RED), 0);
    EXPECT_EQ(mismatches(800, 100, 1440, 580, GREEN), 0);
    EXPECT_EQ(mismatches(800, 0, 1440, 100, RGB(0, 0, 0)), 0);
    EXPECT_EQ(mismatches(800, 580, 1440, 600, RGB(0, 0, 0)), 0);
}

// The image is stretched to 800 x 560 without keeping its proportions, so it fills the work area
// exactly. The 40 rows below belong to the monitor but not to the work area, and stay black.
TEST_F(Composition, WorkAreaPlacementLeavesTheRestBlack) {
    set_monitors({{0, 0, 800, 600}}, {{0, 0, 800, 560}});
    useWorkArea = true;
    shrinkKeepAspect = false;
    set_solid_image(1600, 1200, RED);
    ASSERT_EQ(compose_wallpaper(false, &bits), 1);
    EXPECT_EQ(mismatches(0, 0, 800, 560, RED), 0);
    EXPECT_EQ(mismatches(0, 560, 800, 600, RGB(0, 0, 0)), 0);
}

TEST_F(Composition, FailingLaterMonitorLeavesTheRestBlackWithoutCalendar) {
    set_monitors({{0, 0, 640, 480}, {640, 0, 1280, 480}, {1280, 0, 1920, 480}});
    calendarEnabled = true;
    calDimming = 3;
    calPosition = 4;
    std::wstring missing = folder.file(L"missing.bmp"), third = folder.file(L"third.bmp");
    write_image_file(third.c_str(), 640, 480, GREEN);
    assign(&monitorImagePaths[1], missing.c_str());
    // The third image exists and could be loaded. That its monitor stays black as well shows that
    // composing stops at the first failure instead of skipping one monitor.
    assign(&monitorImagePaths[2], third.c_str());
    set_solid_image(640, 480, RED);
    DialogWatch watch;  // no message
    EXPECT_EQ(compose_wallpaper(false, &bits), 1);
    ASSERT_TRUE(composedBitmap);
    EXPECT_EQ(mismatches(0, 0, 640, 480, RED), 0);  // no calendar, no dimming
    EXPECT_EQ(mismatches(640, 0, 1920, 480, RGB(0, 0, 0)), 0);
    EXPECT_EQ(currentImagePixels, nullptr);
}

TEST_F(Composition, CalendarDimsItsBoxOnTheWallpaper) {
    set_monitors({{0, 0, 1920, 1080}}, {{0, 0, 1920, 1040}});
    calendarEnabled = true;
    calDimming = 3;
    calPosition = 3;
    calOffsetX = calOffsetY = 0;
    set_solid_image(1920, 1080, WHITE);
    ASSERT_EQ(compose_wallpaper(false, &bits), 1);
    // The box ends at the lower right corner of the work area, row 1040, not at the monitor's row
    // 1080. White dimmed to half gives 255 / 2 = 127, rounded down, and the areas left of, below
    // and above the box must stay pure white.
    int left = 1920 - calendarWidth, top = 1040 - calendarHeight;
    // The bottom line of the box holds no text: only the dimming shows there.
    EXPECT_EQ(mismatches(left, top + calendarHeight - 1, 1920, top + calendarHeight, RGB(127, 127, 127)), 0);
    EXPECT_EQ(mismatches(0, 0, left, 1080, WHITE), 0);
    EXPECT_EQ(mismatches(left, 1040, 1920, 1080, WHITE), 0);
    EXPECT_EQ(mismatches(left, 0, 1920, top, WHITE), 0);
    EXPECT_GT(mismatches(left, top, 1920, top + calendarHeight, RGB(127, 127, 127)), 100);  // the text
}

// The composition reports what failed and shows nothing: its callers decide.
TEST_F(Composition, ConversionFailureReturnsZeroWithoutAMessage) {
    set_monitors({{0, 0, 640, 480}});
    set_solid_image(8, 8, RED);
    currentImageInfo.bmiHeader.biBitCount = 8;
    release_current_image();  // nothing to widen
    DialogWatch watch;        // any box fails the test
    // Starts with a value the call must overwrite, so the check below cannot pass on a failure
    // code that was never written.
    ComposeFailure failure = COMPOSE_COMPLETE;
    EXPECT_EQ(compose_wallpaper(false, &bits, &failure), 0);
    EXPECT_EQ(failure, COMPOSE_NOT_24BIT);
    EXPECT_EQ(composedBitmap, nullptr);
}

// A desktop whose 24-bit bitmap would pass 2 GiB is not composed: the
// platform's drawing does not take such a bitmap.
TEST_F(Composition, DesktopPastTheBitmapLimitComposesNothing) {
    set_monitors({{0, 0, 27000, 27000}});
    set_solid_image(8, 8, RED);
    DialogWatch watch;  // any box fails the test
    ComposeFailure failure = COMPOSE_COMPLETE;
    EXPECT_EQ(compose_wallpaper(false, &bits, &failure), 0);
    EXPECT_EQ(failure, COMPOSE_NO_BITMAP);
    EXPECT_EQ(composedBitmap, nullptr);
    EXPECT_EQ(currentImagePixels, nullptr);
}

// An image whose first enlargement step would not fit in 32 bits: the work
// area (larger than its monitor here) asks for twice the image's size. The
// image's pages are never touched, so it costs no memory.
TEST_F(Composition, FirstMonitorThatCannotBeEnlargedComposesNothing) {
    set_monitors({{0, 0, 64, 48}}, {{0, 0, 40000, 36000}});
    useWorkArea = enlargeSmall = true;
    set_solid_image(1, 1, RED);
    release_current_image();
    currentImageInfo.bmiHeader.biWidth = 20000;
    currentImageInfo.bmiHeader.biHeight = 17900;
    // The image is 20000 x 3 = 60000 bytes a row, about 1.07 billion in all, which still fits in
    // 32 bits. Doubled to 40000 x 35800 it would need 120000 x 35800 = 4,296,000,000 bytes, just
    // over the limit of 4,294,967,296.
    currentImagePixels = (uint8_t*)pixels_alloc((size_t)60000 * 17900 + 4);
    ASSERT_NE(currentImagePixels, nullptr);
    DialogWatch watch;  // any box fails the test
    ComposeFailure failure = COMPOSE_COMPLETE;
    EXPECT_EQ(compose_wallpaper(false, &bits, &failure), 0);
    EXPECT_EQ(failure, COMPOSE_ENLARGEMENT_FAILED);
    EXPECT_EQ(composedBitmap, nullptr);
    EXPECT_EQ(bits, nullptr);
    EXPECT_EQ(currentImagePixels, nullptr);
}

namespace {

// The platform's drawing of every placement: the background fill where the
// placement leaves bars, then SetDIBitsToDevice for the unscaled modes and
// tiles and one HALFTONE StretchDIBits for the scaled ones. The composition
// copies 1:1 draws itself; its pixels must be these.
struct PlatformDrawing {
    HBITMAP bitmap;
    uint8_t* bits = nullptr;
    HDC dc;
    // The bitmap takes its size from the desktop globals, so set_monitors must have run before. A
    // positive height stores the bottom row first, the same layout as the composed bitmap, which
    // lets the test compare the two row by row in memory.
    PlatformDrawing() {
        BITMAPINFO info = {};
        info.bmiHeader = {sizeof info.bmiHeader, desktop_width, desktop_height, 1, 24, BI_RGB};
        void* pixels = nullptr;
        bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
        bits = (uint8_t*)pixels;
        dc = CreateCompatibleDC(nullptr);
        SelectObject(dc, bitmap);
        SetStretchBltMode(dc, HALFTONE);
        // HALFTONE needs the brush origin set after the mode is chosen, otherwise the brush
        // pattern may be misaligned.
        SetBrushOrgEx(dc, 0, 0, nullptr);
    }
    ~PlatformDrawing() {
        // The bitmap is still selected into the device context, and GDI does not delete a bitmap
        // in that state. The context has to go first.
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    void fill(const RECT& r) {
        HBRUSH brush = CreateSolidBrush(backgroundColour);
        FillRect(dc, &r, brush);
        DeleteObject(brush);
    }
    // For an image stored bottom row first, GDI counts the source y from the lower edge. The
    // placement's value is passed on unchanged, so it must be counted that way too. Nothing is
    // scaled, so the size comes from the destination alone.
    void copy(const Placement& p) {
        SetDIBitsToDevice(dc, p.dest.x, p.dest.y, p.dest.width, p.dest.height, p.source.x, p.source.y, 0,
                          currentImageInfo.bmiHeader.biHeight, currentImagePixels, (const BITMAPINFO*)&currentImageInfo,
                          DIB_RGB_COLORS);
    }
    void stretch(const Placement& p) {
        StretchDIBits(dc, p.dest.x, p.dest.y, p.dest.width, p.dest.height, p.source.x, p.source.y, p.source.width,
                      p.source.height, currentImagePixels, (const BITMAPINFO*)&currentImageInfo, DIB_RGB_COLORS,
                      SRCCOPY);
    }
    // The current image enlarged as the composition enlarges it, in steps of at most two.
    void enlarge(int tw, int th) {
        // The sizes are tracked in locals and the record is updated only after the last step. From
        // 101 columns to 640 takes at least three steps, since two doublings reach only 404. Each
        // old buffer is released after it has been read, and the new one then belongs to the
        // current image.
        int w = currentImageInfo.bmiHeader.biWidth, h = currentImageInfo.bmiHeader.biHeight;
        while (w < tw || h < th) {
            int sw, sh;
            enlargement_step(w, h, tw, th, &sw, &sh);
            uint8_t* larger = resample_24bit(currentImagePixels, w, h, sw, sh);
            ASSERT_NE(larger, nullptr);
            release_current_image();
            currentImagePixels = larger;
            w = sw, h = sh;
        }
        currentImageInfo.bmiHeader.biWidth = tw;
        currentImageInfo.bmiHeader.biHeight = th;
    }
    void draw_monitor(const RECT& r) {
        int W = r.right - r.left, H = r.bottom - r.top;
        int w = currentImageInfo.bmiHeader.biWidth, h = currentImageInfo.bmiHeader.biHeight;
        // Decided from the size before any enlarging. Afterwards the image reaches the monitor's
        // size in at least one direction and would wrongly count as large. Reaching it in one
        // direction is enough, so 703 x 401 on 640 x 480 is large although it leaves bars.
        bool large = w >= W || h >= H;
        Placement p;
        if (large && shrinkLarge) {
            p = compute_placement(r.left, r.top, W, H, w, h, shrinkKeepAspect, shrinkFit);
        } else if (large || !enlargeSmall) {
            p = centred_placement(r.left, r.top, W, H, w, h);
        } else {
            int tw, th;
            enlargement_target(W, H, w, h, enlargeKeepAspect, enlargeFit, &tw, &th);
            enlarge(tw, th);
            p = compute_placement(r.left, r.top, W, H, tw, th, enlargeKeepAspect, enlargeFit);
        }
        if (p.fillBackground) fill(r);
        // An image of exactly the monitor's size counts as scaled when shrinking is on, so the
        // reference for it comes from StretchDIBits and not from the plain copy.
        bool scaled = (large && shrinkLarge) || (!large && enlargeSmall);
        if (scaled)
            stretch(p);
        else
            copy(p);
    }
    void tile_all() {
        // Tiles start at the bitmap's corner, not at each monitor's, and GDI clips what reaches
        // past the edge. With 301 x 199 on 1024 x 768 the columns start at 0, 301, 602 and 903,
        // and the last shows 121 pixels.
        int w = currentImageInfo.bmiHeader.biWidth, h = currentImageInfo.bmiHeader.biHeight;
        for (int y = 0; y < desktop_height; y += h)
            for (int x = 0; x < desktop_width; x += w) copy({{x, y, w, h}, {0, 0, w, h}, false});
    }
};

// One set of settings for both drawings. keepAspect and fit are applied to enlarging and shrinking
// alike; the image size and the other flags decide which of the two is used.
struct ModeCase {
    const char* name;
    std::vector<RECT> monitors;  // work areas are the monitors
    int w, h;                    // the image, drawn on every monitor
    bool enlarge, shrink, keepAspect, fit, tile;
};

// Googletest finds this through the namespace of ModeCase, so it must stay in the same one.
// Failure messages then show the case's name and not the bytes of the struct.
void PrintTo(const ModeCase& c, std::ostream* out) { *out << c.name; }

// Composition already derives from the test base class, so only the parameter interface is added.
// TestWithParam would bring in that base a second time.
class OneToOneDraws : public Composition, public ::testing::WithParamInterface<ModeCase> {};

}  // namespace

TEST_P(OneToOneDraws, GiveThePlatformsPixels) {
    const ModeCase& c = GetParam();
    set_monitors(c.monitors);
    enlargeSmall = c.enlarge;
    shrinkLarge = c.shrink;
    enlargeKeepAspect = shrinkKeepAspect = c.keepAspect;
    enlargeFit = shrinkFit = c.fit;
    tile = c.tile;

    set_current_image(c.w, c.h, position_code);
    ASSERT_GT(compose_wallpaper(true, &bits), 0);

    PlatformDrawing platform;
    // The composition has released the pixels and may have changed the recorded size, so the
    // reference drawing needs the original image again.
    set_current_image(c.w, c.h, position_code);
    if (c.tile) {
        platform.tile_all();
    } else {
        for (int i = 0; i < monitor_count; ++i) {
            RECT r = monitorRects[i];
            // Monitor rectangles are desktop coordinates, the bitmap starts at the desktop's
            // origin. With the origin at -803 the left monitor moves to column 0 and the primary
            // one to 803.
            OffsetRect(&r, -desktop_origin_x, -desktop_origin_y);
            platform.draw_monitor(r);
        }
    }
    // GDI may hold drawing calls back in a batch. They must be finished before the pixels are read
    // directly from memory.
    GdiFlush();
    // Rows are padded to a multiple of four bytes: 1443 pixels take 4329 bytes but 4332 in memory.
    // Only the 4329 are compared, as the padding holds no pixels.
    size_t stride = dib_stride((uint32_t)desktop_width, 24);
    int differing = 0;
    for (int y = 0; y < desktop_height; ++y)
        differing += memcmp(bits + y * stride, platform.bits + y * stride, (size_t)desktop_width * 3) != 0;
    EXPECT_EQ(differing, 0) << "rows that differ";
}

// Odd differences between image and monitor make the source rows depend on
// where the DIB functions count them from (the image's bottom row).
INSTANTIATE_TEST_SUITE_P(
    Modes, OneToOneDraws,
    ::testing::Values(ModeCase{"centred", {{0, 0, 640, 480}}, 101, 99, false, true, true, false, false},
                      ModeCase{"cropped_both_ways", {{0, 0, 640, 480}}, 703, 523, false, false, true, false, false},
                      ModeCase{"cropped_with_bars", {{0, 0, 640, 480}}, 703, 401, false, false, true, false, false},
                      ModeCase{"same_size_stretch", {{0, 0, 640, 480}}, 640, 480, false, true, true, false, false},
                      ModeCase{"filled_rows_cut", {{0, 0, 640, 480}}, 640, 483, false, true, true, false, false},
                      ModeCase{"filled_columns_cut", {{0, 0, 640, 480}}, 643, 480, false, true, true, false, false},
                      ModeCase{"reduced_to_fit", {{0, 0, 640, 480}}, 1283, 721, false, true, true, true, false},
                      ModeCase{"reduced_stretched", {{0, 0, 640, 480}}, 1283, 721, false, true, false, false, false},
                      ModeCase{"enlarged_to_fill", {{0, 0, 640, 480}}, 101, 77, true, true, true, false, false},
                      ModeCase{"enlarged_to_fit", {{0, 0, 640, 480}}, 101, 77, true, true, true, true, false},
                      ModeCase{"enlarged_stretched", {{0, 0, 640, 480}}, 101, 77, true, true, false, false, false},
                      ModeCase{"tiled_and_clipped", {{0, 0, 1024, 768}}, 301, 199, false, true, true, false, true},
                      ModeCase{"two_monitors_left_of_the_primary",
                               {{0, 0, 640, 480}, {-803, 100, 0, 701}},
                               703,
                               523,
                               false,
                               false,
                               true,
                               false,
                               false}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

TEST_F(Composition, RotationMovesThePrimaryMonitorToTheCorner) {
    // Monitor 0 at 0..1920, a second one to its left at -1280..0.
    set_monitors({{0, 0, 1920, 1080}, {-1280, 0, 0, 1024}});
    std::wstring second = folder.file(L"second.bmp");
    write_image_file(second.c_str(), 1280, 1024, GREEN);
    assign(&monitorImagePaths[1], second.c_str());
    set_current_image(1920, 1080, position_code);
    ASSERT_EQ(compose_wallpaper(false, &bits), 2);
    ASSERT_EQ(desktop_pixel(bits, 1280, 0), position_code(0, 0));
    ASSERT_EQ(desktop_pixel(bits, 1279, 0), GREEN);

    size_t stride = dib_stride((uint32_t)desktop_width, 24);
    std::vector<uint8_t> before(bits, bits + stride * desktop_height);
    HBITMAP old = composedBitmap;
    uint8_t* oldBits = bits;
    ASSERT_TRUE(rotate_to_desktop_origin(&bits));
    EXPECT_NE(composedBitmap, old);
    EXPECT_NE(bits, oldBits);
    // The old bitmap is deleted, on a helper thread.
    for (int wait = 0; wait < 200 && GetObjectType(old) != 0; ++wait) Sleep(5);
    EXPECT_EQ(GetObjectType(old), 0u);
    int wrong = 0;
    for (int y = 0; y < 1080; ++y)
        for (int x = 0; x < 3200; ++x)
            wrong += desktop_pixel(bits, x, y) != pixel_at(before.data(), 3200, 1080, (x + 1280) % 3200, y);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(desktop_pixel(bits, 0, 0), position_code(0, 0));
    EXPECT_EQ(desktop_pixel(bits, 1919, 1079), position_code(1919, 1079));
    EXPECT_EQ(desktop_pixel(bits, 1920, 0), GREEN);
    EXPECT_EQ(desktop_pixel(bits, 3199, 1023), GREEN);
    EXPECT_EQ(desktop_pixel(bits, 3199, 1024), RGB(0, 0, 0));
}

TEST_F(Composition, RotationWithAMonitorAbove) {
    set_monitors({{0, 0, 800, 600}, {0, -480, 640, 0}});
    tile = true;
    // The image has exactly the size of the desktop, 800 x (480 + 600), so a single tile covers it
    // and each pixel's code is its place in the bitmap before the rotation.
    set_current_image(800, 1080, position_code);
    ASSERT_EQ(compose_wallpaper(false, &bits), 1);
    ASSERT_TRUE(rotate_to_desktop_origin(&bits));
    // Desktop point (0, 0) is row 480 of the tiled bitmap.
    EXPECT_EQ(desktop_pixel(bits, 0, 0), position_code(0, 480));
    EXPECT_EQ(desktop_pixel(bits, 799, 599), position_code(799, 1079));
    EXPECT_EQ(desktop_pixel(bits, 5, 600), position_code(5, 0));  // wrapped round
}

// With the origin at zero the call still reports success but makes no new bitmap, so the handle
// and the pixel pointer held by the caller stay valid.
TEST_F(Composition, OriginAtZeroLeavesTheBitmapAlone) {
    set_monitors({{0, 0, 640, 480}, {640, 0, 1280, 480}});
    set_solid_image(640, 480, RED);
    ASSERT_EQ(compose_wallpaper(true, &bits), 1);
    HBITMAP before = composedBitmap;
    uint8_t* beforeBits = bits;
    EXPECT_TRUE(rotate_to_desktop_origin(&bits));
    EXPECT_EQ(composedBitmap, before);
    EXPECT_EQ(bits, beforeBits);
}
