// Headless wallpaper changes: Dorvex.exe runs from a portable folder with a
// store made by dorvexini; the test reads back save_wp.bmp, the desktop values
// of the registry and the store.
#include <gtest/gtest.h>

#include "support/e2e_support.h"
#include "wallpaper/wallpaper_fixture.h"

using namespace e2e;
using namespace wallpaper_test;

namespace {

const DWORD RUN_TIMEOUT = 30000;
const COLORREF COLOURS[] = {RGB(200, 40, 40), RGB(40, 160, 60), RGB(30, 60, 190)};

SYSTEMTIME local_today() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return now;
}

SYSTEMTIME yesterday() {
    SYSTEMTIME now = local_today();
    FILETIME t;
    SystemTimeToFileTime(&now, &t);
    ULARGE_INTEGER v{{t.dwLowDateTime, t.dwHighDateTime}};
    v.QuadPart -= 24ull * 3600 * 10000000;
    t = FILETIME{v.LowPart, v.HighPart};
    SYSTEMTIME day;
    FileTimeToSystemTime(&t, &day);
    return day;
}

struct TimedRun {
    RunResult result;
    ULONGLONG elapsedMs = 0;
};

// A portable Dorvex folder with three full-screen images of their own colour.
class HeadlessChange : public ::testing::Test {
protected:
    TempFolder folder;
    std::vector<std::wstring> images;
    // The test display has one monitor; the images fill it.
    const int WIDTH = GetSystemMetrics(SM_CXSCREEN), HEIGHT = GetSystemMetrics(SM_CYSCREEN);

    void SetUp() override {
        ASSERT_TRUE(make_app_folder(folder, L"Dorvex.exe", true));
        for (int k = 0; k < 3; ++k) {
            images.push_back(folder.file(L"img" + std::to_wstring(k) + L".bmp"));
            ASSERT_TRUE(write_solid_bmp(images.back(), WIDTH, HEIGHT, COLOURS[k]));
        }
        assign(&settingsPath, store().c_str());  // for reading the store back here
    }

    std::wstring store() const { return folder.file(L"Dorvex.ini"); }
    std::wstring wallpaper() const { return folder.file(L"save_wp.bmp"); }

    // A new store holding the slots, made with the dump tool's counterpart.
    void make_store(const std::wstring& assignments) {
        RunResult made = run(output_folder() + L"\\dorvexini.exe", L"make " + e2e::quoted(store()) + L" " + assignments,
                             RUN_TIMEOUT);
        ASSERT_TRUE(made.finished);
        ASSERT_EQ(0u, made.exitCode) << made.output;
    }

    // List 0 holds the three images and the last change used its entry at
    // position. "/s" moves on to the next list first, so it finds list 0 when
    // the current list is 7; "/d" stays on the current list, 0.
    void make_list_store(int currentList, int position, const std::wstring& more = L"") {
        std::wstring entries = images[0] + L"|" + images[1] + L"|" + images[2];
        make_store(L"currentList=" + std::to_wstring(currentList) + L" listPositions[0]=" + std::to_wstring(position) +
                   L" listCounts[0]=3 " + e2e::quoted(L"listEntries[0]=l:" + entries) + L" " + more);
    }

    static std::wstring date_slots(const SYSTEMTIME& day) {
        return L"lastChangeYear=" + std::to_wstring(day.wYear) + L" lastChangeMonth=" + std::to_wstring(day.wMonth) +
               L" lastChangeDay=" + std::to_wstring(day.wDay);
    }

    TimedRun run_dorvex(const std::wstring& arguments) {
        TimedRun r;
        ULONGLONG start = GetTickCount64();
        r.result = run(folder.file(L"Dorvex.exe"), arguments, RUN_TIMEOUT, folder.path);
        r.elapsedMs = GetTickCount64() - start;
        return r;
    }

    void expect_headless_run(const TimedRun& r) {
        EXPECT_TRUE(r.result.finished);
        EXPECT_EQ(0u, r.result.exitCode);
    }

    // save_wp.bmp shows the image of colour k on the whole screen, with the
    // calendar drawn in one corner region.
    void expect_wallpaper_shows(int k) {
        Bitmap shown = read_bmp(wallpaper());
        ASSERT_EQ(WIDTH, shown.width);
        ASSERT_EQ(HEIGHT, shown.height);
        int differing = 0, left = WIDTH, right = -1, top = HEIGHT, bottom = -1;
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x)
                if (shown.at(x, y) != COLOURS[k]) {
                    ++differing;
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        EXPECT_GT(differing, 200) << "no calendar drawn";
        EXPECT_LT(right - left, WIDTH / 3) << "calendar from x " << left << " to " << right;
        EXPECT_LT(bottom - top, HEIGHT / 2) << "calendar from y " << top << " to " << bottom;
    }

