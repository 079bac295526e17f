// The settings model: defaults, load rules and the full save's byte image.
#include "base/store_support.h"
#include "base/monitors.h"
#include "base/settings.h"
#include "base/image_lists.h"
#include "support/monitor_layout.h"
#include <shlobj.h>
#include <functional>

using namespace store_test;

namespace {

std::wstring text(const WideString& s) { return std::wstring(text_of(&s), s.length); }

std::vector<std::wstring> texts(const StringNode* list) {
    std::vector<std::wstring> result;
    for (; list; list = list->next) result.push_back(text(list->text));
    return result;
}

// 500 bytes is the size of the structure without its last member, iPaddedBorderWidth, and it must
// be the same in cbSize and in the call. If the call fails, the zeroed structure gives an empty
// face.
std::wstring menu_font_face() {
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = 500;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, 500, &metrics, 0);
    return metrics.lfMenuFont.lfFaceName;
}

// An empty result means that the folder is not available. The byte image test then expects no
// favourites blob.
std::wstring pictures_folder() {
    wchar_t buffer[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_MYPICTURES, nullptr, SHGFP_TYPE_CURRENT, buffer))) return L"";
    return buffer;
}

}  // namespace

class SettingsModel : public StoreTest {
protected:
    // The settings are process-wide globals, so every test starts and ends with a reset. The
    // monitor layout is set first, because the default position of the calendar is worked out from
    // the monitor's width.
    void SetUp() override {
        StoreTest::SetUp();
        set_monitors({{0, 0, 1920, 1080}});  // one monitor, so calX's default is 1784
        reset_settings();
    }
    void TearDown() override {
        reset_settings();
        StoreTest::TearDown();
    }
    // Loads the settings from the store file as start-up does.
    void load() {
        // Unlike a complete load this leaves out load_lists: captions and positions come from the
        // store, but image entries do not. Tests that need entries add them in memory.
        SettingsReader* reader = open_settings_reader();
        load_settings(reader);
        load_window_placement(reader);
        close_settings_reader(reader);
    }
    // Replaces the store file first, so the settings loaded afterwards come from exactly these
    // bytes.
    void load(const std::vector<uint8_t>& bytes) {
        store(bytes);
        load();
    }
};

TEST_F(SettingsModel, LoadRulesCorrectStoredValues) {
    // Each row is a store with a single integer in it. The setting is read through a function
    // because the globals differ in type and have to be looked at after the load. The rows show
    // three ways to correct a value: sizes and gaps are clamped (calFontSize 40 gives 36 and 5
    // gives 8), an unknown choice falls back to a fixed value (optionsPage 3 gives 0, not 2), and
    // switches take bit 0 alone (2 gives 0, -1 gives 1).
    struct Case {
        uint32_t slot;
        int32_t stored;
        std::function<int()> setting;
        int expected;
    } cases[] = {
        {slot::uiFontHeight, -13, [] { return uiFontHeight; }, -12},
        {slot::uiFontHeight, -14, [] { return uiFontHeight; }, -14},
        {slot::uiFontHeight, -16, [] { return uiFontHeight; }, -16},
        {slot::uiFontWeight, 600, [] { return uiFontWeight; }, 400},
        {slot::uiFontWeight, 700, [] { return uiFontWeight; }, 700},
        {slot::calFontSize, 40, [] { return calFontSize; }, 36},
        {slot::calFontSize, 5, [] { return calFontSize; }, 8},
        {slot::calFontSize, 20, [] { return calFontSize; }, 20},
        {slot::calMonths, 0, [] { return calMonths; }, 1},
        {slot::calMonths, 4, [] { return calMonths; }, 3},
        {slot::calColumnGap, 1, [] { return calColumnGap; }, 2},
        {slot::calColumnGap, 37, [] { return calColumnGap; }, 36},
        {slot::calRowGap, -5, [] { return calRowGap; }, 2},
        {slot::calRowGap, 100, [] { return calRowGap; }, 36},
        {slot::optionsPage, -1, [] { return optionsPage; }, 0},
        {slot::optionsPage, 3, [] { return optionsPage; }, 0},
        {slot::optionsPage, 2, [] { return optionsPage; }, 2},
        {slot::calendarEnabled, 2, [] { return (int)calendarEnabled; }, 0},  // bit 0 only
        {slot::calendarEnabled, 3, [] { return (int)calendarEnabled; }, 1},
        {slot::randomOrder, -1, [] { return (int)randomOrder; }, 1},
        {slot::largeDialogFont, 0x10, [] { return (int)largeDialogFont; }, 0},
        {slot::minImageSizeIndex, 9, [] { return minImageSizeIndex; },
         9},  // checked at the interactive start, not here
        {slot::currentList, 5, [] { return currentList; }, 5},
        {slot::listPositions, 7, [] { return imageLists[0].currentIndex; }, 7},
        {slot::windowClientWidth, 100, [] { return windowClientWidth; }, 645},
        {slot::windowClientHeight, 900, [] { return windowClientHeight; }, 900},
        {slot::windowMaximized, 3, [] { return (int)windowMaximized; }, 1},
        {slot::calX, -50, [] { return calX; }, -50},
        {slot::backgroundColour, 0x123456, [] { return (int)backgroundColour; }, 0x123456},
    };
    for (const Case& c : cases) {
        // Every row loads again over the values of the row before, without a reset in between.
        load(StoreBuilder().integer(c.slot, c.stored).bytes());
        EXPECT_EQ(c.setting(), c.expected) << "slot " << c.slot << " stored " << c.stored;
    }
}

