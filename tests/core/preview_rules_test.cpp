/*
 * Checks two rules of the preview against tables of worked results: where a picture is placed in a
 * panel, and how far the mouse may move before the full preview closes. The rows are independent
 * and each goes through SCOPED_TRACE, so a failure shows the row it came from.
 */
#include <gtest/gtest.h>
#include "ui/common/preview_rules.h"

TEST(PreviewRules, FitInThePanel) {
    struct Case {
        const char* name;
        int32_t width, height, panelWidth, panelHeight;
        PreviewPlace place;
    } cases[] = {
        // sx = 1638, sy = 2184: the width decides, (1638 x 3000) >> 14 = 299 rows.
        {"landscape photo", 4000, 3000, 400, 400, {0, 50, 400, 299}},
        {"smaller: 1:1, centred", 200, 100, 400, 400, {100, 150, 200, 100}},
        {"exactly the panel", 400, 400, 400, 400, {0, 0, 400, 400}},
        {"portrait photo: the height decides", 3000, 4000, 400, 400, {50, 0, 299, 400}},
        {"taller only", 100, 800, 400, 400, {175, 0, 50, 400}},
        {"wider only", 1000, 10, 400, 400, {0, 198, 400, 3}},
        // (sx x 1) >> 14 is 0: at least one row stays.
        {"a line", 100000, 1, 140, 105, {0, 52, 140, 1}},
        {"a column", 1, 100000, 140, 105, {69, 0, 1, 105}},
        {"odd margins", 100, 51, 140, 105, {20, 27, 100, 51}},
        {"the options panel's preview", 6000, 4000, 140, 105, {0, 6, 140, 93}},
        {"equal ratios take the height's scale", 800, 600, 400, 300, {0, 0, 400, 300}},
        // Both scales round down to 0: one column, no overflow.
        {"the largest picture", 0x7FFFFFFF, 0x7FFFFFFF, 140, 105, {69, 0, 1, 105}},
        {"no image", 0, 100, 400, 400, {0, 0, 0, 0}},
        {"no panel", 100, 100, 0, 400, {0, 0, 0, 0}},
    };
    // Every field is checked with EXPECT, so one wrong row still lets the later rows run.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PreviewPlace p = fit_preview(c.width, c.height, c.panelWidth, c.panelHeight);
        EXPECT_EQ(p.x, c.place.x);
        EXPECT_EQ(p.y, c.place.y);
        EXPECT_EQ(p.width, c.place.width);
        EXPECT_EQ(p.height, c.place.height);
    }
}

// The rows fit a limit on the sum of both distances: 60 + 40 = 100 stays open, while 60 + 41 = 101
// closes, whatever the signs.
TEST(PreviewRules, MouseMovementThatClosesTheFullPreview) {
    struct Case {
        int32_t x, y;
        bool closes;
    } cases[] = {
        {60, 40, false}, {60, 41, true}, {-60, -40, false}, {-60, -41, true}, {100, 0, false},
        {0, -101, true}, {0, 0, false},  {-50, 51, true},   {51, -50, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(moved_out_of_preview(500, 400, 500 + c.x, 400 + c.y), c.closes);
    }
    // Far from the origin only the difference may count: 70 + 30 = 100, still not past the limit.
    EXPECT_FALSE(moved_out_of_preview(-2000000000, 0, -2000000000 + 70, 30));
}