    void expect_desktop_shows_wallpaper_file() {
        EXPECT_EQ(L"1", desktop_value(L"TileWallpaper").text());
        EXPECT_EQ(L"0", desktop_value(L"WallpaperStyle").text());
        EXPECT_TRUE(equals_ascii_nocase(wallpaper().c_str(), desktop_value(L"Wallpaper").text().c_str()))
            << desktop_value(L"Wallpaper").text().c_str();
    }
};

TEST_F(HeadlessChange, ScheduledChangeShowsTheNextEntryAndRecordsIt) {
    make_list_store(7, 0);
    plant_desktop_value(L"TileWallpaper", L"0", 2);
    plant_desktop_value(L"WallpaperStyle", L"2", 2);
    SYSTEMTIME day = local_today();

    expect_headless_run(run_dorvex(L"/s /z"));
    expect_wallpaper_shows(1);
    expect_desktop_shows_wallpaper_file();
    EXPECT_EQ(0, stored_int(slot::currentList));
    EXPECT_EQ(1, stored_int(slot::listPositions));
    EXPECT_EQ(1, stored_int(slot::lastChangeImageCount));
    EXPECT_EQ(day.wYear, stored_int(slot::lastChangeYear));
    EXPECT_EQ(day.wMonth, stored_int(slot::lastChangeMonth));
    EXPECT_EQ(day.wDay, stored_int(slot::lastChangeDay));
    EXPECT_EQ(3, stored_int(slot::listCounts));

    // The desktop values are right now; planted without terminator they show
    // whether the next change writes them again.
    plant_desktop_value(L"TileWallpaper", L"1x", 1);
    plant_desktop_value(L"WallpaperStyle", L"0x", 1);
    expect_headless_run(run_dorvex(L"/s /z"));
    expect_wallpaper_shows(2);
    EXPECT_EQ(2, stored_int(slot::listPositions));
    EXPECT_EQ(2u, desktop_value(L"TileWallpaper").bytes.size());
    EXPECT_EQ(2u, desktop_value(L"WallpaperStyle").bytes.size());

    expect_headless_run(run_dorvex(L"/s /z"));  // past the last entry: the first again
    expect_wallpaper_shows(0);
    EXPECT_EQ(0, stored_int(slot::listPositions));
}

TEST_F(HeadlessChange, OncePerDayDoesNothingAfterTodaysChangeAndDoesNotWait) {
    make_list_store(7, 0, L"startupOncePerDay=1 startDelay=60 " + date_slots(local_today()));
    TimedRun r = run_dorvex(L"/s");
    expect_headless_run(r);
    EXPECT_FALSE(file_exists(wallpaper()));
    EXPECT_EQ(0, stored_int(slot::listPositions));

    // A change recorded yesterday: the first run of the day changes.
    make_list_store(7, 0, L"startupOncePerDay=1 " + date_slots(yesterday()));
    expect_headless_run(run_dorvex(L"/s"));
    expect_wallpaper_shows(1);
}

TEST_F(HeadlessChange, StartDelayWaitsUnlessTheSecondArgumentBeginsWithZ) {
    make_list_store(7, 0, L"startDelay=2");
    TimedRun waited = run_dorvex(L"/s");
    expect_headless_run(waited);
    EXPECT_GE(waited.elapsedMs, 2000u);
    expect_wallpaper_shows(1);

    make_list_store(7, 0, L"startDelay=60");
    // Only the second character of the switch counts, and only the first two of "/z".
    TimedRun quick = run_dorvex(L"/start /zebra");  // the run would time out if it waited
    expect_headless_run(quick);
    expect_wallpaper_shows(1);
}

TEST_F(HeadlessChange, DateRefreshRedrawsOnANewDayWithoutRecording) {
    SYSTEMTIME before = yesterday();
    make_list_store(0, 1, date_slots(before));
    expect_headless_run(run_dorvex(L"/d /z"));
    expect_wallpaper_shows(1);
    EXPECT_EQ(1, stored_int(slot::listPositions));
    EXPECT_EQ(before.wDay, stored_int(slot::lastChangeDay));

    // Nothing was recorded, so the same day redraws again ("/daily" is "/d").
    ASSERT_TRUE(DeleteFileW(wallpaper().c_str()));
    expect_headless_run(run_dorvex(L"/daily /z"));
    expect_wallpaper_shows(1);
    EXPECT_EQ(before.wDay, stored_int(slot::lastChangeDay));
}