TEST_F(SettingsModel, FirstStartWithoutAFileTakesTheDefaults) {
    load();
    // The pictures folder is offered only when there is no store at all. A loaded store with an
    // empty favourites slot means none, as the next test checks.
    EXPECT_EQ(texts(favouriteFolders), std::vector<std::wstring>{pictures_folder()});
    EXPECT_TRUE(calendarEnabled);
    EXPECT_EQ(backgroundColour, GetSysColor(COLOR_BACKGROUND));
    // The calendar's default left edge is 136 pixels from the right edge of the monitor set in
    // SetUp: 1920 - 136 = 1784.
    EXPECT_EQ(calX, 1920 - 136);
    for (int i = 0; i < IMAGE_LIST_COUNT; i++) {
        // Captions count from 1 while the lists are indexed from 0. An index of -1 stands for no
        // current image.
        EXPECT_EQ(text(imageLists[i].caption), std::to_wstring(i + 1));
        EXPECT_EQ(imageLists[i].currentIndex, -1);
    }
    EXPECT_EQ(text(uiFontFace), menu_font_face());
    EXPECT_EQ(text(calFontFace), menu_font_face());
    EXPECT_EQ(uiFontHeight, -12);
    EXPECT_EQ(minImageSizes[4].width, 1280);
    EXPECT_EQ(minImageSizes[4].height, 1024);
    EXPECT_EQ(treeHideHidden, 2);
    // 0x0411 is the Windows language identifier for Japanese, so the built-in holidays start
    // switched on only for that interface language.
    EXPECT_EQ(builtinHolidays, GetUserDefaultUILanguage() == 0x0411);
    EXPECT_FALSE(listsEdited);
    SYSTEMTIME now;
    GetLocalTime(&now);
    EXPECT_EQ(today.wYear, now.wYear);
}

TEST_F(SettingsModel, LoadedStoreWithoutFavouritesGivesNone) {
    // One unrelated integer is enough to make the store count as loaded, which turns off the
    // first-start default for the favourites.
    load(StoreBuilder().integer(slot::startDelay, 3).bytes());
    EXPECT_EQ(favouriteFolders, nullptr);
    EXPECT_EQ(startDelay, 3);
}

// The calendar face falls back to the interface face just loaded, not to the system's menu font.
// The load therefore has to settle uiFontFace before calFontFace.
TEST_F(SettingsModel, CalendarFaceDefaultsToTheLoadedInterfaceFace) {
    load(StoreBuilder().string(slot::uiFontFace, L"Tahoma").bytes());
    EXPECT_EQ(text(uiFontFace), L"Tahoma");
    EXPECT_EQ(text(calFontFace), L"Tahoma");
    load(StoreBuilder().string(slot::uiFontFace, L"Tahoma").string(slot::calFontFace, L"Arial").bytes());
    EXPECT_EQ(text(calFontFace), L"Arial");
}

