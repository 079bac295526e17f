/*
 * Checks the dialog layout arithmetic: a design made for a 12-pixel font is scaled to other font
 * sizes, and boxes grow where a text needs more room. One test pins the two rounding functions, a
 * second compares a small panel with boxes worked out by hand, and a third lays out a denser panel
 * with many generated needs and checks relations between the boxes instead of exact coordinates.
 * Both layout tests pass their items to lay_out as an array and read each result at the index of
 * its item.
 */
#include <gtest/gtest.h>
#include "ui/common/layout_rules.h"

namespace {

// Two boxes are the same only when all four edges agree, so a box that was moved without changing
// its size still counts as different.
bool same(const Box& a, const Box& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string text_of_box(const Box& b) {
    return "(" + std::to_string(b.left) + ", " + std::to_string(b.top) + ", " + std::to_string(b.right) + ", " +
           std::to_string(b.bottom) + ")";
}

}  // namespace

TEST(LayoutRules, ScalesAndFontPixels) {
    struct Case {
        // The scaled value is value x fontPixels / 12, rounded to the nearest integer. For 645 at
        // 18 that is 967.5, which gives 968, and 7 at 15 is 8.75, which gives 9. Zero and negative
        // values scale as well: -10 at 18 is -15.
        int32_t value, fontPixels, scaled;
    } cases[] = {
        {645, 12, 645}, {645, 18, 968}, {645, 14, 753}, {645, 24, 1290}, {1, 18, 2},
        {0, 18, 0},     {-10, 18, -15}, {7, 15, 9},     {158, 16, 211},
    };
    for (const Case& c : cases) EXPECT_EQ(scale_design(c.value, c.fontPixels), c.scaled) << c.value << " at " << c.fontPixels;
    // The first argument is a negative font height as designed at 96 dpi, the second the actual
    // dpi: 12 x 120 / 96 = 15.
    EXPECT_EQ(font_pixels_at(-12, 96), 12);
    EXPECT_EQ(font_pixels_at(-12, 120), 15);
    EXPECT_EQ(font_pixels_at(-12, 144), 18);
    EXPECT_EQ(font_pixels_at(-14, 144), 21);
    EXPECT_EQ(font_pixels_at(-16, 192), 32);
    EXPECT_EQ(font_pixels_at(-14, 120), 18);  // 17.5 rounds up
}

// A small panel: a group box holding a check box and a button beside it, a
// second group right of the first, a label under the first group, and the
// panel itself. Text needs in, boxes out.
TEST(LayoutRules, TextsWiderThanTheirBoxesPushTheirNeighbours) {
    // The gaps matter here: 10 between check box and button, 10 from the button's end to the
    // group's edge, 10 between the groups. The expected boxes below keep these gaps, multiplied by
    // the font scale, when something grows.
    const Box panel = {0, 0, 300, 100}, group = {10, 0, 150, 60}, check = {20, 20, 80, 40},
              button = {90, 18, 140, 42}, second = {160, 0, 290, 60}, label = {10, 70, 120, 90};
    struct Case {
        const char* name;
        int32_t fontPixels;
        // Needs are in pixels at the case's font size, not in design units. A need of 0, or one no
        // larger than the scaled box, leaves that box at its scaled size; 60 for the check box is
        // exactly its designed width.
        int32_t checkNeed, buttonNeed, labelNeed, labelHeightNeed;
        Box panel, group, check, button, second, label;
    } cases[] = {
        {"design: as designed", 12, 0, 0, 0, 0, panel, group, check, button, second, label},
        {"texts that fit change nothing", 12, 60, 50, 110, 20, panel, group, check, button, second, label},
        {"scaled by 1.5", 18, 0, 0, 0, 0, {0, 0, 450, 150}, {15, 0, 225, 90}, {30, 30, 120, 60}, {135, 27, 210, 63},
         {240, 0, 435, 90}, {15, 105, 180, 135}},
        {"a wide check box moves the button, its group, the next group and the panel's edge", 12, 75, 0, 0, 0,
         {0, 0, 315, 100}, {10, 0, 165, 60}, {20, 20, 95, 40}, {105, 18, 155, 42}, {175, 0, 305, 60},
         // the label spans the check box's end (80) and the button's start (90): it grows with them
         {10, 70, 135, 90}},
        {"a wide button widens its group only from its own end on", 12, 0, 58, 0, 0, {0, 0, 308, 100},
         {10, 0, 158, 60}, check, {90, 18, 148, 42}, {168, 0, 298, 60}, {10, 70, 120, 90}},
        {"both grow: the growth adds up", 12, 70, 60, 0, 0, {0, 0, 320, 100}, {10, 0, 170, 60}, {20, 20, 90, 40},
         {100, 18, 160, 42}, {180, 0, 310, 60}, {10, 70, 130, 90}},
        {"a tall label pushes the panel's bottom only", 12, 0, 0, 0, 30, {0, 0, 300, 110}, group, check, button,
         second, {10, 70, 120, 100}},
        {"growth at a scale is measured against the scaled box", 18, 100, 0, 0, 0, {0, 0, 460, 150},
         {15, 0, 235, 90}, {30, 30, 130, 60}, {145, 27, 220, 63}, {250, 0, 445, 90}, {15, 105, 190, 135}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The order must match that of the expected pointers below, since results are compared by
        // index.
        const LayoutItem items[] = {{panel, 0, 0},     {group, 0, 0},      {check, c.checkNeed, 0},
                                    {button, c.buttonNeed, 0}, {second, 0, 0}, {label, c.labelNeed, c.labelHeightNeed}};
        Box placed[6];
        lay_out(items, 6, c.fontPixels, placed);
        const Box* expected[] = {&c.panel, &c.group, &c.check, &c.button, &c.second, &c.label};
        for (int k = 0; k < 6; ++k)
            EXPECT_TRUE(same(placed[k], *expected[k])) << "item " << k << ": " << text_of_box(placed[k]) << " for "
                                                       << text_of_box(*expected[k]);
    }
}

// Whatever the needs, boxes apart in the design stay apart, contents stay
// inside their containers, and every need is met.
TEST(LayoutRules, NeverOverlapsNorCuts) {
    const Box boxes[] = {{0, 0, 640, 160}, {8, 0, 150, 107}, {8, 107, 150, 126}, {8, 126, 79, 150},
                         {79, 126, 150, 150}, {159, 0, 355, 150}, {169, 22, 249, 45}, {264, 21, 344, 46},
                         {169, 49, 234, 72}, {235, 47, 305, 70}, {305, 47, 345, 72}, {365, 0, 489, 114}};
    // A constant expression, because it also sizes the two arrays inside the loops.
    const int n = sizeof boxes / sizeof boxes[0];
    for (int32_t fontPixels : {12, 15, 18, 21, 32}) {
        for (int seed = 0; seed < 20; ++seed) {
            LayoutItem items[n];
            for (int k = 0; k < n; ++k) {
                int32_t room = scale_design(boxes[k].right - boxes[k].left, fontPixels);
                // The containers (0, 1 and 5) ask for nothing themselves, so their growth can only
                // come from other boxes. The rest ask for between 10 pixels less and 29 more than
                // their scaled width. For seed 0 and box 2 the offset is 26 - 10 = 16. All height
                // needs are 0, so only widths are put under pressure.
                items[k] = {boxes[k], k == 0 || k == 1 || k == 5 ? 0 : room + (seed * 7 + k * 13) % 40 - 10, 0};
            }
            Box placed[n];
            lay_out(items, n, fontPixels, placed);
            for (int a = 0; a < n; ++a) {
                EXPECT_GE(box_width(placed[a]), items[a].needWidth) << a;
                for (int b = 0; b < n; ++b) {
                    const Box &da = boxes[a], &db = boxes[b];
                    // Boxes that merely touch count as apart, as the two that share the edge at 79
                    // do, and they may still touch once placed.
                    bool apart = da.right <= db.left || db.right <= da.left || da.bottom <= db.top || db.bottom <= da.top;
                    const Box &pa = placed[a], &pb = placed[b];
                    bool placedApart = pa.right <= pb.left || pb.right <= pa.left || pa.bottom <= pb.top ||
                                       pb.bottom <= pa.top;
                    if (apart) {
                        EXPECT_TRUE(placedApart) << a << " and " << b << " at " << fontPixels;
                    }
                    // Shared edges count as inside. A box is also inside itself, which makes the
                    // pair a == b hold trivially.
                    bool inside = db.left >= da.left && db.right <= da.right && db.top >= da.top && db.bottom <= da.bottom;
                    if (inside) {
                        EXPECT_TRUE(pb.left >= pa.left && pb.right <= pa.right && pb.top >= pa.top &&
                                    pb.bottom <= pa.bottom)
                            << b << " in " << a;
                    }
                }
            }
        }
    }
}