TEST_F(HeadlessChange, DateRefreshDoesNothingOnTheDayOfTheLastChangeOrWithoutAPosition) {
    make_list_store(0, 1, date_slots(local_today()));
    expect_headless_run(run_dorvex(L"/d /z"));
    EXPECT_FALSE(file_exists(wallpaper()));

    make_list_store(0, -1, date_slots(yesterday()));
    expect_headless_run(run_dorvex(L"/d /z"));
    EXPECT_FALSE(file_exists(wallpaper()));

    // After a scheduled change the same day's "/d" has nothing to do.
    make_list_store(0, 0);
    expect_headless_run(run_dorvex(L"/s /z"));
    ASSERT_TRUE(DeleteFileW(wallpaper().c_str()));
    expect_headless_run(run_dorvex(L"/d /z"));
    EXPECT_FALSE(file_exists(wallpaper()));
}

TEST_F(HeadlessChange, ImagePathIsAppliedAndRecordsNothing) {
    make_list_store(7, 0);
    expect_headless_run(run_dorvex(e2e::quoted(images[2])));
    expect_wallpaper_shows(2);
    expect_desktop_shows_wallpaper_file();
    EXPECT_EQ(0, stored_int(slot::listPositions));
    EXPECT_EQ(INT32_MIN, stored_int(slot::lastChangeYear));
}

// Anything else starts the interactive program: its main window opens, no
// other window with it, and closing it saves the settings without changing
// the wallpaper.
TEST_F(HeadlessChange, OtherArgumentsStartTheInteractiveProgram) {
    make_list_store(7, 0);
    for (const wchar_t* arguments : {L"/S", L"/x", L"/z", L"/D /z", L"no_such_image.bmp"}) {
        SCOPED_TRACE(testing::Message() << arguments);
        Child app;
        ASSERT_TRUE(start(&app, folder.file(L"Dorvex.exe"), arguments, folder.path));
        EXPECT_NE(wait_for_window({L"Dorvex_main_class", L"", app.pid}, RUN_TIMEOUT), nullptr)
            << describe_windows(app.pid);
        EXPECT_EQ(find_window({L"#32770", L"", app.pid}), nullptr) << describe_windows(app.pid);
        RunResult closed = run_winwatch(
            L"wait --class Dorvex_main_class --pid " + std::to_wstring(app.pid) + L" --close --timeout 5000", 15000);
        EXPECT_EQ(parse_facts(closed.output)["closed"], "1") << closed.output;
        DWORD exitCode = 1;
        EXPECT_TRUE(wait(&app, RUN_TIMEOUT, &exitCode));
        EXPECT_EQ(exitCode, 0u);
        EXPECT_FALSE(file_exists(wallpaper()));
        EXPECT_EQ(0, stored_int(slot::listPositions));
        EXPECT_EQ(INT32_MIN, stored_int(slot::lastChangeYear));
    }
}

