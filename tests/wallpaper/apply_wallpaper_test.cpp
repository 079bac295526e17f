// Applying the wallpaper: the file beside the store, the desktop values in the
// registry and the layout of the written bitmap.
#include "wallpaper_fixture.h"

#include "base/language.h"
#include "image/image_loader.h"
#include "render/compose.h"
#include "support/dialog_watch.h"
#include "wallpaper/apply_wallpaper.h"
#include "wallpaper/selection.h"

using namespace wallpaper_test;

namespace {

class ApplyWallpaper : public WallpaperTest {
protected:
    void SetUp() override {
        WallpaperTest::SetUp();
        write_store({}, {});
        load_store();
        calendarEnabled = false;
    }
};

TEST_F(ApplyWallpaper, SetsTiledDesktopValuesThatDiffer) {
    make_images(1);
    plant_desktop_value(L"TileWallpaper", L"0", 2);
    plant_desktop_value(L"WallpaperStyle", L"2", 2);
    plant_desktop_value(L"WallpaperOriginX", L"100", 4);
    plant_desktop_value(L"WallpaperOriginY", nullptr, 0);
    assign(&monitorImagePaths[0], image(0).c_str());

    EXPECT_EQ(1, apply_wallpaper(false));

    EXPECT_EQ(L"1", desktop_value(L"TileWallpaper").text());
    EXPECT_EQ(REG_SZ, desktop_value(L"TileWallpaper").type);
    EXPECT_EQ(L"0", desktop_value(L"WallpaperStyle").text());
    EXPECT_EQ(L"0", desktop_value(L"WallpaperOriginX").text());
    EXPECT_FALSE(desktop_value(L"WallpaperOriginY").exists);
    EXPECT_TRUE(equals_ascii_nocase(wallpaper_file().c_str(), desktop_value(L"Wallpaper").text().c_str()))
        << desktop_value(L"Wallpaper").text().c_str();
    Bitmap wallpaper = read_bmp(wallpaper_file());
    EXPECT_EQ(64, wallpaper.width);
    EXPECT_EQ(48, wallpaper.height);
    EXPECT_EQ(colour_of(0), wallpaper.at(32, 24));
    EXPECT_EQ(backgroundColour & 0xFFFFFF, wallpaper.at(0, 0));
}

// Values that already read as wanted are left alone: the planted forms without
// terminator would become 4 bytes long if they were written again. (The
// registry adds a terminator itself when the character after the given ones
// is 0, so the planted texts carry another character there.)
TEST_F(ApplyWallpaper, LeavesDesktopValuesThatAlreadyMatch) {
    make_images(1);
    plant_desktop_value(L"TileWallpaper", L"1x", 1);
    plant_desktop_value(L"WallpaperStyle", L"0x", 1);
    plant_desktop_value(L"WallpaperOriginX", L"0x", 1);
    plant_desktop_value(L"WallpaperOriginY", L"7x", 1);
    assign(&monitorImagePaths[0], image(0).c_str());

    EXPECT_EQ(1, apply_wallpaper(true));

    EXPECT_EQ(2u, desktop_value(L"TileWallpaper").bytes.size());
    EXPECT_EQ(2u, desktop_value(L"WallpaperStyle").bytes.size());
    EXPECT_EQ(2u, desktop_value(L"WallpaperOriginX").bytes.size());
    EXPECT_EQ(L"0", desktop_value(L"WallpaperOriginY").text());
}

// The wallpaper is tiled from desktop point (0, 0): with a monitor left of the
// primary, the bitmap starts with the primary's first column.
TEST_F(ApplyWallpaper, BitmapStartsAtThePrimaryMonitor) {
    set_monitors({{0, 0, 64, 48}, {-32, 0, 0, 48}});
    ASSERT_TRUE(write_solid_bmp(image(0), 64, 48, RGB(200, 10, 10)));
    ASSERT_TRUE(write_solid_bmp(image(1), 32, 48, RGB(10, 10, 200)));
    assign(&monitorImagePaths[0], image(0).c_str());
    assign(&monitorImagePaths[1], image(1).c_str());

    EXPECT_EQ(2, apply_wallpaper(false));

    Bitmap wallpaper = read_bmp(wallpaper_file());
    ASSERT_EQ(96, wallpaper.width);
    for (int y : {0, 47}) {
        EXPECT_EQ(RGB(200, 10, 10), wallpaper.at(0, y));
        EXPECT_EQ(RGB(200, 10, 10), wallpaper.at(63, y));
        EXPECT_EQ(RGB(10, 10, 200), wallpaper.at(64, y));
        EXPECT_EQ(RGB(10, 10, 200), wallpaper.at(95, y));
    }
}

// One monitor is never rotated, wherever it lies: the bitmap is its image as is.
TEST_F(ApplyWallpaper, SingleMonitorOffTheOriginIsNotRotated) {
    set_monitors({{100, 0, 164, 48}});
    ASSERT_TRUE(
        write_pattern_bmp(image(0), 64, 48, [](int x, int) { return x < 32 ? RGB(250, 0, 0) : RGB(0, 0, 250); }));
    assign(&monitorImagePaths[0], image(0).c_str());
    EXPECT_EQ(1, apply_wallpaper(false));
    Bitmap wallpaper = read_bmp(wallpaper_file());
    ASSERT_EQ(64, wallpaper.width);
    EXPECT_EQ(RGB(250, 0, 0), wallpaper.at(0, 10));
    EXPECT_EQ(RGB(250, 0, 0), wallpaper.at(31, 10));
    EXPECT_EQ(RGB(0, 0, 250), wallpaper.at(32, 10));
}

// The same image for all monitors (as an image path on the command line
// gives): monitor 0's image everywhere, one image consumed.
TEST_F(ApplyWallpaper, SameImageOnEveryMonitor) {
    set_monitors({{0, 0, 64, 48}, {64, 0, 128, 48}});
    make_images(2);
    assign(&monitorImagePaths[0], image(0).c_str());
    assign(&monitorImagePaths[1], image(1).c_str());
    EXPECT_EQ(1, apply_wallpaper(true));
    Bitmap wallpaper = read_bmp(wallpaper_file());
    ASSERT_EQ(128, wallpaper.width);
    EXPECT_EQ(colour_of(0), wallpaper.at(32, 24));
    EXPECT_EQ(colour_of(0), wallpaper.at(96, 24));
}

TEST_F(ApplyWallpaper, UnreadableImageAppliesNothing) {
    HANDLE file = CreateFileW(image(0).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, "not an image at all", 19, &written, nullptr);
    CloseHandle(file);
    assign(&monitorImagePaths[0], image(0).c_str());
    EXPECT_EQ(0, apply_wallpaper(true));
    EXPECT_FALSE(PathFileExistsW(wallpaper_file().c_str()));
}

// When save_wp.bmp cannot be replaced (here: another handle holds it without
// sharing) the desktop keeps what it shows and nothing is recorded: the next
// change tries the same entry again. A leftover temporary file of a run that
// was ended half way is gone.
TEST_F(ApplyWallpaper, UnwritableWallpaperFileLeavesTheDesktopAndRecordsNothing) {
    std::vector<std::wstring> entries = make_images(2);
    write_store({{slot::fixedList, 1}, {slot::listCounts, 2}, {slot::listPositions, 0}},
                {{slot::listEntries, stored_list(entries)}});
    load_store();
    ASSERT_TRUE(write_file(wallpaper_file() + L".tmp", "left by a killed run"));
    HANDLE file = CreateFileW(wallpaper_file().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    DWORD written = 0;
    WriteFile(file, "keep", 4, &written, nullptr);
    plant_desktop_value(L"TileWallpaper", L"0", 2);
    plant_desktop_value(L"Wallpaper", L"C:\\elsewhere.bmp", 17);
    today = SYSTEMTIME{2026, 7, 0, 9};

    int32_t counts[LIST_COUNT] = {2};
    EXPECT_EQ(CHANGE_NOT_SAVED, run_scheduled_change(counts, 1));

    EXPECT_EQ(L"0", desktop_value(L"TileWallpaper").text());
    EXPECT_EQ(L"C:\\elsewhere.bmp", desktop_value(L"Wallpaper").text());
    EXPECT_EQ(0, stored_int(93));
    EXPECT_EQ(0, stored_int(38, 0));
    CloseHandle(file);
    EXPECT_EQ(read_file(wallpaper_file()), std::vector<uint8_t>({'k', 'e', 'e', 'p'}));
    EXPECT_FALSE(file_exists(wallpaper_file() + L".tmp"));
    EXPECT_FALSE(file_exists(wallpaper_file() + L".old"));

    // Once the file is free the same entry comes, and the record with it.
    EXPECT_EQ(CHANGE_DONE, run_scheduled_change(counts, 1));
    EXPECT_EQ(1, stored_int(93));
    EXPECT_EQ(colour_of(1), read_bmp(wallpaper_file()).at(32, 24));
}

// A run ended between moving the old wallpaper aside and renaming the new
// one into place: the next change puts the old one back before it starts, so
// a change that then fails still leaves the desktop its file.
TEST_F(ApplyWallpaper, OldWallpaperLeftAsideByAnEndedRunIsPutBack) {
    ASSERT_TRUE(write_file(wallpaper_file() + L".old", "the old one"));
    ASSERT_TRUE(write_file(wallpaper_file() + L".tmp", "half a new one"));
    ASSERT_TRUE(write_file(image(0), "no picture"));
    assign(&monitorImagePaths[0], image(0).c_str());
    EXPECT_EQ(0, apply_wallpaper(false));
    EXPECT_EQ(read_file(wallpaper_file()), std::vector<uint8_t>({'t', 'h', 'e', ' ', 'o', 'l', 'd', ' ', 'o', 'n', 'e'}));
    EXPECT_FALSE(file_exists(wallpaper_file() + L".old"));
    EXPECT_FALSE(file_exists(wallpaper_file() + L".tmp"));
}

// A folder where save_wp.bmp belongs is left alone, and the change is not made.
TEST_F(ApplyWallpaper, FolderNamedLikeTheWallpaperFileStaysAndNothingIsRecorded) {
    make_images(1);
    ASSERT_TRUE(CreateDirectoryW(wallpaper_file().c_str(), nullptr));
    assign(&monitorImagePaths[0], image(0).c_str());
    ChangeOutcome outcome = CHANGE_DONE;
    EXPECT_EQ(0, apply_wallpaper(false, nullptr, &outcome));
    EXPECT_EQ(CHANGE_NOT_SAVED, outcome);
    EXPECT_TRUE(PathIsDirectoryW(wallpaper_file().c_str()));
    EXPECT_FALSE(file_exists(wallpaper_file() + L".tmp"));
    RemoveDirectoryW(wallpaper_file().c_str());
}

// An uncompressed TIFF, gray or RGB at 8 bits per sample, whose one strip
// holds a single row: the decoder's pixel buffer is never touched beyond it,
// so even a huge image costs next to no memory.
std::vector<uint8_t> one_row_tiff(uint32_t width, uint32_t height, bool rgb) {
    const uint32_t samples = rgb ? 3 : 1, entryCount = 8;
    const uint32_t bitsOffset = 8 + 2 + 12 * entryCount + 4, dataOffset = bitsOffset + 8;
    std::vector<uint8_t> file = {'I', 'I', 42, 0, 8, 0, 0, 0};
    auto put = [&file](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) file.push_back((uint8_t)(v >> (8 * i)));
    };
    enum { SHORT = 3, LONG = 4 };
    const uint32_t entries[8][4] = {
        {256, LONG, 1, width},    {257, LONG, 1, height},         {258, SHORT, samples, rgb ? bitsOffset : 8},
        {259, SHORT, 1, 1},       {262, SHORT, 1, rgb ? 2u : 1u}, {273, LONG, 1, dataOffset},
        {277, SHORT, 1, samples}, {279, LONG, 1, width * samples}};
    put(entryCount, 2);
    for (const auto& e : entries) {
        put(e[0], 2);
        put(e[1], 2);
        put(e[2], 4);
        put(e[3], 4);
    }
    put(0, 4);
    for (int i = 0; i < 3; ++i) put(8, 2);
    file.resize(dataOffset + width * samples, 0x80);
    return file;
}

// A later monitor's picture whose 24-bit form would pass 2 GiB is refused
// before anything is allocated for it: that monitor stays black, the first
// one is drawn.
TEST_F(ApplyWallpaper, LaterMonitorsPictureOverTheBitmapLimitLeavesItBlack) {
    set_monitors({{0, 0, 64, 48}, {64, 0, 128, 48}});
    make_images(1);
    std::wstring huge = folder + L"\\huge.tif";
    ASSERT_TRUE(write_file(huge, one_row_tiff(65536, 21846, false)));
    assign(&monitorImagePaths[0], image(0).c_str());
    assign(&monitorImagePaths[1], huge.c_str());

    EXPECT_EQ(1, apply_wallpaper(false));

    Bitmap wallpaper = read_bmp(wallpaper_file());  // 24-bit files only
    ASSERT_EQ(128, wallpaper.width);
    EXPECT_EQ(colour_of(0), wallpaper.at(32, 24));
    EXPECT_EQ(RGB(0, 0, 0), wallpaper.at(96, 24));
    EXPECT_TRUE(equals_ascii_nocase(wallpaper_file().c_str(), desktop_value(L"Wallpaper").text().c_str()));
}

// The change is recorded only once its wallpaper file is in place and the
// desktop shows it.
std::wstring fileWatchedByTheRecord;
int32_t recordedImages;
bool fileExistedAtTheRecord;
bool recordSucceeds = true;

bool note_record(int32_t imagesUsed) {
    recordedImages = imagesUsed;
    fileExistedAtTheRecord = PathFileExistsW(fileWatchedByTheRecord.c_str()) != FALSE &&
                             equals_ascii_nocase(fileWatchedByTheRecord.c_str(), desktop_value(L"Wallpaper").text().c_str());
    return recordSucceeds;
}

TEST_F(ApplyWallpaper, ChangeIsRecordedOnceTheWallpaperIsSet) {
    set_monitors({{0, 0, 64, 48}, {64, 0, 128, 48}});
    make_images(2);
    assign(&monitorImagePaths[0], image(0).c_str());
    assign(&monitorImagePaths[1], image(1).c_str());
    plant_desktop_value(L"Wallpaper", L"C:\\elsewhere.bmp", 17);
    fileWatchedByTheRecord = wallpaper_file();
    recordedImages = 0;
    fileExistedAtTheRecord = false;
    ChangeOutcome outcome = CHANGE_NOT_SHOWN;
    EXPECT_EQ(2, apply_wallpaper(false, note_record, &outcome));
    EXPECT_EQ(CHANGE_DONE, outcome);
    EXPECT_EQ(2, recordedImages);
    EXPECT_TRUE(fileExistedAtTheRecord);

    recordSucceeds = false;  // a store that does not take the record
    EXPECT_EQ(2, apply_wallpaper(false, note_record, &outcome));
    EXPECT_EQ(CHANGE_NOT_RECORDED, outcome);
    recordSucceeds = true;
}

// The interactive change says what failed, and records nothing: a desktop
// whose bitmap would pass 2 GiB cannot be composed (30003), nor can an entry
// whose picture passes it, which has no preview (30003), and a wallpaper file
// held open cannot be replaced (30100).
TEST_F(ApplyWallpaper, InteractiveChangeThatFailsShowsWhy) {
    std::vector<std::wstring> entries = make_images(1);
    std::wstring huge = folder + L"\\huge.tif";
    ASSERT_TRUE(write_file(huge, one_row_tiff(65536, 21846, false)));
    entries.push_back(huge);
    for (const std::wstring& e : entries) {
        WideString s = {};
        assign(&s, e.c_str());
        add_entry(&imageLists[0], &s);
        free_wide_string(&s);
    }
    imageLists[0].currentIndex = -1;
    sameImageAllMonitors = true;
    WideString picture = {};  // the previewed entry, empty without a preview
    WideString language = {};
    assign(&language, L"English");
    ASSERT_TRUE(load_language_module(&language));
    struct Case {
        uint32_t text;
        RECT monitor;
        int entry;
        bool preview, held;
    } cases[] = {{30003, {0, 0, 27000, 27000}, 0, true, false},
                 {30003, {0, 0, 64, 48}, 1, false, false},
                 {30100, {0, 0, 64, 48}, 0, true, true}};
    for (const Case& c : cases) {
        set_monitors({c.monitor});
        if (c.preview) assign(&picture, entries[c.entry].c_str());
        else free_wide_string(&picture);
        HANDLE held = c.held ? CreateFileW(wallpaper_file().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr)
                             : INVALID_HANDLE_VALUE;
        WideString expected = {};
        load_text(c.text, &expected);
        DialogWatch watch;
        watch.expect(dialog_query(), pressing(L"OK"));
        apply_shown_list_entry(0, c.entry, &picture);
        ASSERT_EQ(watch.seen().size(), 1u) << c.text << " entry " << c.entry;
        EXPECT_EQ(watch.seen()[0].message, text_of(&expected));
        EXPECT_EQ(-7, stored_int(93, -7));
        EXPECT_EQ(0, stored_int(38, 0));
        EXPECT_EQ(composedBitmap, nullptr);
        if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
        DeleteFileW(wallpaper_file().c_str());
        free_wide_string(&expected);
    }
    free_wide_string(&picture);
    free_list(&imageLists[0]);
    free_language_module();
    free_wide_string(&language);
}

}  // namespace