TEST_F(SettingsModel, KindMismatchesAndEmptyStringsTakeTheDefault) {
    // The text "12" is not converted to a number, so the size falls back to 10. An empty caption
    // falls back to the list's number just as a missing one does.
    load(StoreBuilder()
             .string(slot::calFontSize, L"12")
             .integer(slot::uiFontFace, 5)
             .string(slot::listNames, L"")
             .string(slot::listNames + 1, L"Holiday")
             .bytes());
    EXPECT_EQ(calFontSize, 10);
    EXPECT_EQ(text(uiFontFace), menu_font_face());
    EXPECT_EQ(text(imageLists[0].caption), L"1");
    EXPECT_EQ(text(imageLists[1].caption), L"Holiday");
}

TEST_F(SettingsModel, FullSaveOfTheDefaultsHasTheFixedByteImage) {
    // There is no file at this point, so the save writes pure defaults.
    load();
    ASSERT_TRUE(save_settings());

    // The store every first start writes, slot by slot from the format rules.
    StoreBuilder expected;
    // The order of these rows does not matter, since each integer sits in its own table entry.
    // Values that depend on the machine (desktop colour, interface language, menu font, pictures
    // folder) are asked for at run time, so the image holds on any system. A changed default or a
    // new slot in the full save has to be entered here as well.
    const std::pair<uint32_t, int32_t> integers[] = {
        {slot::wheelMovesSelection, 0},
        {slot::backgroundColour, (int32_t)GetSysColor(COLOR_BACKGROUND)},
        {slot::startDelay, 0},
        {slot::uiFontHeight, -12},
        {slot::minImageSizeIndex, 0},
        {slot::treeExpandDesktop, 1},
        {slot::treeExpandFavourites, 1},
        {slot::includeSubfolders, 0},
        {slot::minImageSizes_width, 0},
        {slot::minImageSizes_width + 1, 800},
        {slot::minImageSizes_width + 2, 1024},
        {slot::minImageSizes_width + 3, 1280},
        {slot::minImageSizes_width + 4, 1280},
        {slot::minImageSizes_height, 0},
        {slot::minImageSizes_height + 1, 600},
        {slot::minImageSizes_height + 2, 768},
        {slot::minImageSizes_height + 3, 800},
        {slot::minImageSizes_height + 4, 1024},
        {slot::randomOrder, 0},
        {slot::calendarEnabled, 1},
        {slot::enlargeSmall, 0},
        {slot::shrinkLarge, 1},
        {slot::enlargeKeepAspect, 1},
        {slot::enlargeFit, 0},
        {slot::shrinkKeepAspect, 1},
        {slot::shrinkFit, 0},
        {slot::tile, 0},
        {slot::sameImageAllMonitors, 0},
        {slot::startupOncePerDay, 0},
        {slot::fixedList, 0},
        {slot::showTooltips, 1},
        {slot::startupCalendarOnly, 0},
        {slot::currentList, 0},
        {slot::calTitleColour, 0xC0FFFF},
        {slot::calWeekdayColour, 0xFFFFFF},
        {slot::calSaturdayColour, 0xFFE080},
        {slot::calSundayColour, 0xC080FF},
        {slot::calHolidayColour, 0xC080FF},
        {slot::calShadowColour, 0},
        {slot::calTodayColour, 0x00FF00},
        {slot::calTodayFrameInvert, 0},
        {slot::calFontSize, 10},
        {slot::calFontWeight, 400},
        {slot::calFontItalic, 0},
        {slot::calShowYear, 1},
        {slot::calYearAfterMonth, 0},
        {slot::calMonthNames, 0},
        {slot::calShortMonthNames, 0},
        {slot::calMonths, 1},
        {slot::calStartPreviousMonth, 0},
        {slot::calMondayFirst, 0},
        {slot::calPosition, 1},
        {slot::calX, 1784},
        {slot::calY, 10},
        {slot::calOffsetX, 0},
        {slot::calOffsetY, 0},
        {slot::calColumnGap, 4},
        {slot::calRowGap, 4},
        {slot::builtinHolidays, GetUserDefaultUILanguage() == 0x0411},
        {slot::holidayFile, 0},
        {slot::calDimming, 0},
        {slot::treeHideHidden, 2},
        {slot::calShadow, 1},
        {slot::useWorkArea, 0},
        {slot::calTodayFrame, 1},
        {slot::windowMaximized, 0},
        {slot::windowLeft, 200},
        {slot::windowTop, 100},
        {slot::windowClientWidth, 645},
        {slot::windowClientHeight, 558},
        {slot::uiFontWeight, 400},
        {slot::largeDialogFont, 0},
        {slot::optionsPage, 0},
    };
    for (auto& i : integers) expected.integer(i.first, i.second);
    for (uint32_t i = 0; i < CUSTOM_COLOURS; i++) expected.integer(slot::customColours + i, 0xFFFFFF);
    for (uint32_t i = 0; i < 8; i++) expected.integer(slot::listPositions + i, -1).integer(slot::listCounts + i, 0);
    // Blobs in the save's order: the language, the plug-in folder and the disabled
    // plug-ins are empty; then the interface face, the favourites, the calendar
    // face, the captions.
    expected.string(slot::uiFontFace, menu_font_face());
    std::wstring pictures = pictures_folder();
    // An empty favourites list is saved as an empty slot, so the blob is expected only when the
    // folder is known.
    if (!pictures.empty()) expected.list(slot::favouriteFolders, {pictures});
    expected.string(slot::calFontFace, menu_font_face());
    for (uint32_t i = 0; i < 8; i++) expected.string(slot::listNames + i, std::to_wstring(i + 1));

    std::vector<uint8_t> written = stored().file;
    // The builder places blobs in the order of the calls above, so this comparison fixes the order
    // of the blobs as well as their content.
    EXPECT_EQ(written, expected.bytes());
    // Slot 3 and the change record are never written by the full save.
    ParsedStore s{written};
    for (uint32_t empty : {slot::languageModule, slot::unused3, slot::pluginFolder, slot::lastChangeImageCount,
                           slot::lastChangeYear, slot::lastChangeMonth, slot::lastChangeDay, slot::disabledPlugins})
        EXPECT_TRUE(s.is_empty(empty)) << empty;
}

