/*
 * Checks the arithmetic that puts a wallpaper image on a monitor and the pixel copies that follow
 * from it. Tables of monitor and image sizes go through the placement functions, and the areas
 * that come back are compared field by field. The enlargement test feeds each step's result into
 * the next until the target is met. The two copy tests work on 24-bit bottom-up buffers and
 * compute every expected pixel from a plain per-pixel definition, so they don't repeat the
 * shortcuts a fast copy may take.
 */
#include <gtest/gtest.h>
#include <string.h>
#include <vector>
#include "render/placement.h"

namespace {

// Compares the four fields one at a time so that a failure names the wrong one; the label tells
// which table row it came from.
void expect_area(const Area& a, int x, int y, int w, int h, const char* what) {
    EXPECT_EQ(a.x, x) << what;
    EXPECT_EQ(a.y, y) << what;
    EXPECT_EQ(a.width, w) << what;
    EXPECT_EQ(a.height, h) << what;
}

}  // namespace

// The two flags choose the mode: without keepAspect the whole image is stretched over the monitor,
// with fit it is shrunk or grown until all of it shows, and without fit it covers the monitor and
// the overhang is cut from the source. Fitted example: 3840 x 1000 on a width of 1920 becomes 500
// high, so the bars are (1080 - 500) / 2 = 290. Filled example: 3000 x 2000 on a square needs only
// 2000 columns, so (3000 - 2000) / 2 = 500 are skipped on the left.
TEST(Placement, ScalingModes) {
    struct Case {
        // W and H are the monitor's size, w and h the image's; left and top move dest only, never
        // source.
        const char* name;
        int left, top, W, H, w, h;
        bool keepAspect, fit;
        Area dest, source;
        bool fill;
    } cases[] = {
        {"stretched", 10, 20, 1920, 1080, 400, 300, false, false, {10, 20, 1920, 1080}, {0, 0, 400, 300}, false},
        {"fitted, bars left and right",
         0,
         0,
         1920,
         1080,
         1080,
         1080,
         true,
         true,
         {420, 0, 1080, 1080},
         {0, 0, 1080, 1080},
         true},
        {"fitted, bars above and below",
         100,
         0,
         1920,
         1080,
         3840,
         1000,
         true,
         true,
         {100, 290, 1920, 500},
         {0, 0, 3840, 1000},
         true},
        {"fitted exactly", 0, 0, 1920, 1080, 3840, 2160, true, true, {0, 0, 1920, 1080}, {0, 0, 3840, 2160}, false},
        {"filled, top and bottom cut",
         0,
         0,
         1920,
         1080,
         1920,
         1920,
         true,
         false,
         {0, 0, 1920, 1080},
         {0, 420, 1920, 1080},
         false},
        {"filled, sides cut",
         5,
         7,
         1000,
         1000,
         3000,
         2000,
         true,
         false,
         {5, 7, 1000, 1000},
         {500, 0, 2000, 2000},
         false},
        {"odd overhang rounds down", 0, 0, 10, 10, 13, 10, true, false, {0, 0, 10, 10}, {1, 0, 10, 10}, false},
    };
    for (const Case& c : cases) {
        Placement p = compute_placement(c.left, c.top, c.W, c.H, c.w, c.h, c.keepAspect, c.fit);
        expect_area(p.dest, c.dest.x, c.dest.y, c.dest.width, c.dest.height, c.name);
        expect_area(p.source, c.source.x, c.source.y, c.source.width, c.source.height, c.name);
        // Background is needed only where dest leaves part of the monitor uncovered, so an exact
        // fit expects false although fit is set.
        EXPECT_EQ(p.fillBackground, c.fill) << c.name;
    }
}

