// Choosing the next image from stored lists, and the change record it leaves.
#include "wallpaper_fixture.h"

#include "render/dates.h"
#include "wallpaper/selection.h"
#include "image/image_loader.h"

using namespace wallpaper_test;

namespace {

struct ScheduledCase {
    const char* name;
    int monitors;              // side by side, 64 x 48 each
    int list;                  // the one list with entries
    int images;                // entries of that list (all stored)
    std::vector<int> missing;  // entries whose file does not exist
    int storedCount;           // the stored count; 0: the number of entries
    int currentList;  // as stored; with a fixed list out of range, so that list 0 is used and slot 36 must stay
    int currentIndex;
    int step;
    bool fixedList;
    bool randomOrder;
    // expected
    bool changes;
    std::vector<int> shown;  // entry per monitor
    int recordedIndex;
    int recordedStep;
    std::vector<int> unreadable = {};  // entries whose file no decoder reads
};

// Files that exist but are no picture Dorvex can read: random bytes, a PNG
// cut inside its header.
void make_unreadable(const std::wstring& path, int kind) {
    static const uint8_t cutPng[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H'};
    if (kind % 2)
        ASSERT_TRUE(write_file(path, cutPng, sizeof cutPng));
    else
        ASSERT_TRUE(write_file(path, "\x13\x37 not a picture at all, only bytes"));
}

class ScheduledChange : public WallpaperTest, public ::testing::WithParamInterface<ScheduledCase> {};

TEST_P(ScheduledChange, ChoosesAndRecords) {
    const ScheduledCase& c = GetParam();
    std::vector<RECT> monitors;
    for (int m = 0; m < c.monitors; ++m) monitors.push_back({64 * m, 0, 64 * (m + 1), 48});
    set_monitors(monitors);

    std::vector<std::wstring> entries = make_images(c.images, c.missing);
    for (int k : c.unreadable) make_unreadable(entries[k], k);
    int count = c.storedCount ? c.storedCount : c.images;
    std::vector<StoredInt> ints = {{slot::currentList, c.currentList},
                                   {slot::lastChangeImageCount, c.step},
                                   {slot::fixedList, c.fixedList},
                                   {slot::randomOrder, c.randomOrder},
                                   {slot::listPositions + (uint32_t)c.list, c.currentIndex},
                                   {slot::startDelay, 7}};
    if (c.images) ints.push_back({slot::listCounts + (uint32_t)c.list, count});
    std::vector<StoredBlob> blobs;
    if (c.images) blobs.push_back({slot::listEntries + (uint32_t)c.list, stored_list(entries)});
    write_store(ints, blobs);
    load_store();
    calendarEnabled = false;  // the pixels checked are the images' own
    today = SYSTEMTIME{2026, 3, 0, 14};

    int32_t counts[LIST_COUNT] = {};
    counts[c.list] = c.images ? count : 0;
    EXPECT_EQ(c.changes ? CHANGE_DONE : CHANGE_NOT_SHOWN, run_scheduled_change(counts, c.step));

    if (!c.changes) {
        if (c.unreadable.empty()) EXPECT_EQ(0u, monitorImagePaths[0].length);
        EXPECT_FALSE(PathFileExistsW(wallpaper_file().c_str()));
        EXPECT_EQ(INT32_MIN, stored_int(slot::lastChangeYear));
        return;
    }
    for (int m = 0; m < c.monitors; ++m)
        EXPECT_EQ(entries[c.shown[m]], path_of(monitorImagePaths[m])) << "monitor " << m;
    // A fixed list leaves the stored list number alone.
    EXPECT_EQ(c.fixedList ? c.currentList : c.list, stored_int(slot::currentList));
    EXPECT_EQ(c.recordedIndex, stored_int(slot::listPositions + c.list));
    EXPECT_EQ(c.recordedStep, stored_int(slot::lastChangeImageCount));
    EXPECT_EQ(2026, stored_int(slot::lastChangeYear));
    EXPECT_EQ(3, stored_int(slot::lastChangeMonth));
    EXPECT_EQ(14, stored_int(slot::lastChangeDay));
    // The record is a partial save: everything else stays.
    EXPECT_EQ(7, stored_int(slot::startDelay));
    EXPECT_EQ(count, stored_int(slot::listCounts + c.list));
    SettingsReader* reader = open_settings_reader();
    std::vector<wchar_t> blob = stored_list(entries);
    std::vector<wchar_t> read(blob.size());
    EXPECT_EQ(blob.size() * 2,
              read_blob_slot(reader, slot::listEntries + c.list, read.data(), (uint32_t)blob.size() * 2));
    EXPECT_EQ(blob, read);
    close_settings_reader(reader);

    // The wallpaper file holds each monitor's image side by side.
    Bitmap wallpaper = read_bmp(wallpaper_file());
    ASSERT_EQ(64 * c.monitors, wallpaper.width);
    for (int m = 0; m < c.monitors; ++m)
        EXPECT_EQ(colour_of(c.shown[m]), wallpaper.at(64 * m + 32, 24)) << "monitor " << m;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScheduledChange,
    ::testing::Values(
        ScheduledCase{"index_4_of_5_wraps_to_0", 1, 0, 5, {}, 0, 8, 4, 1, true, false, true, {0}, 0, 1},
        ScheduledCase{"two_monitors_step_2", 2, 0, 10, {}, 0, 7, 2, 2, false, false, true, {4, 5}, 4, 2},
        ScheduledCase{"missing_entry_then_step_1", 1, 0, 8, {4}, 0, -3, 2, 2, true, false, true, {5}, 5, 1},
        ScheduledCase{"only_list_3_in_last_pass", 1, 3, 4, {}, 0, 3, -1, 1, false, false, true, {0}, 0, 1},
        ScheduledCase{"fixed_list_empty", 1, 2, 0, {}, 0, 2, -1, 1, true, false, false, {}, 0, 0},
        ScheduledCase{"random_with_one_entry", 1, 5, 1, {}, 0, 5, 0, 1, true, true, true, {0}, 0, 1},
        ScheduledCase{"second_monitor_skips_missing", 2, 1, 4, {3}, 0, 1, 1, 1, true, false, true, {2, 0}, 2, 2},
        // Stored values below -1 mean none, as -1 does; a step below 1 is one image.
        ScheduledCase{"negative_step_counts_as_one", 1, 0, 3, {}, 0, 0, 0, -5, true, false, true, {1}, 1, 1},
        ScheduledCase{"position_far_below_zero_is_none", 1, 0, 3, {}, 0, 0, -1000000, 1, true, false, true, {0}, 0, 1},
        // Entries that cannot be read are passed over, once round the list.
        ScheduledCase{"unreadable_entry_is_passed_over", 1, 0, 4, {}, 0, 0, 0, 1, true, false, true, {3}, 3, 1, {1, 2}},
        ScheduledCase{"unreadable_last_entry_wraps", 1, 0, 3, {}, 0, 0, 1, 1, true, false, true, {0}, 0, 1, {2}},
        ScheduledCase{"unreadable_and_missing", 2, 0, 5, {2}, 0, 0, 0, 1, true, false, true, {3, 4}, 3, 2, {1}},
        ScheduledCase{"second_monitor_passes_over_unreadable", 3, 0, 6, {}, 0, 0, 0, 1, true, false, true, {1, 3, 4}, 1,
                      3, {2}},
        ScheduledCase{"no_entry_readable_changes_nothing", 1, 0, 2, {}, 0, 0, 0, 1, true, false, false, {}, 0, 0,
                      {0, 1}}),
    [](const ::testing::TestParamInfo<ScheduledCase>& info) { return std::string(info.param.name); });

// The start-up options that keep the list, and with the calendar also the
// entry: list 3 was used last (its entry 1), list 4 comes next.
struct KeepCase {
    const char* name;
    bool oncePerDay, calendarOnly, calendar;
    // The entry counts within its list, not within the six images: entry 0 of list 4 is images[3].
    int list, entry;  // expected
};

class KeepListOrEntry : public WallpaperTest, public ::testing::WithParamInterface<KeepCase> {};

TEST_P(KeepListOrEntry, ChoosesAndRecords) {
    const KeepCase& c = GetParam();
    std::vector<std::wstring> images = make_images(6);
    std::vector<std::wstring> list3(images.begin(), images.begin() + 3), list4(images.begin() + 3, images.end());
    // List 4 has no stored position, so a change that moves on to it must begin at its entry 0.
    write_store(
        {{slot::currentList, 3}, {slot::listPositions + 3, 1}, {slot::listCounts + 3, 3}, {slot::listCounts + 4, 3}},
        {{slot::listEntries + 3, stored_list(list3)}, {slot::listEntries + 4, stored_list(list4)}});
    load_store();
    startupOncePerDay = c.oncePerDay;
    startupCalendarOnly = c.calendarOnly;
    calendarEnabled = c.calendar;
    today = SYSTEMTIME{2026, 3, 0, 14};

    int32_t counts[LIST_COUNT] = {0, 0, 0, 3, 3};
    run_scheduled_change(counts, 1);

    const std::vector<std::wstring>& used = c.list == 3 ? list3 : list4;
    EXPECT_EQ(used[c.entry], path_of(monitorImagePaths[0]));
    EXPECT_EQ(c.list, stored_int(slot::currentList));
    EXPECT_EQ(c.entry, stored_int(slot::listPositions + c.list));
    EXPECT_EQ(14, stored_int(slot::lastChangeDay));
    // The options are globals that later tests would otherwise inherit. The checks above are all
    // EXPECTs, so this line is reached even when one fails.
    startupOncePerDay = startupCalendarOnly = false;
}

// With all three options on, list 3 and its entry 1 stay. Without the calendar there is nothing to
// redraw, so the entry moves from 1 to 2 but the list is still kept. Calendar-only has no effect
// unless once-per-day is on too, and once-per-day alone keeps nothing; both of these cases go on
// to list 4.
INSTANTIATE_TEST_SUITE_P(Cases, KeepListOrEntry,
                         ::testing::Values(KeepCase{"calendar_only_redraws_the_last_image", true, true, true, 3, 1},
                                           KeepCase{"calendar_only_without_calendar_moves_the_entry", true, true, false,
                                                    3, 2},
                                           KeepCase{"calendar_only_needs_once_per_day", false, true, true, 4, 0},
                                           KeepCase{"once_per_day_alone_moves_on", true, false, true, 4, 0}),
                         [](const ::testing::TestParamInfo<KeepCase>& info) { return std::string(info.param.name); });

// The stored entries are read up to their terminators whatever the count
// claims: an entry of 997 characters, an entry no path can be between two
// good ones (skipped alone), a count far beyond the entries there.
TEST_F(WallpaperTest, StoredEntriesAreReadWhateverTheCountClaims) {
    std::vector<std::wstring> entries = make_images(2);
    std::wstring longPath = make_long_path(folder, 997);
    ASSERT_FALSE(longPath.empty());
    ASSERT_TRUE(write_solid_bmp(L"\\\\?\\" + longPath, 16, 12, colour_of(7)));
    std::wstring tooLong(LONGEST_PATH + 1, L'x');
    write_store({{slot::listCounts, 4}},
                {{slot::listEntries, stored_list({longPath, entries[0], tooLong, entries[1]})}});
    load_store();
    currentList = 0;
    EXPECT_TRUE(fill_monitor_paths_from_store(0, 1));
    EXPECT_EQ(longPath, path_of(monitorImagePaths[0]));
    EXPECT_TRUE(fill_monitor_paths_from_store(1, 4));
    EXPECT_EQ(entries[0], path_of(monitorImagePaths[0]));
    EXPECT_FALSE(fill_monitor_paths_from_store(2, 4));
    EXPECT_TRUE(fill_monitor_paths_from_store(3, 4));
    EXPECT_EQ(entries[1], path_of(monitorImagePaths[0]));

    // A count of 0x7FFFFFFF over two entries: "/s" moves from the second to
    // the first, as over a count of 2, and the record keeps the stored list.
    write_store({{slot::listCounts, INT32_MAX}, {slot::listPositions, 1}, {slot::fixedList, 1}},
                {{slot::listEntries, stored_list(entries)}});
    load_store();
    int32_t counts[LIST_COUNT] = {INT32_MAX};
    run_scheduled_change(counts, 1);
    EXPECT_EQ(entries[0], path_of(monitorImagePaths[0]));
    EXPECT_EQ(0, stored_int(slot::listPositions));
    EXPECT_EQ(INT32_MAX, stored_int(slot::listCounts));
    DeleteFileW((L"\\\\?\\" + longPath).c_str());
}

TEST_F(WallpaperTest, StoredPositionsOutsideTheListFindNothing) {
    std::vector<std::wstring> entries = make_images(2);
    write_store({{slot::listCounts, 2}}, {{slot::listEntries, stored_list(entries)}});
    load_store();
    currentList = 0;
    EXPECT_FALSE(fill_monitor_paths_from_store(-1, 2));
    EXPECT_FALSE(fill_monitor_paths_from_store(2, 2));
    // A count larger than the stored strings: there are no positions past them.
    EXPECT_FALSE(fill_monitor_paths_from_store(3, 5));
    EXPECT_FALSE(fill_monitor_paths_from_store(2, 5));
    EXPECT_TRUE(fill_monitor_paths_from_store(1, 5));
}

// A list none of whose entries can be read is passed over like an empty one:
// the next list's entry is shown and recorded, so that list cannot hold the
// rotation up.
TEST_F(WallpaperTest, ListWithoutAReadableEntryLeavesTheChangeToTheNext) {
    std::vector<std::wstring> entries = make_images(3);
    make_unreadable(entries[0], 0);
    make_unreadable(entries[1], 1);
    std::vector<std::wstring> unreadable(entries.begin(), entries.begin() + 2), good(entries.begin() + 2, entries.end());
    write_store({{slot::currentList, 7}, {slot::listCounts, 2}, {slot::listCounts + 1, 1}},
                {{slot::listEntries, stored_list(unreadable)}, {slot::listEntries + 1, stored_list(good)}});
    load_store();
    calendarEnabled = false;
    int32_t counts[LIST_COUNT] = {2, 1};
    EXPECT_EQ(CHANGE_DONE, run_scheduled_change(counts, 1));
    EXPECT_EQ(1, stored_int(slot::currentList));
    EXPECT_EQ(0, stored_int(slot::listPositions + 1));
    EXPECT_EQ(INT32_MIN, stored_int(slot::listPositions));
    EXPECT_EQ(colour_of(2), read_bmp(wallpaper_file()).at(32, 24));
}

TEST_F(WallpaperTest, StoreWithListNumberOutOfRangeUsesList0) {
    std::vector<std::wstring> entries = make_images(2);
    // The number 1000 is kept in the store, as the last check shows; only the change itself falls
    // back to list 0. No position is stored, so it starts at entry 0.
    write_store({{slot::currentList, 1000}, {slot::fixedList, 1}, {slot::listCounts, 2}},
                {{slot::listEntries, stored_list(entries)}});
    load_store();
    int32_t counts[LIST_COUNT] = {2};
    run_scheduled_change(counts, 1);
    EXPECT_EQ(entries[0], path_of(monitorImagePaths[0]));
    EXPECT_EQ(1000, stored_int(slot::currentList));
}

// r / 4294967295 x (n - 1), rounded: the ends of the range of r reach the
// first and the last entry, the middle the middle one.
TEST(RandomOrder, ScalesTheRandomNumberOntoTheEntries) {
    // For five entries the result is r / 4294967295 x 4. 0x1FFFFFFF gives just under 0.5 and
    // rounds to 0, 0x20000001 gives just over 0.5 and rounds to 1. With two entries the border
    // lies between 0x7FFFFFFF and 0x80000000. One entry makes the factor 0, so even the largest r
    // stays at 0.
    struct Case {
        uint32_t r;
        int32_t n, position;
    } cases[] = {{0, 5, 0},           {0x80000000u, 5, 2}, {0xFFFFFFFFu, 5, 4}, {0x1FFFFFFFu, 5, 0},
                 {0x20000001u, 5, 1}, {0xFFFFFFFFu, 1, 0}, {0x80000000u, 2, 1}, {0x7FFFFFFFu, 2, 0}};
    for (const Case& c : cases) EXPECT_EQ(c.position, random_entry_position(c.r, c.n)) << c.r << " of " << c.n;
}

struct DayCase {
    const char* name;
    // If false, no store is written at all and recordedDate is ignored.
    bool recorded;
    SYSTEMTIME recordedDate;
    SYSTEMTIME today;
    bool newDay;
};

class NewDay : public WallpaperTest, public ::testing::WithParamInterface<DayCase> {};

// load_store is not called, so the recorded date can only reach is_new_day through the reader. The
// other side of the comparison is the global today.
TEST_P(NewDay, ComparesTheRecordedDateWithToday) {
    const DayCase& c = GetParam();
    if (c.recorded)
        write_store({{slot::lastChangeYear, c.recordedDate.wYear},
                     {slot::lastChangeMonth, c.recordedDate.wMonth},
                     {slot::lastChangeDay, c.recordedDate.wDay}},
                    {});
    today = c.today;
    SettingsReader* reader = open_settings_reader();
    EXPECT_EQ(c.newDay, is_new_day(reader));
    close_settings_reader(reader);
}

// The rows next_day and same_day_other_month each differ from the recorded date in a single field,
// so comparing only the day or only the month would fail one of them.
INSTANTIATE_TEST_SUITE_P(Cases, NewDay,
                         ::testing::Values(DayCase{"no_store", false, {}, {2026, 5, 0, 4}, true},
                                           DayCase{"same_day", true, {2026, 5, 0, 4}, {2026, 5, 0, 4}, false},
                                           DayCase{"next_day", true, {2026, 5, 0, 4}, {2026, 5, 0, 5}, true},
                                           DayCase{"new_year", true, {2025, 12, 0, 31}, {2026, 1, 0, 1}, true},
                                           DayCase{
                                               "same_day_other_month", true, {2026, 4, 0, 4}, {2026, 5, 0, 4}, true}),
                         [](const ::testing::TestParamInfo<DayCase>& info) { return std::string(info.param.name); });

TEST_F(WallpaperTest, DateWithOnlyTheYearRecordedIsANewDay) {
    // The year matches today's, but month and day were never written. Missing parts must count as
    // a difference and not be skipped.
    write_store({{slot::lastChangeYear, 2026}}, {});
    today = SYSTEMTIME{2026, 1, 0, 1};
    SettingsReader* reader = open_settings_reader();
    EXPECT_TRUE(is_new_day(reader));
    close_settings_reader(reader);
}

// The in-memory lists: further monitors take the next existing entries; one
// that finds none keeps its empty path.
TEST_F(WallpaperTest, FurtherMonitorsFromTheShownList) {
    std::vector<std::wstring> entries = make_images(4, {1, 3});
    set_monitors({{0, 0, 64, 48}, {64, 0, 128, 48}, {128, 0, 192, 48}});
    load_store();
    ImageList* list = &imageLists[2];
    for (const std::wstring& e : entries) {
        WideString s = {};
        assign(&s, e.c_str());
        add_entry(list, &s);
        free_wide_string(&s);
    }
    fill_monitor_paths_from_list(2, 0);
    EXPECT_EQ(entries[2], path_of(monitorImagePaths[1]));
    EXPECT_EQ(entries[0], path_of(monitorImagePaths[2]));

    for (WideString& path : monitorImagePaths) free_wide_string(&path);
    free_list(list);
    WideString s = {};
    assign(&s, entries[1].c_str());
    add_entry(list, &s);
    free_wide_string(&s);
    fill_monitor_paths_from_list(2, 0);
    EXPECT_EQ(0u, monitorImagePaths[1].length);
    EXPECT_EQ(0u, monitorImagePaths[2].length);
    free_list(list);
}

TEST_F(WallpaperTest, SelectedEntryIsAppliedAndRecorded) {
    std::vector<std::wstring> entries = make_images(3);
    set_monitors({{0, 0, 64, 48}, {64, 0, 128, 48}});
    write_store({{slot::currentList, 0}}, {});
    load_store();
    ImageList* list = &imageLists[1];
    for (const std::wstring& e : entries) {
        WideString s = {};
        assign(&s, e.c_str());
        add_entry(list, &s);
        free_wide_string(&s);
    }
    calendarEnabled = false;
    WideString picture = {};
    assign(&picture, entries[2].c_str());
    dayTypes[1][1] = DAY_HOLIDAY;

    apply_shown_list_entry(1, 2, &picture);

    EXPECT_EQ(1, currentList);
    EXPECT_EQ(2, list->currentIndex);
    EXPECT_EQ(1, stored_int(slot::currentList));
    EXPECT_EQ(2, stored_int(slot::listPositions + 1));
    EXPECT_EQ(2, stored_int(slot::lastChangeImageCount));
    Bitmap wallpaper = read_bmp(wallpaper_file());
    ASSERT_EQ(128, wallpaper.width);
    EXPECT_EQ(colour_of(2), wallpaper.at(32, 24));
    EXPECT_EQ(colour_of(0), wallpaper.at(96, 24));
    for (const WideString& path : monitorImagePaths) EXPECT_EQ(0u, path.length);
    EXPECT_EQ(DAY_WEEKDAY, dayTypes[1][1]);
    free_list(list);
    free_wide_string(&picture);
}

TEST_F(WallpaperTest, NothingSelectedChangesNothing) {
    write_store({}, {});
    load_store();
    const WideString none = {};
    apply_shown_list_entry(0, 0, &none);
    EXPECT_FALSE(PathFileExistsW(wallpaper_file().c_str()));
    EXPECT_EQ(INT32_MIN, stored_int(slot::lastChangeYear));
}

}  // namespace