TEST_F(SettingsModel, FullSaveStoresItsBlobsInTheFixedOrderThenTheCarriedOnes) {
    std::wstring plugins = temp.subfolder(L"plugins");
    // Only on.spi exists in the folder. The save looks up each disabled plug-in there, so off.spi
    // is dropped below although it is in the list.
    ASSERT_TRUE(write_file(plugins + L"\\on.spi", {1}));
    // Old blobs: slot 3 and two of the never-written change-record slots (one
    // of them of length 0) are carried over; the old face is replaced.
    load(StoreBuilder()
             .string(slot::uiFontFace, L"Old face")
             .blob(slot::lastChangeDay, {7})
             .blob(slot::unused3, {1, 2, 3})
             .blob(slot::lastChangeImageCount, {})
             .bytes());
    assign(&languageModule, L"English");
    assign(&pluginFolder, plugins.c_str());
    append_string_node(&disabledPlugins, L"off.spi", 7);
    append_string_node(&disabledPlugins, L"on.spi", 6);
    assign(&uiFontFace, L"Face");
    append_string_node(&favouriteFolders, L"C:\\f", 4);
    assign(&calFontFace, L"Cal");
    assign(&imageLists[0].caption, L"A");
    WideString path = {};
    for (const wchar_t* p : {L"C:\\x.jpg", L"C:\\y.jpg"}) {
        assign(&path, p);
        // p[3] is the first letter after "C:\", so x.jpg goes to the first list and y.jpg to the
        // last. The lists between them stay without entries.
        add_entry(&imageLists[p[3] == L'x' ? 0 : 7], &path);
    }
    free_wide_string(&path);
    assign(&imageLists[7].caption, L"H");
    ASSERT_TRUE(save_settings());

    // The order in which the blobs must lie in the file. It is not slot order: the save writes its
    // own blobs in a fixed sequence, with each list's caption directly before its entries.
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> order = {
        {slot::languageModule, utf16_bytes(L"English")},
        {slot::pluginFolder, utf16_bytes(plugins)},
        {slot::disabledPlugins, list_bytes({L"on.spi"})},
        {slot::uiFontFace, utf16_bytes(L"Face")},
        {slot::favouriteFolders, list_bytes({L"C:\\f"})},
        {slot::calFontFace, utf16_bytes(L"Cal")},
        {slot::listNames, utf16_bytes(L"A")},
        {slot::listEntries, list_bytes({L"C:\\x.jpg"})},
    };
    // Lists 1 to 6 were not touched, so they still have their default captions "2" to "7" and add
    // no entries blob.
    for (uint32_t i = 1; i < 7; i++) order.push_back({slot::listNames + i, utf16_bytes(std::to_wstring(i + 1))});
    order.push_back({slot::listNames + 7, utf16_bytes(L"H")});
    order.push_back({slot::listEntries + 7, list_bytes({L"C:\\y.jpg"})});
    // The carried blobs come last, in ascending slot order, although the old store held the one
    // for lastChangeDay first.
    order.push_back({slot::unused3, {1, 2, 3}});
    order.push_back({slot::lastChangeImageCount, {}});
    order.push_back({slot::lastChangeDay, {7}});

    ParsedStore s = stored();
    std::vector<uint8_t> blobArea;
    for (auto& blob : order) {
        // For a blob the first word of the entry is its offset in the file and the second its
        // length. "English" takes 14 bytes at 1060, so the plug-in folder must start at 1074. The
        // blob of length 0 shares its offset with the one after it, but still needs an entry of
        // its own.
        EXPECT_EQ(s.kind(blob.first), STORE_HEADER_SIZE + blobArea.size()) << "slot " << blob.first;
        EXPECT_EQ(s.value(blob.first), blob.second.size()) << "slot " << blob.first;
        blobArea.insert(blobArea.end(), blob.second.begin(), blob.second.end());
    }
    // The size must match exactly, so there are no gaps between the blobs and nothing after the
    // last.
    ASSERT_EQ(s.file.size(), STORE_HEADER_SIZE + blobArea.size());
    EXPECT_TRUE(std::equal(blobArea.begin(), blobArea.end(), s.file.begin() + STORE_HEADER_SIZE));
    // A list without entries gives an empty slot, not a blob of length 0.
    for (uint32_t i = 1; i < 7; i++) EXPECT_TRUE(s.is_empty(slot::listEntries + i)) << i;
}

