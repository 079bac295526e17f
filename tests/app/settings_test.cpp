// The settings model: defaults, load rules and the full save's byte image.
#include "app/store_support.h"
#include "base/monitors.h"
#include "base/settings.h"
#include "base/image_lists.h"
#include "support/monitor_layout.h"
#include <shlobj.h>
#include <functional>

using namespace store_test;

namespace {

// The image lists are globals that outlive a test, so entries, captions and both indexes are
// cleared here. SetUp and TearDown each call it, so a test neither inherits lists nor leaves its
// own behind.
void reset_lists() {
    for (ImageList& list : imageLists) {
        free_list(&list);
        free_wide_string(&list.caption);
        list.currentIndex = list.caretIndex = -1;
    }
}

// Built from the stored length and not from a terminator, so a wrong length shows up as a
// different string.
std::wstring text(const WideString& s) { return std::wstring(text_of(&s), s.length); }

// Follows the links in order, so comparisons check the order of the nodes too. A null list gives
// an empty vector.
std::vector<std::wstring> texts(const StringNode* list) {
    std::vector<std::wstring> result;
    for (; list; list = list->next) result.push_back(text(list->text));
    return result;
}

std::wstring menu_font_face() {
    NONCLIENTMETRICSW metrics = {};
    // 500 bytes is the size of the structure without its last member, iPaddedBorderWidth.
    // lfMenuFont ends at byte 316 and is filled either way. The size in the structure and the one
    // passed to the call must agree.
    metrics.cbSize = 500;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, 500, &metrics, 0);
    return metrics.lfMenuFont.lfFaceName;
}

std::wstring pictures_folder() {
    wchar_t buffer[MAX_PATH] = {};
    // A failed lookup becomes an empty string, which the full save test takes as a sign to expect
    // no favourites list.
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_MYPICTURES, nullptr, SHGFP_TYPE_CURRENT, buffer))) return L"";
    return buffer;
}

}  // namespace

// Settings live in globals, so a test here follows one path: SetUp resets them, load fills them
// from the store file, the test changes a few, and save_settings writes the file that stored()
// reads back. Without a call to store first, load runs as a first start.
class SettingsModel : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        set_monitors({{0, 0, 1920, 1080}});  // one monitor, so calX's default is 1784
        reset_lists();
        // Some tests set a language name. Left in place, it could reach slot 0 of a later test's
        // save, which the default image expects to be empty.
        assign(&languageModule, nullptr);
        load_window_placement(nullptr);
    }
    void TearDown() override {
        reset_lists();
        StoreTest::TearDown();
    }
    // Loads the settings from the store file as start-up does.
    void load() {
        SettingsReader* reader = open_settings_reader();
        // Both loaders read through the same reader, so it is closed only after the second one.
        load_settings(reader);
        load_window_placement(reader);
        close_settings_reader(reader);
    }
    // Puts the given bytes in the store file before loading, so a test can call it repeatedly and
    // get just the latest store.
    void load(const std::vector<uint8_t>& bytes) {
        store(bytes);
        load();
    }
};

