// The previews through the running main window: the options panel's preview
// painted from the picture's own size, JPEG photos decoded only as large as
// the panel needs, and the full-screen preview of the wallpaper a change
// would write.
#include <gtest/gtest.h>
#include "base/image_lists.h"
#include "base/monitors.h"
#include "base/settings.h"
#include "support/jpeg_test_support.h"
#include "image/image_loader.h"
#include "render/compose.h"
#include "render/dates.h"
#include "support/dialog_watch.h"
#include "support/files.h"
#include "support/monitor_layout.h"
#include "ui/common/control_ids.h"
#include "ui/dialogs/full_preview.h"
#include "ui/lists/preview.h"
#include "ui/panels/preview_window.h"
#include "ui/ui_session.h"
#include "ui/window_pixels.h"
#include "wallpaper/wallpaper_fixture.h"

using namespace ui_test;

namespace {

class PreviewTest : public ::testing::Test {
protected:
    DialogWatch boxes;  // an error box fails the test
    UiSession ui;
    std::vector<std::wstring> images;

    void TearDown() override {
        if (ui.running()) {
            EXPECT_TRUE(ui.close());
        }
    }
    // The main window with list 0 holding the images, entry 0 previewed.
    void start(StoreBuilder store = StoreBuilder()) {
        UiSession::with_list(store, 0, images, 0);
        ui.write_store(store);
        ASSERT_TRUE(ui.start());
        ASSERT_EQ(std::wstring(text_of(&previewImagePath)), images[0]);
        // Wine learns where the pointer is only once it moves: without this
        // the full preview would measure from a stale place.
        SetCursorPos(cursor.x, cursor.y);
    }
    const POINT cursor = {300, 300};
    void preview_entry(int entry) {
        HWND box = ui.control(ID_FIRST_LIST_BOX);
        SendMessageW(box, LB_SETSEL, FALSE, -1);
        SendMessageW(box, LB_SETCARETINDEX, entry, FALSE);
        SendMessageW(box, LB_SETSEL, TRUE, entry);
        SendMessageW(ui.main(), WM_COMMAND, MAKEWPARAM(ID_FIRST_LIST_BOX, LBN_SELCHANGE), (LPARAM)box);
        ui.pump();
    }
};

// A panel of the preview's own class with a client area of the size given.
HWND make_panel(HWND owner, int width, int height) {
    RECT r = {0, 0, width, height};
    AdjustWindowRectEx(&r, WS_POPUP, FALSE, 0);
    return CreateWindowExW(0, PREVIEW_WINDOW_CLASS, L"", WS_POPUP | WS_VISIBLE, 1000, 100, r.right - r.left,
                           r.bottom - r.top, owner, nullptr, GetModuleHandleW(nullptr), nullptr);
}

// How many pixels differ from what expected(x, y) says; the first one is reported.
template <typename Expected>
int mismatches(const WindowPixels& shown, Expected expected) {
    int count = 0;
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x) {
            if (shown.at(x, y) == expected(x, y)) continue;
            if (count++ == 0)
                ADD_FAILURE() << "first difference at (" << x << ", " << y << "): " << std::hex << shown.at(x, y)
                              << " instead of " << expected(x, y);
        }
    return count;
}

COLORREF pattern(int x, int y) { return RGB(x, y, 77); }

}  // namespace

