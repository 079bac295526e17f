// Scheduled changes on a real desktop of two or three monitors, which
// tests/monitors/run.sh sets up (Xephyr screens joined by Xinerama, shown by
// Wine as monitors). DORVEX_EXPECTED_MONITORS names the layout it asked for,
// monitor 0 first, as "left,top,right,bottom;left,top,right,bottom;...";
// DORVEX_MONITOR_FOLDER is the folder Dorvex runs from, kept after the run so
// that the script can compare a screenshot of each head with save_wp.bmp.
#include <gtest/gtest.h>
#include <stdio.h>
#include <algorithm>

#include "base/monitors.h"
#include "support/e2e_support.h"
#include "wallpaper/wallpaper_fixture.h"

using namespace e2e;
using namespace wallpaper_test;

namespace {

const DWORD RUN_TIMEOUT = 60000;

std::wstring environment(const wchar_t* name) {
    wchar_t value[1024] = {};
    DWORD n = GetEnvironmentVariableW(name, value, 1024);
    return n && n < 1024 ? value : L"";
}

std::vector<RECT> expected_monitors() {
    std::vector<RECT> monitors;
    std::wstring text = environment(L"DORVEX_EXPECTED_MONITORS");
    for (size_t at = 0; at < text.size();) {
        size_t end = std::min(text.find(L';', at), text.size());
        RECT r;
        if (swscanf(text.substr(at, end - at).c_str(), L"%ld,%ld,%ld,%ld", &r.left, &r.top, &r.right, &r.bottom) != 4)
            return {};
        monitors.push_back(r);
        at = end + 1;
    }
    return monitors;
}

std::string describe(const RECT& r) {
    char text[64];
    snprintf(text, sizeof text, "(%ld, %ld, %ld, %ld)", r.left, r.top, r.right, r.bottom);
    return text;
}

bool same_rect(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

// Every channel between 16 and 239, so that dimming changes every pixel, and
// a pattern that differs between seeds and along both axes.
COLORREF image_colour(int seed, int x, int y) {
    return RGB(16 + (x * 3 + seed * 71) % 224, 16 + (y * 5 + seed * 29) % 224,
               16 + ((x / 7 + y / 11) * 13 + seed * 53) % 224);
}

struct Box {
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;  // right and bottom exclusive
    bool empty() const { return right <= left; }
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

// What save_wp.bmp differs in from the monitors' images: the pixels, in
// desktop coordinates, that are not the image of the monitor they lie on
// (black where no monitor is).
struct Departure {
    Box box;
    long long count = 0;
    long long dimmed = 0;  // departing pixels that are the image's pixel halved
};

// The wallpaper is tiled from the primary monitor's top-left corner, so
// desktop point (x, y) is pixel (x mod width, y mod height) of the file.
Departure departure_from_images(const Bitmap& shown, const std::vector<RECT>& monitors, int firstSeed) {
    Departure d;
    DesktopBox desktop = desktop_box_of(monitors.data(), (int)monitors.size());
    for (int y = desktop.originY; y < desktop.originY + desktop.height; ++y)
        for (int x = desktop.originX; x < desktop.originX + desktop.width; ++x) {
            COLORREF expected = 0;
            for (size_t k = 0; k < monitors.size(); ++k) {
                const RECT& m = monitors[k];
                if (x >= m.left && x < m.right && y >= m.top && y < m.bottom)
                    expected = image_colour(firstSeed + (int)k, x - m.left, y - m.top);
            }
            int bx = ((x % desktop.width) + desktop.width) % desktop.width;
            int by = ((y % desktop.height) + desktop.height) % desktop.height;
            COLORREF actual = shown.at(bx, by);
            if (actual == expected) continue;
            ++d.count;
            if (actual == RGB(GetRValue(expected) >> 1, GetGValue(expected) >> 1, GetBValue(expected) >> 1)) ++d.dimmed;
            d.box.left = std::min(d.box.left, x), d.box.right = std::max(d.box.right, x + 1);
            d.box.top = std::min(d.box.top, y), d.box.bottom = std::max(d.box.bottom, y + 1);
        }
    return d;
}

// Checks the departure is the calendar: a filled, dimmed box inside the
// desktop, and nothing else.
void expect_calendar_box(const Departure& d, const char* run) {
    ASSERT_FALSE(d.box.empty()) << run << ": no calendar drawn";
    long long area = (long long)d.box.width() * d.box.height();
    EXPECT_GT(d.box.width(), 60) << run;
    EXPECT_GT(d.box.height(), 60) << run;
    EXPECT_LT(d.box.width(), 640) << run;
    EXPECT_LT(d.box.height(), 512) << run;
    // Text is drawn over the dimmed box; what is not text is the image halved.
    EXPECT_GT(d.count, area * 9 / 10) << run << ": the box is not filled";
    EXPECT_GT(d.dimmed, area / 2) << run << ": the box is not dimmed";
}

class MonitorDesktop : public ::testing::Test {
protected:
    std::vector<RECT> monitors = expected_monitors();
    std::wstring folder = environment(L"DORVEX_MONITOR_FOLDER");

    void SetUp() override {
        ASSERT_GE(monitors.size(), 2u) << "DORVEX_EXPECTED_MONITORS is not set: run tests/monitors/run.sh";
        ASSERT_FALSE(folder.empty()) << "DORVEX_MONITOR_FOLDER is not set: run tests/monitors/run.sh";
        // In a prefix made moments ago Wine's desktop process may still be
        // publishing the X screens as monitors: give it up to ten seconds.
        for (int waited = 0; GetSystemMetrics(SM_CMONITORS) != (int)monitors.size() && waited < 10000; waited += 100)
            Sleep(100);
    }

    std::wstring file(const std::wstring& name) const { return folder + L"\\" + name; }
};

// The layout Dorvex's own enumeration finds is the one the script built.
TEST_F(MonitorDesktop, DorvexFindsEveryMonitor) {
    enumerate_monitors();
    ASSERT_EQ((int)monitors.size(), monitor_count);
    for (int k = 0; k < monitor_count; ++k) {
        EXPECT_TRUE(same_rect(monitors[k], monitorRects[k]))
            << "monitor " << k << ": " << describe(monitorRects[k]) << " instead of " << describe(monitors[k]);
        EXPECT_TRUE(same_rect(monitors[k], workAreaRects[k]))
            << "work area " << k << ": " << describe(workAreaRects[k]);
    }
    POINT origin = {0, 0};
    MONITORINFO info = {sizeof info};
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromPoint(origin, MONITOR_DEFAULTTONULL), &info));
    EXPECT_TRUE(info.dwFlags & MONITORINFOF_PRIMARY) << "(0, 0) lies on the primary monitor";
    EXPECT_TRUE(same_rect(monitors[0], info.rcMonitor)) << "the primary monitor is reported first";
}

// Two lists of one image per monitor, each image its monitor's size: each
// "/s" shows the next list's images on their monitors, 1:1, with the
// calendar where its position puts it on monitor 0's work area.
TEST_F(MonitorDesktop, ScheduledChangesShowEachListsImagesOnTheirMonitors) {
    remove_tree(folder);
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    for (const wchar_t* name : {L"Dorvex.exe", L"English.dll"})
        ASSERT_TRUE(CopyFileW((output_folder() + L"\\" + name).c_str(), file(name).c_str(), FALSE)) << name;
    const int count = (int)monitors.size();
    const int firstSeed[2] = {1, 1 + count};  // list 0, list 1
    std::wstring lists[2];
    for (int list = 0; list < 2; ++list)
        for (int k = 0; k < count; ++k) {
            std::wstring path = file(L"list" + std::to_wstring(list) + L"_" + std::to_wstring(k) + L".bmp");
            const RECT& m = monitors[k];
            int seed = firstSeed[list] + k;
            ASSERT_TRUE(write_pattern_bmp(path, m.right - m.left, m.bottom - m.top,
                                          [seed](int x, int y) { return image_colour(seed, x, y); }));
            lists[list] += (k ? L"|" : L"") + path;
        }
    // Both lists last showed their last entry and the last change used one
    // image per monitor, so each moves on to entry 0 for monitor 0, entry 1
    // for monitor 1 and so on. The calendar dims its box: the box shows in the
    // pixels. It starts at the bottom right.
    std::wstring store = quoted(file(L"Dorvex.ini")), n = std::to_wstring(count), last = std::to_wstring(count - 1);
    RunResult made =
        run_dorvexini(L"make " + store + L" 36=7 37=" + n + L" 93=" + last + L" 94=" + last + L" 101=" + n + L" 102=" +
                      n + L" 117=3 60=3 " + quoted(L"109=l:" + lists[0]) + L" " + quoted(L"110=l:" + lists[1]));
    ASSERT_TRUE(made.finished);
    ASSERT_EQ(0u, made.exitCode) << made.output;
    assign(&settingsPath, file(L"Dorvex.ini").c_str());
    const DesktopBox desktop = desktop_box_of(monitors.data(), count);
    const RECT& work = monitors[0];  // Wine's work areas are the monitors

    // List 0, calendar at the bottom right.
    RunResult change = run(file(L"Dorvex.exe"), L"/s /z", RUN_TIMEOUT, folder);
    ASSERT_TRUE(change.finished);
    EXPECT_EQ(0u, change.exitCode);
    Bitmap shown = read_bmp(file(L"save_wp.bmp"));
    ASSERT_EQ(desktop.width, shown.width);
    ASSERT_EQ(desktop.height, shown.height);
    Departure first = departure_from_images(shown, monitors, firstSeed[0]);
    expect_calendar_box(first, "list 0");
    EXPECT_EQ(work.right, first.box.right);
    EXPECT_EQ(work.bottom, first.box.bottom);
    EXPECT_EQ(0, stored_int(36));
    EXPECT_EQ(0, stored_int(93));
    EXPECT_EQ(count, stored_int(37));

    // List 1, calendar at the top left and moved 40 pixels further left: off
    // monitor 0 onto a monitor on its left, or kept inside the desktop.
    RunResult set = run_dorvexini(L"set " + store + L" 60=4 63=-40");
    ASSERT_EQ(0u, set.exitCode) << set.output;
    change = run(file(L"Dorvex.exe"), L"/s /z", RUN_TIMEOUT, folder);
    ASSERT_TRUE(change.finished);
    EXPECT_EQ(0u, change.exitCode);
    shown = read_bmp(file(L"save_wp.bmp"));
    ASSERT_EQ(desktop.width, shown.width);
    Departure second = departure_from_images(shown, monitors, firstSeed[1]);
    expect_calendar_box(second, "list 1");
    EXPECT_EQ(std::max(desktop.originX, (int)work.left - 40), second.box.left);
    EXPECT_EQ(work.top, second.box.top);
    EXPECT_EQ(first.box.width(), second.box.width());
    EXPECT_EQ(first.box.height(), second.box.height());
    EXPECT_EQ(1, stored_int(36));
    EXPECT_EQ(0, stored_int(94));
    EXPECT_EQ(count, stored_int(37));
    EXPECT_TRUE(equals_ascii_nocase(file(L"save_wp.bmp").c_str(), desktop_value(L"Wallpaper").text().c_str()));
    EXPECT_EQ(L"1", desktop_value(L"TileWallpaper").text());
}

}  // namespace