TEST_F(SettingsModel, FullSaveWritesEverySlotInItsKind) {
    load();
    assign(&languageModule, L"English");
    assign(&pluginFolder, L"C:\\plugins");
    // The font face merely serves as some text. The save writes entries as they are and does not
    // check that they name a file, as the list read back below shows.
    add_entry(&imageLists[2], &uiFontFace);
    ASSERT_TRUE(save_settings());
    ParsedStore s = stored();
    ASSERT_TRUE(is_clean_store(s.file));
    for (uint32_t i = 0; i < STORE_SLOTS; i++) {
        SlotKind kind = slot_kind(i);
        // Slot 3 and the four slots of the change record are left out by the full save. They were
        // empty in the old store too, so here they stay empty.
        bool neverWritten = kind == SLOT_KIND_UNUSED || (i >= slot::lastChangeImageCount && i <= slot::lastChangeDay);
        char name[48];
        slot_name(i, name, sizeof name);
        if (neverWritten) {
            EXPECT_TRUE(s.is_empty(i)) << name;
        } else if (is_integer_kind(kind)) {
            EXPECT_EQ(s.kind(i), 1u) << name;
        } else {
            // A text or list slot may be empty (0) or hold an offset. The one thing ruled out is
            // the integer marker 1.
            EXPECT_NE(s.kind(i), 1u) << name;
        }
    }
    EXPECT_EQ(s.string(slot::languageModule), L"English");
    EXPECT_EQ(s.string(slot::pluginFolder), L"C:\\plugins");
    EXPECT_EQ(s.list(slot::listEntries + 2), std::vector<std::wstring>{text(uiFontFace)});
    EXPECT_TRUE(s.has_int(slot::listCounts + 2, 1));
}

TEST_F(SettingsModel, SaveKeepsSlotsItDoesNotWrite) {
    // These slots have no setting in memory, so the save can only get them from the old file. A
    // save that built its table from the settings alone would lose them.
    store(StoreBuilder()
              .integer(slot::unused3, 17)
              .integer(slot::lastChangeImageCount, 2)
              .integer(slot::lastChangeYear, 2024)
              .integer(slot::lastChangeMonth, 5)
              .integer(slot::lastChangeDay, 6)
              .bytes());
    load();
    ASSERT_TRUE(save_settings());
    ParsedStore s = stored();
    EXPECT_TRUE(s.has_int(slot::unused3, 17));
    EXPECT_TRUE(s.has_int(slot::lastChangeImageCount, 2));
    EXPECT_TRUE(s.has_int(slot::lastChangeYear, 2024));
    EXPECT_TRUE(s.has_int(slot::lastChangeMonth, 5));
    EXPECT_TRUE(s.has_int(slot::lastChangeDay, 6));
}