TEST_F(PreviewTest, PanelFitsTheImageByItsOwnSizeAndFillsTheMargins) {
    images = {ui.folder.file(L"large.bmp"), ui.folder.file(L"small.bmp")};
    const COLORREF large = RGB(200, 40, 90);
    ASSERT_TRUE(wallpaper_test::write_solid_bmp(images[0], 4000, 3000, large));
    ASSERT_TRUE(wallpaper_test::write_pattern_bmp(images[1], 200, 100, pattern));
    start();
    EXPECT_EQ(ui.text(ID_PREVIEW_SIZE), L"4000 x 3000");
    const COLORREF face = GetSysColor(COLOR_BTNFACE);

    // 4000 x 3000 in 400 x 400: 400 x 299 at y 50, bands of 50 and 51 rows.
    HWND panel = make_panel(ui.main(), 400, 400);
    ASSERT_NE(panel, nullptr);
    WindowPixels shown = read_window_pixels(panel);
    ASSERT_EQ(shown.width, 400);
    ASSERT_EQ(shown.height, 400);
    EXPECT_EQ(mismatches(shown, [&](int, int y) { return y >= 50 && y < 349 ? large : face; }), 0);

    // The options panel's own preview (140 x 105 inside its edge): 139 x 105
    // at the left, one column of margin.
    WindowPixels own = read_window_pixels(ui.control(ID_PREVIEW));
    ASSERT_EQ(own.width, 140);
    ASSERT_EQ(own.height, 105);
    EXPECT_EQ(mismatches(own, [&](int x, int) { return x < 139 ? large : face; }), 0);

    // 200 x 100 is drawn 1:1 at (100, 150).
    preview_entry(1);
    EXPECT_EQ(ui.text(ID_PREVIEW_SIZE), L"200 x 100");
    shown = read_window_pixels(panel);
    EXPECT_EQ(mismatches(shown,
                         [&](int x, int y) {
                             bool inside = x >= 100 && x < 300 && y >= 150 && y < 250;
                             return inside ? pattern(x - 100, y - 150) : face;
                         }),
              0);
    DestroyWindow(panel);
}

// A photo is decoded at the DCT scale that still covers the panel; its size
// text, the full-screen preview and the wallpaper take the whole picture.
// An entry that cannot be read says why under the preview; Apply and the
// full preview then name the file and the reason in an error box instead of
// doing nothing.
TEST_F(PreviewTest, AnUnreadableEntrySaysWhyAndApplyNamesIt) {
    images = ui.make_images(1);
    const std::vector<uint8_t> noise = {0x13, 0x57, 0x9B, 0xDF, 0x02, 0x46, 0x8A, 0xCE, 0x11, 0x22, 0x33};
    const std::vector<uint8_t> cutPng = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H'};
    struct Case {
        const wchar_t* name;
        const std::vector<uint8_t>* bytes;  // null: made, then deleted after the start
        ImageReadFailure reason;
    } cases[] = {
        {L"gone.jpg", nullptr, READ_MISSING},
        {L"noise.jpg", &noise, READ_NOT_A_PICTURE},
        {L"cut.png", &cutPng, READ_DAMAGED},
        {L"noise.xyz", &noise, READ_UNSUPPORTED_KIND},
    };
    for (const Case& c : cases) {
        images.push_back(ui.folder.file(c.name));
        ASSERT_TRUE(write_file(images.back(), c.bytes ? *c.bytes : noise));
    }
    start();
    ASSERT_TRUE(DeleteFileW(images[1].c_str()));
    HWND size = GetDlgItem(GetDlgItem(ui.main(), ID_OPTIONS_PANEL), ID_PREVIEW_SIZE);
    for (size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(testing::Message() << "entry " << k + 1);
        preview_entry((int)k + 1);
        EXPECT_EQ(previewImagePixels, nullptr);
        std::wstring reason = loaded_text(30210 + c.reason - 1);
        EXPECT_EQ(window_text(size), reason);
        // The reason fits its line in the line's own font.
        HDC dc = GetDC(size);
        HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageW(size, WM_GETFONT, 0, 0));
        SIZE extent = {};
        GetTextExtentPoint32W(dc, reason.c_str(), (int)reason.size(), &extent);
        SelectObject(dc, old);
        ReleaseDC(size, dc);
        RECT room = {};
        GetClientRect(size, &room);
        EXPECT_LE(extent.cx, room.right);
        const std::wstring told = loaded_text(30220 + c.reason - 1) + L"\n\n" + images[k + 1];
        for (int button : {ID_APPLY, ID_FULL_PREVIEW}) {
            boxes.expect(dialog_query(L"Error", ui.main()), [&](const WindowReport& box) {
                EXPECT_EQ(box.message, told);
                EXPECT_TRUE(press_button(box, L"OK"));
            });
            ui.click(button);
            EXPECT_TRUE(boxes.met());
        }
    }
    // A readable entry again: its size, and no box.
    preview_entry(0);
    EXPECT_EQ(window_text(size), L"32 x 24");
}