TEST(Placement, CentredAtOwnSize) {
    // As wide as the monitor, lower: centred vertically with bars.
    Placement p = centred_placement(0, 0, 1920, 1080, 1920, 600);
    expect_area(p.dest, 0, 240, 1920, 600, "wide");
    expect_area(p.source, 0, 0, 1920, 600, "wide");
    EXPECT_TRUE(p.fillBackground);
    // Larger both ways: cropped equally, no background.
    p = centred_placement(-1280, 0, 1280, 1024, 2001, 1100);
    // The monitor's left edge is negative here, and dest must carry it over unchanged.
    expect_area(p.dest, -1280, 0, 1280, 1024, "large");
    // Half of the overhang is skipped on each axis, rounded down: (2001 - 1280) / 2 = 360 and
    // (1100 - 1024) / 2 = 38.
    expect_area(p.source, 360, 38, 1280, 1024, "large");
    EXPECT_FALSE(p.fillBackground);
    // Smaller both ways.
    p = centred_placement(100, 50, 1920, 1080, 101, 99);
    // Odd gaps round down as well: (1920 - 101) / 2 = 909 and (1080 - 99) / 2 = 490, added to the
    // monitor's origin.
    expect_area(p.dest, 100 + 909, 50 + 490, 101, 99, "small");
    EXPECT_TRUE(p.fillBackground);
}

// Each step doubles both sides and stops each one at its own target. In the stretched case the
// height reaches 1080 on the fourth step and stays there while the width goes on from 1600 to
// 1920.
TEST(Placement, EnlargementTargetsAndSteps) {
    struct Case {
        bool keepAspect, fit;
        // tw and th are the expected final size; widths and heights list the size after each step.
        int W, H, w, h, tw, th;
        std::vector<int> widths, heights;
    } cases[] = {
        {true, true, 1920, 1080, 100, 100, 1080, 1080, {200, 400, 800, 1080}, {200, 400, 800, 1080}},
        {true, false, 1920, 1080, 100, 100, 1920, 1920, {200, 400, 800, 1600, 1920}, {200, 400, 800, 1600, 1920}},
        {false, false, 1920, 1080, 100, 100, 1920, 1080, {200, 400, 800, 1600, 1920}, {200, 400, 800, 1080, 1080}},
        {true, true, 1000, 1000, 300, 100, 1000, 333, {600, 1000}, {200, 333}},  // truncated, no rounding
        {true, false, 1000, 1000, 300, 100, 3000, 1000, {600, 1200, 2400, 3000}, {200, 400, 800, 1000}},
        {true, true, 1000, 2, 999, 1, 1000, 1, {1000}, {1}},  // one axis already at its target
    };
    for (const Case& c : cases) {
        int tw, th;
        enlargement_target(c.W, c.H, c.w, c.h, c.keepAspect, c.fit, &tw, &th);
        EXPECT_EQ(tw, c.tw) << c.w << "x" << c.h;
        EXPECT_EQ(th, c.th) << c.w << "x" << c.h;
        std::vector<int> widths, heights;
        int w = c.w, h = c.h;
        do {
            // The current size is passed by value and written back through the pointers, so each
            // step starts from the last result. The loop ends only when both sides have reached
            // their targets; a step that made no progress would keep it running.
            enlargement_step(w, h, tw, th, &w, &h);
            widths.push_back(w);
            heights.push_back(h);
        } while (!(w >= tw && h >= th));
        EXPECT_EQ(widths, c.widths) << c.w << "x" << c.h;
        EXPECT_EQ(heights, c.heights) << c.w << "x" << c.h;
    }
}

TEST(Placement, TileCounts) {
    // A tile that is only partly visible still counts: 1024 / 300 leaves a remainder, so 3 becomes
    // 4, whereas 900 / 300 is exact and stays 3.
    EXPECT_EQ(tile_count(1024, 300), 4);
    EXPECT_EQ(tile_count(768, 200), 4);
    EXPECT_EQ(tile_count(900, 300), 3);
    EXPECT_EQ(tile_count(1, 300), 1);
}