TEST_F(SettingsModel, FixedListSavesTheShownListAndEditedListsResetTheYear) {
    // shown is the list passed to the save and current the global before it. With a fixed list the
    // shown one is stored: shown 3 and current 1 give 3. Otherwise the argument has no effect and
    // 1 is stored.
    struct Case {
        bool fixed, edited;
        int shown, current;
        int32_t savedList;
        int32_t savedYear;
    } cases[] = {
        {false, false, 3, 1, 1, 2024},
        {true, false, 3, 1, 3, 2024},
        {false, true, 3, 1, 1, 0},
        {true, true, 6, 2, 6, 0},
    };
    for (const Case& c : cases) {
        // The year is stored afresh for each row, because a row with edited lists leaves it at 0.
        load(StoreBuilder().integer(slot::lastChangeYear, 2024).bytes());
        // The flags are set after the load, which would otherwise overwrite them.
        fixedList = c.fixed;
        listsEdited = c.edited;
        currentList = c.current;
        ASSERT_TRUE(save_settings(c.shown));
        ParsedStore s = stored();
        EXPECT_TRUE(s.has_int(slot::currentList, c.savedList)) << c.fixed << c.edited;
        // Edited lists are the one case here in which the full save touches the change record.
        // Otherwise the 2024 of the old file is carried over.
        EXPECT_TRUE(s.has_int(slot::lastChangeYear, c.savedYear)) << c.fixed << c.edited;
        // The save also updates the global, so memory and store agree on the list afterwards.
        EXPECT_EQ(currentList, c.savedList);
    }
}

TEST_F(SettingsModel, SavedSettingsLoadBackUnchanged) {
    load();
    startDelay = -3;
    uiFontHeight = -16;
    calX = -200;
    customColours[15] = 0x123456;
    minImageSizes[2] = {1600, 900};
    assign(&imageLists[4].caption, L"");  // saved empty, comes back as its number
    assign(&imageLists[5].caption, L"Sea");
    imageLists[5].currentIndex = 1;
    windowLeft = -20;
    windowMaximized = true;
    StringNode* favourites = nullptr;
    append_string_node(&favourites, L"C:\\one", 6);
    append_string_node(&favourites, L"D:\\two", 6);
    // The old nodes are freed before the pointer is replaced, as nothing else refers to them. From
    // here on the global owns the new list.
    free_string_list(favouriteFolders);
    favouriteFolders = favourites;
    ASSERT_TRUE(save_settings());
    std::vector<uint8_t> first = stored().file;

    // Loads over the changed globals. A setting the save had left out would come back as its
    // default and fail the checks below, and the favourites must be replaced, not appended to.
    load();
    EXPECT_EQ(startDelay, -3);
    EXPECT_EQ(uiFontHeight, -16);
    EXPECT_EQ(calX, -200);
    EXPECT_EQ(customColours[15], 0x123456u);
    EXPECT_EQ(minImageSizes[2].width, 1600);
    EXPECT_EQ(minImageSizes[2].height, 900);
    EXPECT_EQ(text(imageLists[4].caption), L"5");
    EXPECT_EQ(text(imageLists[5].caption), L"Sea");
    EXPECT_EQ(imageLists[5].currentIndex, 1);
    EXPECT_EQ(windowLeft, -20);
    EXPECT_TRUE(windowMaximized);
    EXPECT_EQ(texts(favouriteFolders), (std::vector<std::wstring>{L"C:\\one", L"D:\\two"}));
    ASSERT_TRUE(save_settings());
    std::vector<uint8_t> second = stored().file;
    // The empty caption 4 now comes back as "5" and is saved so.
    ParsedStore a{first}, b{second};
    EXPECT_TRUE(a.is_empty(slot::listNames + 4));
    EXPECT_EQ(b.string(slot::listNames + 4), L"5");
}