TEST_F(PreviewTest, JpegPreviewDecodesOnlyWhatThePanelShows) {
    const int width = 1600, height = 1200;
    // Four flat quadrants survive the reduction with their colours.
    const COLORREF quadrants[4] = {RGB(230, 30, 30), RGB(30, 200, 40), RGB(20, 40, 220), RGB(240, 240, 60)};
    auto quadrant = [&](int x, int y) { return quadrants[(x >= width / 2) + 2 * (y >= height / 2)]; };
    std::vector<uint8_t> samples((size_t)width * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &samples[((size_t)y * width + x) * 3];
            COLORREF c = quadrant(x, y);
            p[0] = GetRValue(c), p[1] = GetGValue(c), p[2] = GetBValue(c);
        }
    std::vector<uint8_t> file = write_jpeg(samples, width, height, JCS_RGB, 3, {});
    images = {ui.folder.write(L"photo.jpg", file)};
    ASSERT_FALSE(images[0].empty());
    start(StoreBuilder().integer(slot::calendarEnabled, 0));

    EXPECT_EQ(ui.text(ID_PREVIEW_SIZE), L"1600 x 1200");
    EXPECT_EQ(previewImageInfo.bmiHeader.biWidth, 200);  // 1/8 still covers 140 x 105
    EXPECT_EQ(previewImageInfo.bmiHeader.biHeight, 150);
    WindowPixels own = read_window_pixels(ui.control(ID_PREVIEW));
    ASSERT_EQ(own.width, 140);
    // Drawn 139 x 105: each quadrant's middle shows its colour.
    const int probes[4][2] = {{35, 26}, {104, 26}, {35, 79}, {104, 79}};
    for (int q = 0; q < 4; ++q) {
        COLORREF got = own.at(probes[q][0], probes[q][1]);
        EXPECT_NEAR(GetRValue(got), GetRValue(quadrants[q]), 8) << q;
        EXPECT_NEAR(GetGValue(got), GetGValue(quadrants[q]), 8) << q;
        EXPECT_NEAR(GetBValue(got), GetBValue(quadrants[q]), 8) << q;
    }
    EXPECT_EQ(own.at(139, 50), GetSysColor(COLOR_BTNFACE));

    // On a monitor of the photo's size the wallpaper is the full decode itself.
    set_monitors({{0, 0, width, height}});
    JpegReference full = read_jpeg_reference(file, JCS_RGB);
    auto full_at = [&](int x, int y) {
        const uint8_t* p = &full.rows[((size_t)y * width + x) * 3];
        return RGB(p[0], p[1], p[2]);
    };
    ui.click(ID_FULL_PREVIEW);
    HWND window = FindWindowW(FULL_PREVIEW_CLASS, nullptr);
    ASSERT_NE(window, nullptr);
    WindowPixels composed = read_bitmap_pixels(composedBitmap);
    ASSERT_EQ(composed.width, width);
    EXPECT_EQ(mismatches(composed, full_at), 0);
    SendMessageW(window, WM_KEYDOWN, VK_SPACE, 0);
    ui.click(ID_APPLY);
    wallpaper_test::Bitmap wallpaper = wallpaper_test::read_bmp(ui.folder.file(L"save_wp.bmp"));
    ASSERT_EQ(wallpaper.width, width);
    int differ = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) differ += wallpaper.at(x, y) != full_at(x, y);
    EXPECT_EQ(differ, 0);
}

class FullPreviewTest : public PreviewTest {
protected:
    // Monitor 0 at the desktop's (0, 0), monitor 1 left of it and lower: the
    // virtual desktop is 1600 x 700 from (-800, 0). The pointer at (300, 300)
    // is (1100, 300) in the preview.
    void SetUp() override {
        for (int k = 0; k < 3; ++k) {
            images.push_back(ui.folder.file(L"photo" + std::to_wstring(k) + L".bmp"));
            ASSERT_TRUE(wallpaper_test::write_pattern_bmp(
                images.back(), 800, 600, [k](int x, int y) { return RGB(x * 255 / 800, y * 255 / 600, 60 * k); }));
        }
        start();
        set_monitors({{0, 0, 800, 600}, {-800, 100, 0, 700}});
    }
    HWND open_preview() {
        ui.click(ID_FULL_PREVIEW);
        return FindWindowW(FULL_PREVIEW_CLASS, nullptr);
    }
};

