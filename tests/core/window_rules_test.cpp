#include <gtest/gtest.h>
#include "ui/common/window_rules.h"

namespace {

// A frame like a sizable window's: 8 pixels at the sides and bottom, a
// 31-pixel caption on top.
const Box FRAME = {-8, -31, 8, 8};

void expect_box(const Box& b, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    EXPECT_EQ(b.left, left);
    EXPECT_EQ(b.top, top);
    EXPECT_EQ(b.right, right);
    EXPECT_EQ(b.bottom, bottom);
}

}  // namespace

// The stored place and client size against the nearest monitor's work area.
TEST(WindowRules, MainWindowPlacement) {
    const Box primary = {0, 0, 1920, 1040};      // taskbar at the bottom
    const Box leftMonitor = {-1280, 0, 0, 984};  // a second monitor left of it
    struct Case {
        const char* name;
        int32_t left, top, width, height;
        const Box* workArea;
        Box placed;
    } cases[] = {
        {"inside: as stored", 200, 100, 645, 558, &primary, {200, 100, 861, 697}},
        {"no work area: as stored", 5000, -300, 645, 558, nullptr, {5000, -300, 5661, 297}},
        {"far right of a monitor that is gone", 5000, 100, 645, 558, &primary, {1259, 100, 1920, 697}},
        {"below the work area", 200, 900, 645, 558, &primary, {200, 443, 861, 1040}},
        {"above and left of it", -400, -50, 645, 558, &primary, {0, 0, 661, 597}},
        {"on the left monitor", -1000, 50, 645, 558, &leftMonitor, {-1000, 50, -339, 647}},
        {"wider and taller than the work area", 300, 200, 3000, 2000, &primary, {0, 0, 1920, 1040}},
        {"wider only: cut and moved in", 1500, 100, 2500, 558, &primary, {0, 100, 1920, 697}},
        {"half off the left monitor's left edge", -1500, 0, 645, 558, &leftMonitor, {-1280, 0, -619, 597}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Box placed = place_main_window(c.left, c.top, c.width, c.height, FRAME, c.workArea);
        expect_box(placed, c.placed.left, c.placed.top, c.placed.right, c.placed.bottom);
    }
}

TEST(WindowRules, ClientSizeIsTheWindowLessItsFrame) {
    int32_t w = 0, h = 0;
    client_size_of(Box{100, 50, 761, 647}, FRAME, &w, &h);
    EXPECT_EQ(w, 645);
    EXPECT_EQ(h, 558);
    // The round trip of a placement gives the stored size back.
    client_size_of(place_main_window(10, 10, 900, 700, FRAME, nullptr), FRAME, &w, &h);
    EXPECT_EQ(w, 900);
    EXPECT_EQ(h, 700);
}

TEST(WindowRules, FirstShowCommand) {
    struct Case {
        int32_t given;
        bool storedMaximized;
        int32_t shown;
    } cases[] = {
        {SHOW_NORMAL, false, SHOW_NORMAL},
        {SHOW_NORMAL, true, SHOW_MAXIMIZED},
        {SHOW_MAXIMIZED, false, SHOW_NORMAL},
        {SHOW_MAXIMIZED, true, SHOW_NORMAL},
        {SHOW_MIN_NO_ACTIVE, true, SHOW_NORMAL},
        {10 /* SW_SHOWDEFAULT */, true, SHOW_MAXIMIZED},
        {2 /* SW_SHOWMINIMIZED */, false, SHOW_NORMAL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(first_show_command(c.given, c.storedMaximized), c.shown) << c.given << " " << c.storedMaximized;
}

// The tabs take the controls' height up to the band above the list boxes,
// centred in it, whatever the UI font.
TEST(WindowRules, TabsFitTheirBand) {
    struct Case {
        int32_t controlHeight, top, height;
    } cases[] = {{20, 3, 20}, {22, 2, 22}, {25, 0, 25}, {26, 0, 26}, {28, 0, 26}, {40, 0, 26}};
    for (const Case& c : cases) {
        MainLayout layout = main_layout(800, 600, c.controlHeight, DESIGN_PARTS);
        EXPECT_EQ(layout.tabs.top, c.top) << c.controlHeight;
        EXPECT_EQ(box_height(layout.tabs), c.height) << c.controlHeight;
        EXPECT_LE(layout.tabs.bottom, layout.listBox.top) << c.controlHeight;
    }
}

TEST(WindowRules, LayoutFollowsTheClientSize) {
    struct Case {
        int32_t width, height;
    } cases[] = {{645, 558}, {1000, 558}, {645, 900}, {1913, 1017}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        MainLayout layout = main_layout(c.width, c.height, 22, DESIGN_PARTS);
        expect_box(layout.tabs, 8, 2, c.width - 116, 24);
        expect_box(layout.listBox, 8, 26, c.width - 116, c.height - 166);
        EXPECT_EQ(layout.listPanelX, c.width - 108);
        EXPECT_EQ(layout.optionsPanelY, c.height - 158);
        // The list boxes end where the options panel begins, less a gap; the
        // list panel starts right of the list boxes.
        EXPECT_LT(layout.listBox.bottom, layout.optionsPanelY);
        EXPECT_LT(layout.listBox.right, layout.listPanelX);
    }
}

// At 144 dpi (18-pixel font) the design scales by 1.5; panels that grew for
// their texts take their own sizes, and the smallest client area holds them.
TEST(WindowRules, MainLayoutFollowsTheScaleAndThePanels) {
    int32_t w, h;
    main_min_client(DESIGN_PARTS, &w, &h);
    EXPECT_EQ(w, 645);
    EXPECT_EQ(h, 558);

    const PartSizes scaled = {162, 600, 968, 237, 18};
    main_min_client(scaled, &w, &h);
    EXPECT_EQ(w, 968);  // 645 x 1.5, rounded
    EXPECT_EQ(h, 837);
    MainLayout layout = main_layout(1000, 900, 31, scaled);
    expect_box(layout.tabs, 12, 4, 826, 35);  // (39 - 31) / 2 = 4
    expect_box(layout.listBox, 12, 39, 826, 900 - 237 - 12);
    EXPECT_EQ(layout.listPanelX, 1000 - 162);
    EXPECT_EQ(layout.optionsPanelY, 900 - 237);

    // Grown panels: a wider list panel and a wider, taller options panel.
    const PartSizes grown = {190, 640, 1010, 250, 18};
    main_min_client(grown, &w, &h);
    EXPECT_EQ(w, 1010);
    EXPECT_EQ(h, 890);
    // Tabs taller than the scaled band take the band.
    layout = main_layout(1010, 890, 40, grown);
    EXPECT_EQ(layout.tabs.top, 0);
    EXPECT_EQ(box_height(layout.tabs), 39);
    EXPECT_EQ(layout.listBox.top, 39);
    EXPECT_EQ(layout.listBox.right, 1010 - 190 - 12);
}