// A change that cannot be completed says so in the run's exit code and
// records nothing: save_wp.bmp held open elsewhere (2), a store that cannot
// take the record (3; the wallpaper is set), no entry that can be read (1).
TEST_F(HeadlessChange, FailedChangesEndWithTheirExitCodes) {
    make_list_store(7, 0);
    plant_desktop_value(L"Wallpaper", L"C:\\elsewhere.bmp", 17);
    HANDLE held = CreateFileW(wallpaper().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    TimedRun unsaved = run_dorvex(L"/s /z");
    CloseHandle(held);
    EXPECT_TRUE(unsaved.result.finished);
    EXPECT_EQ(2u, unsaved.result.exitCode);
    EXPECT_EQ(L"C:\\elsewhere.bmp", desktop_value(L"Wallpaper").text());
    EXPECT_EQ(0, stored_int(slot::listPositions));
    EXPECT_EQ(INT32_MIN, stored_int(slot::lastChangeDay));

    // A folder named like the store's temporary file keeps the store from being replaced.
    ASSERT_TRUE(CreateDirectoryW((store() + L".tmp").c_str(), nullptr));
    TimedRun unrecorded = run_dorvex(L"/s /z");
    RemoveDirectoryW((store() + L".tmp").c_str());
    EXPECT_TRUE(unrecorded.result.finished);
    EXPECT_EQ(3u, unrecorded.result.exitCode);
    expect_wallpaper_shows(1);
    EXPECT_EQ(0, stored_int(slot::listPositions));

    // Nothing can be read: nothing is saved, and the store's temporary file
    // that a killed run left goes all the same.
    for (const std::wstring& image : images) ASSERT_TRUE(write_file(image, "no picture"));
    ASSERT_TRUE(write_file(store() + L".tmp", "left by a killed save"));
    TimedRun unreadable = run_dorvex(L"/s /z");
    EXPECT_TRUE(unreadable.result.finished);
    EXPECT_EQ(1u, unreadable.result.exitCode);
    EXPECT_EQ(0, stored_int(slot::listPositions));
    EXPECT_FALSE(file_exists(store() + L".tmp"));
}

// "/d" whose recorded image can no longer be read keeps the wallpaper the
// desktop shows and says so in its exit code.
TEST_F(HeadlessChange, DateRefreshOfAnUnreadableImageKeepsTheWallpaper) {
    make_list_store(0, 1, date_slots(yesterday()));
    ASSERT_TRUE(write_file(images[1], "no picture"));
    plant_desktop_value(L"Wallpaper", L"C:\\elsewhere.bmp", 17);
    TimedRun r = run_dorvex(L"/d /z");
    EXPECT_TRUE(r.result.finished);
    EXPECT_EQ(1u, r.result.exitCode);
    EXPECT_FALSE(file_exists(wallpaper()));
    EXPECT_EQ(L"C:\\elsewhere.bmp", desktop_value(L"Wallpaper").text());
}

// Two "/s /z" started at the same moment take turns: both steps are made and
// save_wp.bmp shows the entry recorded last.
TEST_F(HeadlessChange, SimultaneousScheduledChangesMakeTwoSteps) {
    make_list_store(7, 0);
    int position = 0;
    for (int pair = 0; pair < 6; ++pair) {
        SCOPED_TRACE(testing::Message() << "pair " << pair);
        Child first, second;
        ASSERT_TRUE(start(&first, folder.file(L"Dorvex.exe"), L"/s /z", folder.path));
        ASSERT_TRUE(start(&second, folder.file(L"Dorvex.exe"), L"/s /z", folder.path));
        DWORD firstCode = 1, secondCode = 1;
        EXPECT_TRUE(wait(&first, RUN_TIMEOUT, &firstCode));
        EXPECT_TRUE(wait(&second, RUN_TIMEOUT, &secondCode));
        EXPECT_EQ(0u, firstCode);
        EXPECT_EQ(0u, secondCode);
        position = (position + 2) % 3;
        EXPECT_EQ(position, stored_int(slot::listPositions));
        expect_wallpaper_shows(stored_int(slot::listPositions));
    }
}

// A run waits while another holds the change lock, and changes once it is free.
TEST_F(HeadlessChange, RunWaitsForAnotherRunsChange) {
    HANDLE lock = CreateMutexW(nullptr, TRUE, L"Local\\Dorvex_wallpaper_change");  // as a change holds it
    ASSERT_NE(lock, nullptr);
    make_list_store(7, 0);
    Child waiting;
    ASSERT_TRUE(start(&waiting, folder.file(L"Dorvex.exe"), L"/s /z", folder.path));
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(waiting.process, 2000)) << "the run waits for the lock";
    EXPECT_FALSE(file_exists(wallpaper()));
    ReleaseMutex(lock);
    CloseHandle(lock);
    DWORD code = 1;
    EXPECT_TRUE(wait(&waiting, RUN_TIMEOUT, &code));
    EXPECT_EQ(0u, code);
    EXPECT_EQ(1, stored_int(slot::listPositions));
}

// The composition tool makes the same wallpaper from the same store and image
// as the change itself: here a small image centred on a background colour,
// with the calendar.
TEST_F(HeadlessChange, CompositionToolMakesTheWallpaperOfTheChange) {
    std::wstring small = folder.file(L"small.bmp");
    ASSERT_TRUE(write_solid_bmp(small, 320, 200, COLOURS[1]));
    make_store(L"backgroundColour=0x00402010 currentList=7 listPositions[0]=-1 listCounts[0]=1 " +
               e2e::quoted(L"listEntries[0]=l:" + small));
    expect_headless_run(run_dorvex(L"/s /z"));

    std::wstring composed = folder.file(L"composed.bmp");
    RunResult tool =
        run(output_folder() + L"\\compose.exe",
            L"--store " + e2e::quoted(store()) + L" --image " + e2e::quoted(small) + L" --out " + e2e::quoted(composed),
            RUN_TIMEOUT);
    ASSERT_TRUE(tool.finished);
    ASSERT_EQ(0u, tool.exitCode) << tool.output;

    Bitmap changed = read_bmp(wallpaper()), made = read_bmp(composed);
    ASSERT_EQ(WIDTH, changed.width);
    ASSERT_EQ(HEIGHT, changed.height);
    EXPECT_EQ(RGB(0x10, 0x20, 0x40), changed.at(0, HEIGHT - 1));  // background outside the image
    EXPECT_EQ(COLOURS[1], changed.at(WIDTH / 2, HEIGHT / 2));
    EXPECT_EQ(changed.width, made.width);
    EXPECT_EQ(changed.height, made.height);
    EXPECT_TRUE(changed.pixels == made.pixels) << "the tool's wallpaper differs from the change's";
}

}  // namespace