TEST_F(FullPreviewTest, CoversTheDesktopWithTheWallpaperAChangeWrites) {
    HWND window = open_preview();
    ASSERT_NE(window, nullptr);
    RECT placed = {};
    GetWindowRect(window, &placed);
    EXPECT_EQ(placed.left, -800);
    EXPECT_EQ(placed.top, 0);
    EXPECT_EQ(placed.right, 800);
    EXPECT_EQ(placed.bottom, 700);
    EXPECT_EQ(GetWindow(window, GW_OWNER), ui.main());
    EXPECT_TRUE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(GetWindowLongW(window, GWL_STYLE) & (WS_POPUP | WS_CAPTION | WS_THICKFRAME), (LONG)WS_POPUP);
    CURSORINFO pointer = {};
    pointer.cbSize = sizeof pointer;
    EXPECT_TRUE(GetCursorInfo(&pointer) && !(pointer.flags & CURSOR_SHOWING));

    // Reset once the composition is done, with the window still open.
    for (const WideString& path : monitorImagePaths) EXPECT_EQ(path.length, 0u);
    int dayTypesSet = 0;
    for (auto& month : dayTypes)
        for (int32_t day : month) dayTypesSet += day != 0;
    EXPECT_EQ(dayTypesSet, 0);

    // The composed bitmap, not rotated: entry 0 on monitor 0 at (800, 0),
    // the next entry on monitor 1 at (0, 100).
    ASSERT_NE(composedBitmap, nullptr);
    WindowPixels composed = read_bitmap_pixels(composedBitmap);
    ASSERT_EQ(composed.width, 1600);
    ASSERT_EQ(composed.height, 700);
    EXPECT_EQ(composed.at(800 + 400, 599), RGB(127, 254, 0));
    EXPECT_EQ(composed.at(400, 100 + 599), RGB(127, 254, 60));
    // The window shows it 1:1; the screen holds the part right of x = 0.
    WindowPixels shown = read_window_pixels(window);
    ASSERT_EQ(shown.width, 1600);
    int differ = 0;
    for (int y = 0; y < 700; ++y)
        for (int x = 800; x < 1600; ++x) differ += shown.at(x, y) != composed.at(x, y);
    EXPECT_EQ(differ, 0);

    SendMessageW(window, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(composedBitmap, nullptr);
    EXPECT_TRUE(GetCursorInfo(&pointer) && (pointer.flags & CURSOR_SHOWING));

    // The change of the same entry writes the same picture, rotated so that
    // desktop point (0, 0) comes first.
    ui.click(ID_APPLY);
    wallpaper_test::Bitmap wallpaper = wallpaper_test::read_bmp(ui.folder.file(L"save_wp.bmp"));
    ASSERT_EQ(wallpaper.width, 1600);
    ASSERT_EQ(wallpaper.height, 700);
    EXPECT_EQ(mismatches(composed, [&](int x, int y) { return wallpaper.at((x + 800) % 1600, y); }), 0);
}

TEST_F(FullPreviewTest, SmallMovementsKeepItAndInputClosesIt) {
    struct Move {
        int dx, dy;
        bool closes;
    } moves[] = {{60, 40, false}, {-60, -40, false}, {0, -100, false}, {60, 41, true}, {-101, 0, true}};
    for (const Move& m : moves) {
        SCOPED_TRACE(testing::Message() << m.dx << ", " << m.dy);
        HWND window = open_preview();
        ASSERT_NE(window, nullptr);
        SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(1100 + m.dx, 300 + m.dy));
        EXPECT_EQ(IsWindow(window) == FALSE, m.closes);
        if (IsWindow(window)) DestroyWindow(window);
    }
    struct Input {
        const char* name;
        UINT message;
        WPARAM wParam;
    } inputs[] = {
        {"a key", WM_KEYDOWN, 'A'},
        {"Alt", WM_SYSKEYDOWN, VK_MENU},
        {"left button", WM_LBUTTONDOWN, MK_LBUTTON},
        {"right button", WM_RBUTTONDOWN, MK_RBUTTON},
        {"middle button", WM_MBUTTONDOWN, MK_MBUTTON},
        {"another program activated", WM_ACTIVATEAPP, FALSE},
    };
    for (const Input& input : inputs) {
        SCOPED_TRACE(input.name);
        HWND window = open_preview();
        ASSERT_NE(window, nullptr);
        SendMessageW(window, input.message, input.wParam, MAKELPARAM(1100, 300));
        EXPECT_FALSE(IsWindow(window));
        EXPECT_EQ(composedBitmap, nullptr);
    }
}