TEST(Placement, RotationMovesTheDesktopOriginToTheCorner) {
    // 5 x 3 pixels, each holding its own top-down (x, y) in blue and green.
    const int w = 5, h = 3, stride = 16;
    // Five pixels take 15 bytes and the stride is 16, so each source row ends in one 0xEE byte. A
    // copy that shifted padding into the picture would show up as a wrong coordinate.
    std::vector<uint8_t> src(stride * h, 0xEE), dst(stride * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows are stored bottom-up, so top-down row y lies at h - 1 - y.
            uint8_t* px = &src[(h - 1 - y) * stride + x * 3];
            px[0] = (uint8_t)x;
            px[1] = (uint8_t)y;
            px[2] = 0x80;
        }
    struct Case {
        int ox, oy;
    } cases[] = {{2, 0}, {0, 1}, {3, 2}, {0, 0}, {-1, 4}};
    for (const Case& c : cases) {
        rotate_pixels(src.data(), dst.data(), w, h, c.ox, c.oy);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t* px = &dst[(h - 1 - y) * stride + x * 3];
                // The remainder of a negative number is negative in C++, hence the second + w and
                // % w: with ox = -1 and x = 0, -1 % 5 is -1, and adding 5 gives column 4.
                EXPECT_EQ(px[0], ((x + c.ox) % w + w) % w) << c.ox << "," << c.oy << " at " << x << "," << y;
                EXPECT_EQ(px[1], ((y + c.oy) % h + h) % h) << c.ox << "," << c.oy << " at " << x << "," << y;
                EXPECT_EQ(px[2], 0x80);
            }
    }
}

// The 1:1 copy against its definition, pixel by pixel: areas that reach past
// the image or the bitmap on every side are clipped (the sanitizers of the
// native build see any byte outside the buffers), bytes outside stay.
TEST(Placement, OneToOneCopyIsClippedToImageAndBitmap) {
    const int iw = 7, ih = 5, bw = 6, bh = 4;
    // Rows are padded to a multiple of four bytes: 21 becomes 24 and 18 becomes 20.
    const size_t istride = 24, bstride = 20;
    std::vector<uint8_t> image(istride * ih);
    // The 120 bytes get the distinct values 1 to 120, none of them the 0xEE fill, so any misplaced
    // byte is noticed.
    for (size_t i = 0; i < image.size(); ++i) image[i] = (uint8_t)(i + 1);
    struct Case {
        Area source;
        int x, y;
    } cases[] = {{{0, 0, 7, 5}, 0, 0},   {{2, 1, 3, 2}, 1, 1}, {{0, 0, 7, 5}, -2, -3}, {{0, 0, 7, 5}, 3, 2},
                 {{-2, -1, 4, 4}, 0, 0}, {{5, 3, 6, 6}, 0, 0}, {{0, 0, 3, 3}, 6, 0},   {{0, 0, 3, 3}, 0, -3},
                 {{1, 1, 0, 2}, 0, 0},   {{0, 0, 7, 5}, -9, 0}};
    for (const Case& c : cases) {
        std::vector<uint8_t> bitmap(bstride * bh, 0xEE), expected = bitmap;
        for (int j = 0; j < c.source.height; ++j)
            for (int i = 0; i < c.source.width; ++i) {
                // The source area is measured from the image's bottom edge while the target
                // position is measured from the top, so row j = 0 takes the area's highest row.
                // For {2, 1, 3, 2} that is row 1 + 2 - 1 = 2 from the bottom.
                int sx = c.source.x + i, sy = c.source.y + c.source.height - 1 - j;  // sy from the bottom
                int dx = c.x + i, dy = c.y + j;                                      // dy from the top
                // Clipping drops single pixels and doesn't move the rest: with x = -2 the first
                // two columns vanish and column 2 lands at 0.
                if (sx < 0 || sx >= iw || sy < 0 || sy >= ih || dx < 0 || dx >= bw || dy < 0 || dy >= bh) continue;
                memcpy(&expected[(bh - 1 - dy) * bstride + dx * 3], &image[sy * istride + sx * 3], 3);
            }
        copy_area_24bit(image.data(), iw, ih, c.source, bitmap.data(), bw, bh, c.x, c.y);
        // The whole buffers are compared, so row padding must keep its 0xEE too.
        EXPECT_EQ(bitmap, expected) << c.source.x << "," << c.source.y << " " << c.source.width << "x"
                                    << c.source.height << " to " << c.x << "," << c.y;
    }
}