// Each row stores one value and names the setting it should give. Some values are clamped: a
// calFontSize of 40 becomes 36 and 5 becomes 8. Others fall back to a default: optionsPage 3
// becomes 0. Flags take bit 0 alone, so 2 reads as false, 3 and -1 as true. Rows whose value comes
// back unchanged pin down what the load does not correct, such as a calX of -50.
TEST_F(SettingsModel, LoadRulesCorrectStoredValues) {
    struct Case {
        uint32_t slot;
        int32_t stored;
        // A function and not a value, because the global must be read after the row's store has
        // been loaded. The casts to int let flags, colours and numbers share one table.
        std::function<int()> setting;
        int expected;
    } cases[] = {
        {6, -13, [] { return uiFontHeight; }, -12},
        {6, -14, [] { return uiFontHeight; }, -14},
        {6, -16, [] { return uiFontHeight; }, -16},
        {129, 600, [] { return uiFontWeight; }, 400},
        {129, 700, [] { return uiFontWeight; }, 700},
        {50, 40, [] { return calFontSize; }, 36},
        {50, 5, [] { return calFontSize; }, 8},
        {50, 20, [] { return calFontSize; }, 20},
        {57, 0, [] { return calMonths; }, 1},
        {57, 4, [] { return calMonths; }, 3},
        {65, 1, [] { return calColumnGap; }, 2},
        {65, 37, [] { return calColumnGap; }, 36},
        {66, -5, [] { return calRowGap; }, 2},
        {66, 100, [] { return calRowGap; }, 36},
        {131, -1, [] { return optionsPage; }, 0},
        {131, 3, [] { return optionsPage; }, 0},
        {131, 2, [] { return optionsPage; }, 2},
        {23, 2, [] { return (int)calendarEnabled; }, 0},  // bit 0 only
        {23, 3, [] { return (int)calendarEnabled; }, 1},
        {22, -1, [] { return (int)randomOrder; }, 1},
        {130, 0x10, [] { return (int)largeDialogFont; }, 0},
        {7, 9, [] { return minImageSizeIndex; }, 9},  // checked at the interactive start, not here
        {36, 5, [] { return shownList; }, 5},
        {93, 7, [] { return imageLists[0].caretIndex; }, 7},
        {126, 100, [] { return windowClientWidth; }, 645},
        {127, 900, [] { return windowClientHeight; }, 900},
        {123, 3, [] { return (int)windowMaximized; }, 1},
        {61, -50, [] { return calX; }, -50},
        {2, 0x123456, [] { return (int)backgroundColour; }, 0x123456},
    };
    for (const Case& c : cases) {
        // The store holds this one slot and the others stay empty, so no other stored value can
        // influence the result.
        load(StoreBuilder().integer(c.slot, c.stored).bytes());
        EXPECT_EQ(c.setting(), c.expected) << "slot " << c.slot << " stored " << c.stored;
    }
}

TEST_F(SettingsModel, FirstStartWithoutAFileTakesTheDefaults) {
    load();
    EXPECT_EQ(texts(favouriteFolders), std::vector<std::wstring>{pictures_folder()});
    EXPECT_TRUE(calendarEnabled);
    EXPECT_EQ(backgroundColour, GetSysColor(COLOR_BACKGROUND));
    // The default is measured from the right edge of the monitor set in SetUp: 1920 - 136 = 1784,
    // the number the full save test expects in slot 61.
    EXPECT_EQ(calX, 1920 - 136);
    for (int i = 0; i < IMAGE_LIST_COUNT; i++) {
        // Captions count from 1 while the array counts from 0, so list 0 is called "1".
        EXPECT_EQ(text(imageLists[i].caption), std::to_wstring(i + 1));
        EXPECT_EQ(imageLists[i].currentIndex, -1);
    }
    EXPECT_EQ(text(uiFontFace), menu_font_face());
    EXPECT_EQ(text(calFontFace), menu_font_face());
    EXPECT_EQ(uiFontHeight, -12);
    EXPECT_EQ(minImageSizes[4].width, 1280);
    EXPECT_EQ(minImageSizes[4].height, 1024);
    EXPECT_EQ(treeHideHidden, 2);
    // 0x0411 is the Windows language identifier for Japanese, so the expected value depends on the
    // machine's interface language.
    EXPECT_EQ(builtinHolidays, GetUserDefaultUILanguage() == 0x0411);
    EXPECT_FALSE(listsEdited);
    SYSTEMTIME now;
    GetLocalTime(&now);
    EXPECT_EQ(today.wYear, now.wYear);
}

// The Pictures folder is a default for a missing file only. Once a store exists, an empty slot 21
// means that there are no favourites, so a user who removed them all does not get the folder back.
TEST_F(SettingsModel, LoadedStoreWithoutFavouritesGivesNone) {
    load(StoreBuilder().integer(5, 3).bytes());
    EXPECT_EQ(favouriteFolders, nullptr);
    EXPECT_EQ(startDelay, 3);
}

