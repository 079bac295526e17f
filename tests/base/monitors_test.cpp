// The monitor table and the virtual-desktop box over fed layouts.
#include <gtest/gtest.h>
#include <vector>
#include "base/monitors.h"

namespace {

// One reported layout and the table expected from it. count is the number of monitors kept, and
// origin and size describe the box around those. workAreas, when given, needs one entry per
// monitor, because the loop indexes both lists alike.
struct Layout {
    const char* what;
    std::vector<RECT> monitors;
    std::vector<RECT> workAreas;  // empty: the same as the monitors
    int count, originX, originY, width, height;
};

}  // namespace

TEST(Monitors, TableAndBoxFollowTheReportedLayout) {
    std::vector<RECT> nine;
    // The ninth monitor reaches x = 9000 and is 5800 high, so if it slipped into the box the size
    // would be 9000 by 5800 instead of 8000 by 800.
    for (int i = 0; i < 9; i++) nine.push_back(RECT{i * 1000, 0, i * 1000 + 1000, 800 + (i == 8 ? 5000 : 0)});
    const Layout layouts[] = {
        {"one", {{0, 0, 1920, 1080}}, {}, 1, 0, 0, 1920, 1080},
        {"secondary left", {{0, 0, 1920, 1080}, {-1280, 0, 0, 1024}}, {}, 2, -1280, 0, 3200, 1080},
        {"one above", {{0, 0, 1920, 1080}, {200, -900, 1800, 0}}, {}, 2, 0, -900, 1920, 1980},
        {"nine: eight kept", nine, {}, 8, 0, 0, 8000, 800},
        {"taskbar work area",
         {{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}},
         {{0, 0, 1920, 1040}, {1960, 0, 3200, 1024}},
         2,
         0,
         0,
         3200,
         1080},
        {"first reported is monitor 0", {{-1280, -200, 0, 824}, {0, 0, 1920, 1080}}, {}, 2, -1280, -200, 3200, 1280},
    };
    // The box runs from the smallest left and top to the largest right and bottom. In the last
    // layout x goes from -1280 to 1920 and y from -200 to 1080, giving 3200 by 1280.
    for (const Layout& layout : layouts) {
        // The table is global, so monitors of the previous layout would otherwise still be
        // counted.
        clear_monitor_table();
        for (size_t i = 0; i < layout.monitors.size(); i++) {
            const RECT& work = layout.workAreas.empty() ? layout.monitors[i] : layout.workAreas[i];
            bool more = add_monitor(&layout.monitors[i], &work);
            // The result tells whether there is room for another, so the eighth add already
            // returns false, and so does the ninth, which is dropped.
            EXPECT_EQ(more, monitor_count < MAX_MONITORS) << layout.what;
        }
        update_desktop_box();
        EXPECT_EQ(monitor_count, layout.count) << layout.what;
        EXPECT_EQ(desktop_origin_x, layout.originX) << layout.what;
        EXPECT_EQ(desktop_origin_y, layout.originY) << layout.what;
        EXPECT_EQ(desktop_width, layout.width) << layout.what;
        EXPECT_EQ(desktop_height, layout.height) << layout.what;
        EXPECT_EQ(monitorRects[0].left, layout.monitors[0].left) << layout.what;
        if (!layout.workAreas.empty()) {
            // In the taskbar layout this is 1960 while the monitor itself starts at 1920, so a
            // table that stored the monitor rectangle twice would fail here.
            EXPECT_EQ(workAreaRects[1].left, layout.workAreas[1].left) << layout.what;
        }
    }
}

TEST(Monitors, EnumerationCoversTheScreen) {
    WideString kept = {};
    assign(&kept, L"C:\\image.jpg");
    // This shares the buffer with kept, so the pointer comparison below notices even a
    // reallocation with equal text. The buffer is then freed once, through the table entry.
    monitorImagePaths[0] = kept;
    enumerate_monitors();
    ASSERT_GE(monitor_count, 1);
    ASSERT_LE(monitor_count, MAX_MONITORS);
    EXPECT_GE(desktop_width, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_GE(desktop_height, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_LE(desktop_origin_x, monitorRects[0].left);
    EXPECT_LE(workAreaRects[0].right - workAreaRects[0].left, monitorRects[0].right - monitorRects[0].left);
    EXPECT_EQ(monitorImagePaths[0].data, kept.data);  // the paths are not touched
    free_wide_string(&monitorImagePaths[0]);
}

TEST(Monitors, EnumerationRestoresTheThreadsDpiAwareness) {
    typedef HANDLE(WINAPI * GetContext)();
    typedef BOOL(WINAPI * SameContext)(HANDLE, HANDLE);
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    GetContext get = (GetContext)(void*)GetProcAddress(user32, "GetThreadDpiAwarenessContext");
    SameContext same = (SameContext)(void*)GetProcAddress(user32, "AreDpiAwarenessContextsEqual");
    if (!get || !same) GTEST_SKIP() << "no per-thread DPI awareness on this system";
    HANDLE before = get();
    enumerate_monitors();
    // Context handles are opaque and different values can mean the same awareness, hence the
    // comparison function instead of ==.
    EXPECT_TRUE(same(get(), before));
}