// An empty slot 49 takes the face that slot 128 has just given, not the system's menu font. The
// interface face therefore has to be settled before the calendar face. The second store shows that
// a face of its own wins.
TEST_F(SettingsModel, CalendarFaceDefaultsToTheLoadedInterfaceFace) {
    load(StoreBuilder().string(128, L"Tahoma").bytes());
    EXPECT_EQ(text(uiFontFace), L"Tahoma");
    EXPECT_EQ(text(calFontFace), L"Tahoma");
    load(StoreBuilder().string(128, L"Tahoma").string(49, L"Arial").bytes());
    EXPECT_EQ(text(calFontFace), L"Arial");
}

TEST_F(SettingsModel, KindMismatchesAndEmptyStringsTakeTheDefault) {
    // Slot 50 expects an integer and gets a string, slot 128 the reverse, and both fall back to
    // their defaults. Slot 85 is of the right kind but empty, which counts as not set, so caption
    // 0 becomes "1". Slot 86 shows that a neighbouring caption is still read.
    load(StoreBuilder().string(50, L"12").integer(128, 5).string(85, L"").string(86, L"Holiday").bytes());
    EXPECT_EQ(calFontSize, 10);
    EXPECT_EQ(text(uiFontFace), menu_font_face());
    EXPECT_EQ(text(imageLists[0].caption), L"1");
    EXPECT_EQ(text(imageLists[1].caption), L"Holiday");
}

// Compares the whole file, so a changed default, a moved blob or a stray byte at the end fails the
// test. A deliberate change to a default or to the order of saving must be repeated in the
// expected store below.
TEST_F(SettingsModel, FullSaveOfTheDefaultsHasTheFixedByteImage) {
    load();
    ASSERT_TRUE(save_settings());

    // The store every first start writes, slot by slot from the format rules.
    StoreBuilder expected;
    const std::pair<uint32_t, int32_t> integers[] = {
        {1, 0},
        {2, (int32_t)GetSysColor(COLOR_BACKGROUND)},
        {5, 0},
        {6, -12},
        {7, 0},
        {8, 1},
        {9, 1},
        {10, 0},
        {11, 0},
        {12, 800},
        {13, 1024},
        {14, 1280},
        {15, 1280},
        {16, 0},
        {17, 600},
        {18, 768},
        {19, 800},
        {20, 1024},
        {22, 0},
        {23, 1},
        {24, 0},
        {25, 1},
        {26, 1},
        {27, 0},
        {28, 1},
        {29, 0},
        {30, 0},
        {31, 0},
        {32, 0},
        {33, 0},
        {34, 1},
        {35, 0},
        {36, 0},
        {41, 0xC0FFFF},
        {42, 0xFFFFFF},
        {43, 0xFFE080},
        {44, 0xC080FF},
        {45, 0xC080FF},
        {46, 0},
        {47, 0x00FF00},
        {48, 0},
        {50, 10},
        {51, 400},
        {52, 0},
        {53, 1},
        {54, 0},
        {55, 0},
        {56, 0},
        {57, 1},
        {58, 0},
        {59, 0},
        {60, 1},
        {61, 1784},
        {62, 10},
        {63, 0},
        {64, 0},
        {65, 4},
        {66, 4},
        {67, GetUserDefaultUILanguage() == 0x0411},
        {68, 0},
        {117, 0},
        {119, 2},
        {120, 1},
        {121, 0},
        {122, 1},
        {123, 0},
        {124, 200},
        {125, 100},
        {126, 645},
        {127, 558},
        {129, 400},
        {130, 0},
        {131, 0},
    };
    for (auto& i : integers) expected.integer(i.first, i.second);
    for (uint32_t i = 69; i <= 84; i++) expected.integer(i, 0xFFFFFF);
    // Slots 93 to 100 hold an index for each of the eight lists, -1 when nothing is selected, and
    // 101 to 108 the number of entries.
    for (uint32_t i = 0; i < 8; i++) expected.integer(93 + i, -1).integer(101 + i, 0);
    // Blobs in the save's order: 0, 4, 118 are empty; then 128, 21, 49, the captions.
    expected.string(128, menu_font_face());
    // The path differs between machines. When there is none, slot 21 stays empty and the blobs
    // after it move up, so the expected store must leave it out as well.
    std::wstring pictures = pictures_folder();
    if (!pictures.empty()) expected.list(21, {pictures});
    expected.string(49, menu_font_face());
    for (uint32_t i = 0; i < 8; i++) expected.string(85 + i, std::to_wstring(i + 1));

    std::vector<uint8_t> written = stored().file;
    EXPECT_EQ(written, expected.bytes());
    // Slots 3 and 37-40 are never written by the full save.
    ParsedStore s{written};
    for (uint32_t slot : {0u, 3u, 4u, 37u, 38u, 39u, 40u, 118u}) EXPECT_TRUE(s.is_empty(slot)) << slot;
}

TEST_F(SettingsModel, FullSaveStoresItsBlobsInTheFixedOrderThenTheCarriedOnes) {
    std::wstring plugins = temp.subfolder(L"plugins");
    // Only on.spi exists in the plugin folder. Both names are put in disabledPlugins below, but
    // slot 118 is expected to hold on.spi alone: the save drops a name whose file is gone.
    ASSERT_TRUE(write_file(plugins + L"\\on.spi", {1}));
    // Old blobs: slot 3 and two of the never-written slots 37-40 (one of them
    // of length 0) are carried over; the old face is replaced.
    load(StoreBuilder().string(128, L"Old face").blob(40, {7}).blob(3, {1, 2, 3}).blob(37, {}).bytes());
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
        // Character 3 of "C:\x.jpg" is the x, so that path goes to list 0 and the y path to list
        // 7. Using the first and last lists leaves six empty ones between them.
        add_entry(&imageLists[p[3] == L'x' ? 0 : 7], &path);
    }
    free_wide_string(&path);
    assign(&imageLists[7].caption, L"H");
    ASSERT_TRUE(save_settings());

    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> order = {
        {0, utf16_bytes(L"English")}, {4, utf16_bytes(plugins)},         {118, list_bytes({L"on.spi"})},
        {128, utf16_bytes(L"Face")},  {21, list_bytes({L"C:\\f"})},      {49, utf16_bytes(L"Cal")},
        {85, utf16_bytes(L"A")},      {109, list_bytes({L"C:\\x.jpg"})},
    };
    // Each list writes its caption (85 + i) and then its entries (109 + i) before the next list
    // begins. Lists 1 to 6 have no entries and add a caption only.
    for (uint32_t i = 1; i < 7; i++) order.push_back({85 + i, utf16_bytes(std::to_wstring(i + 1))});
    order.push_back({92, utf16_bytes(L"H")});
    order.push_back({116, list_bytes({L"C:\\y.jpg"})});
    // Carried blobs come last and in slot order 3, 37, 40, although the old store was built in the
    // order 40, 3, 37.
    order.push_back({3, {1, 2, 3}});
    order.push_back({37, {}});
    order.push_back({40, {7}});

    ParsedStore s = stored();
    std::vector<uint8_t> blobArea;
    for (auto& blob : order) {
        // For a blob, the first word of the table entry is its offset in the file and the second
        // its length in bytes. Slot 37 has length 0 but still gets an offset, the same one as slot
        // 40, which keeps it distinct from an empty slot.
        EXPECT_EQ(s.kind(blob.first), STORE_HEADER_SIZE + blobArea.size()) << "slot " << blob.first;
        EXPECT_EQ(s.value(blob.first), blob.second.size()) << "slot " << blob.first;
        blobArea.insert(blobArea.end(), blob.second.begin(), blob.second.end());
    }
    ASSERT_EQ(s.file.size(), STORE_HEADER_SIZE + blobArea.size());
    EXPECT_TRUE(std::equal(blobArea.begin(), blobArea.end(), s.file.begin() + STORE_HEADER_SIZE));
    // A list without entries leaves its slot empty; it does not store a blob of length 0.
    for (uint32_t slot = 110; slot < 116; slot++) EXPECT_TRUE(s.is_empty(slot)) << slot;
}

TEST_F(SettingsModel, FullSaveWritesEverySlotInItsKind) {
    load();
    assign(&languageModule, L"English");
    assign(&pluginFolder, L"C:\\plugins");
    // The font face serves as a ready-made non-empty string. The entry goes to list 2, so its text
    // is expected in slot 109 + 2 = 111 and the count of 1 in slot 101 + 2 = 103.
    add_entry(&imageLists[2], &uiFontFace);
    ASSERT_TRUE(save_settings());
    ParsedStore s = stored();
    ASSERT_TRUE(is_clean_store(s.file));
    for (uint32_t i = 0; i < STORE_SLOTS; i++) {
        SlotKind kind = settingSlots[i].kind;
        // Slots 37 to 40 can have a kind in the table, yet the full save only carries over what
        // was there. With no file before it, they must come out empty.
        bool neverWritten = kind == SLOT_KIND_UNUSED || (i >= 37 && i <= 40);
        if (neverWritten) {
            EXPECT_TRUE(s.is_empty(i)) << i;
        } else if (is_integer_kind(kind)) {
            EXPECT_EQ(s.kind(i), 1u) << i << " " << settingSlots[i].name;
        } else {
            EXPECT_NE(s.kind(i), 1u) << i << " " << settingSlots[i].name;
        }
    }
    EXPECT_EQ(s.string(0), L"English");
    EXPECT_EQ(s.string(4), L"C:\\plugins");
    EXPECT_EQ(s.list(111), std::vector<std::wstring>{text(uiFontFace)});
    EXPECT_TRUE(s.has_int(103, 1));
}

// The blob order test carries these slots over as blobs; here they hold integers, which must
// survive a load and a save as well.
TEST_F(SettingsModel, SaveKeepsSlotsItDoesNotWrite) {
    store(StoreBuilder().integer(3, 17).integer(37, 2).integer(38, 2024).integer(39, 5).integer(40, 6).bytes());
    load();
    ASSERT_TRUE(save_settings());
    ParsedStore s = stored();
    EXPECT_TRUE(s.has_int(3, 17));
    EXPECT_TRUE(s.has_int(37, 2));
    EXPECT_TRUE(s.has_int(38, 2024));
    EXPECT_TRUE(s.has_int(39, 5));
    EXPECT_TRUE(s.has_int(40, 6));
}

// With fixedList set, slot 36 takes the shown list, otherwise the current one: shown 3 and current
// 1 give 3 or 1. Edited lists put 0 in slot 38, whether fixed or not; unedited ones keep the
// stored 2024.
TEST_F(SettingsModel, FixedListSavesTheShownListAndEditedListsResetTheYear) {
    struct Case {
        bool fixed, edited;
        int shown, current;
        int32_t slot36;
        int32_t slot38;
    } cases[] = {
        {false, false, 3, 1, 1, 2024},
        {true, false, 3, 1, 3, 2024},
        {false, true, 3, 1, 1, 0},
        {true, true, 6, 2, 6, 0},
    };
    for (const Case& c : cases) {
        load(StoreBuilder().integer(38, 2024).bytes());
        fixedList = c.fixed;
        listsEdited = c.edited;
        shownList = c.shown;
        currentList = c.current;
        ASSERT_TRUE(save_settings());
        ParsedStore s = stored();
        EXPECT_TRUE(s.has_int(36, c.slot36)) << c.fixed << c.edited;
        EXPECT_TRUE(s.has_int(38, c.slot38)) << c.fixed << c.edited;
        // The save also changes the running program: in the second row currentList goes from 1 to
        // 3, the value just written.
        EXPECT_EQ(currentList, c.slot36);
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
    // List 5 has no entries, yet index 1 is expected back: the load does not check the index
    // against the number of entries.
    imageLists[5].currentIndex = 1;
    windowLeft = -20;
    windowMaximized = true;
    StringNode* favourites = nullptr;
    append_string_node(&favourites, L"C:\\one", 6);
    append_string_node(&favourites, L"D:\\two", 6);
    // The global owns its nodes, so the loaded list is freed before the pointer is replaced by the
    // new one.
    free_string_list(favouriteFolders);
    favouriteFolders = favourites;
    ASSERT_TRUE(save_settings());
    std::vector<uint8_t> first = stored().file;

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
    // Caption 4 is in slot 85 + 4 = 89. The first save leaves it empty, the load turns that into
    // "5", and the second save stores the text, so the two files differ here by design.
    EXPECT_TRUE(a.is_empty(89));
    EXPECT_EQ(b.string(89), L"5");
}
