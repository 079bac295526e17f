// The image lists: appending, growth, freeing, and the fill from the store.
#include "base/store_support.h"
#include <shlwapi.h>
#include "base/settings.h"
#include "base/image_lists.h"

using namespace store_test;

namespace {

// The caller owns the result and must release it with free_wide_string().
WideString wide(const std::wstring& s) {
    WideString w = {};
    assign(&w, s.c_str());
    return w;
}

// Passes on add_entry()'s answer: true if the path was added, false if it was refused as a
// duplicate or as empty. The temporary text is freed in both cases.
bool add(ImageList* list, const std::wstring& path) {
    WideString w = wide(path);
    bool added = add_entry(list, &w);
    free_wide_string(&w);
    return added;
}

// Copies the texts, so whole lists can be compared by value and in order.
std::vector<std::wstring> entries(const ImageList& list) {
    std::vector<std::wstring> result;
    for (int i = 0; i < list.count; i++) result.push_back(text_of(list.items[i]));
    return result;
}

}  // namespace

TEST(ImageLists, DuplicatesIgnoringAsciiCaseAreNotAdded) {
    ImageList list = {};
    EXPECT_TRUE(add(&list, L"C:\\Pics\\a.jpg"));
    EXPECT_FALSE(add(&list, L"c:\\PICS\\A.JPG"));
    EXPECT_FALSE(add(&list, L"C:\\Pics\\a.jpg"));
    EXPECT_FALSE(add(&list, L""));
    // Begins with a listed path but is longer, so it counts as a different one.
    EXPECT_TRUE(add(&list, L"C:\\Pics\\a.jpg2"));
    EXPECT_TRUE(add(&list, L"C:\\Pics\\\u00C4.jpg"));
    EXPECT_TRUE(add(&list, L"C:\\Pics\\\u00E4.jpg"));  // only ASCII letters fold
    // Of the seven calls four succeed: a.jpg, a.jpg2 and the two umlaut names.
    EXPECT_EQ(list.count, 4);
    EXPECT_EQ(list.capacity, 128);
    free_list(&list);
    // Freeing also resets count, capacity and items, so the same list can be filled again, as the
    // store tests below do.
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.capacity, 0);
    EXPECT_EQ(list.items, nullptr);
}

TEST(ImageLists, ItemsGrowBy128Pointers) {
    ImageList list = {};
    // Entries 0 to 127 fill the first block completely without growing it; the 129th is the one
    // that needs a second block.
    for (int i = 0; i < 128; i++) ASSERT_TRUE(add(&list, L"C:\\" + std::to_wstring(i)));
    EXPECT_EQ(list.capacity, 128);
    ASSERT_TRUE(add(&list, L"C:\\128"));
    EXPECT_EQ(list.capacity, 256);
    EXPECT_EQ(list.count, 129);
    // The first and last entries are read again after the growth, to show that the old pointers
    // were carried over.
    EXPECT_EQ(std::wstring(text_of(list.items[0])), L"C:\\0");
    EXPECT_EQ(std::wstring(text_of(list.items[128])), L"C:\\128");
    EXPECT_EQ(list.items[129], nullptr);  // the grown part is zero-filled
    free_list(&list);
}

class ImageListsFromStore : public StoreTest {
protected:
    std::wstring folder;
    std::vector<std::wstring> present;  // existing image files a, b, c, d
    void SetUp() override {
        // The base class goes first; the images folder is made inside its temp folder.
        StoreTest::SetUp();
        folder = temp.subfolder(L"images");
        for (const wchar_t* name : {L"a.jpg", L"b.jpg", L"c.jpg", L"d.jpg"}) {
            present.push_back(folder + L"\\" + name);
            // One byte is no image, but it is enough here: loading the lists asks whether a file
            // exists, not what is in it.
            ASSERT_TRUE(write_file(present.back(), {1}));
        }
    }
    void TearDown() override {
        // imageLists is global, so what one test loads would otherwise still be there in the next.
        for (ImageList& list : imageLists) free_list(&list);
        StoreTest::TearDown();
    }
    // Only builds a name that no test creates, so the path counts as missing.
    std::wstring missing(int i) { return folder + L"\\gone" + std::to_wstring(i) + L".jpg"; }
    // Writes the bytes as the settings store, then loads from it: the settings first, then the
    // lists, through the same reader.
    void fill(const std::vector<uint8_t>& bytes) {
        store(bytes);
        SettingsReader* reader = open_settings_reader();
        load_settings(reader);
        load_lists(reader);
        close_settings_reader(reader);
    }
};

TEST_F(ImageListsFromStore, MissingFilesAreDroppedAndTheCurrentIndexFollowsItsImage) {
    const std::wstring& a = present[0];
    const std::wstring& b = present[1];
    const std::wstring& c = present[2];
    const std::wstring& d = present[3];
    // stored, count and position go into the store; kept and current are what the loaded list must
    // show.
    struct Case {
        const char* what;
        std::vector<std::wstring> stored;
        int32_t count, position;
        std::vector<std::wstring> kept;
        int32_t current;
    } cases[] = {
        {"all present", {a, b, c}, 3, 1, {a, b, c}, 1},
        {"missing before the current entry", {missing(0), a, missing(1), b, c}, 5, 3, {a, b, c}, 1},
        {"missing after it", {a, b, missing(0), c}, 4, 1, {a, b, c}, 1},
        {"current entry itself missing", {a, missing(0), b}, 3, 1, {a, b}, 1},
        {"index at the surviving count becomes 0", {a, b, missing(0)}, 3, 2, {a, b}, 0},
        {"index beyond the count becomes 0", {a, b}, 2, 9, {a, b}, 0},
        {"no position", {a, b}, 2, -1, {a, b}, -1},
        {"stored duplicates are kept", {a, a, d}, 3, 2, {a, a, d}, 2},
        {"count below the stored paths", {a, b, c, d}, 2, 0, {a, b}, 0},
        {"count above the stored paths", {a, b}, 6, 1, {a, b}, 1},
    };
    for (const Case& k : cases) {
        // Each list has its own slots, at the base slot plus the list's index. List 3 is filled
        // and list 0 must stay empty, which shows a wrong offset.
        fill(StoreBuilder()
                 .integer(slot::listCounts + 3, k.count)
                 .integer(slot::listPositions + 3, k.position)
                 .list(slot::listEntries + 3, k.stored)
                 .bytes());
        EXPECT_EQ(entries(imageLists[3]), k.kept) << k.what;
        EXPECT_EQ(imageLists[3].currentIndex, k.current) << k.what;
        EXPECT_EQ(imageLists[0].count, 0) << k.what;
    }
}

// The stored entries are read up to their terminators, however much room the
// count would give them; an entry no path can be is skipped, not the list.
TEST_F(ImageListsFromStore, StoredEntriesAreReadWhateverTheCountClaims) {
    const std::wstring& a = present[0];
    const std::wstring& b = present[1];
    std::wstring longPath = make_long_path(folder, 997);
    ASSERT_FALSE(longPath.empty());
    ASSERT_TRUE(write_file(L"\\\\?\\" + longPath, {1}));
    // One character over the limit, so the entry has to be skipped for its length.
    std::wstring tooLong(LONGEST_PATH + 1, L'x');
    struct Case {
        const char* what;
        std::vector<uint8_t> store;
        std::vector<std::wstring> kept;
    } cases[] = {
        {"fits", StoreBuilder().integer(slot::listCounts, 2).list(slot::listEntries, {a, b}).bytes(), {a, b}},
        {"one entry of 997 characters",
         StoreBuilder().integer(slot::listCounts, 1).list(slot::listEntries, {longPath}).bytes(),
         {longPath}},
        {"longer than count x 520",
         StoreBuilder().integer(slot::listCounts, 2).list(slot::listEntries, {longPath, a}).bytes(),
         {longPath, a}},
        {"a count of 0x7FFFFFFF over two entries",
         StoreBuilder().integer(slot::listCounts, INT32_MAX).list(slot::listEntries, {a, b}).bytes(),
         {a, b}},
        {"an entry longer than any path between two",
         StoreBuilder().integer(slot::listCounts, 3).list(slot::listEntries, {a, tooLong, b}).bytes(),
         {a, b}},
        {"a last entry without its terminator",
         StoreBuilder().integer(slot::listCounts, 2).string(slot::listEntries, a + L'\0' + b).bytes(),
         {a, b}},
        {"no count", StoreBuilder().list(slot::listEntries, {a, b}).bytes(), {}},
        {"negative count", StoreBuilder().integer(slot::listCounts, -4).list(slot::listEntries, {a, b}).bytes(), {}},
        {"past the end of the file",
         StoreBuilder().integer(slot::listCounts, 2).entry(slot::listEntries, 1060, 400).padding(100).bytes(),
         {}},
        {"integer instead of a list",
         StoreBuilder().integer(slot::listCounts, 2).integer(slot::listEntries, 5).bytes(),
         {}},
    };
    for (const Case& c : cases) {
        // Emptied before each case, so the entries compared can only come from this store.
        for (ImageList& list : imageLists) free_list(&list);
        fill(c.store);
        EXPECT_EQ(entries(imageLists[0]), c.kept) << c.what;
    }
    DeleteFileW((L"\\\\?\\" + longPath).c_str());
}

// Entries this run cannot use come up as an empty list, and the save keeps
// them as they are stored instead of writing the list back empty.
TEST_F(ImageListsFromStore, EntriesThatCannotBeUsedAreKeptBySaving) {
    std::wstring tooLong(LONGEST_PATH + 1, L'x');
    struct Case {
        const char* what;
        int32_t count;
        std::vector<std::wstring> stored;
    } cases[] = {
        {"only an entry longer than any path", 1, {tooLong}},
        {"entries under a count of 0", 0, {present[0], present[1]}},
        {"entries under a negative count", INT32_MIN + 132, {present[0]}},
    };
    for (const Case& c : cases) {
        for (ImageList& list : imageLists) free_list(&list);
        fill(StoreBuilder()
                 .integer(slot::listCounts + 2, c.count)
                 .integer(slot::listPositions + 2, 5)
                 .list(slot::listEntries + 2, c.stored)
                 .bytes());
        // The list must be empty in memory here; otherwise the save would write its entries and
        // the test would show nothing about keeping the stored ones.
        EXPECT_EQ(imageLists[2].count, 0) << c.what;
        ASSERT_TRUE(save_settings()) << c.what;
        ParsedStore s = stored();
        // Entries, count and position are kept together. Stored paths beside a rewritten count of
        // 0 would no longer be what was in the store.
        EXPECT_EQ(s.list(slot::listEntries + 2), c.stored) << c.what;
        EXPECT_TRUE(s.has_int(slot::listCounts + 2, c.count)) << c.what;
        EXPECT_TRUE(s.has_int(slot::listPositions + 2, 5)) << c.what;
    }
    // Once the list has entries again, they are what is saved.
    add(&imageLists[2], present[3]);
    ASSERT_TRUE(save_settings());
    EXPECT_EQ(stored().list(slot::listEntries + 2), std::vector<std::wstring>{present[3]});
    EXPECT_TRUE(stored().has_int(slot::listCounts + 2, 1));
}

TEST_F(ImageListsFromStore, LastPathFillingTheWholeRoomStaysInside) {
    // One counted entry of exactly 260 characters without a terminator, naming
    // a file that exists: the entry is kept only if the walk took exactly the
    // room's characters and nothing after them.
    std::wstring inner = folder + L"\\" + std::wstring(150, L'd');
    // Pads the path to 260 characters: with an inner of 200, one backslash and 59 x's. The images
    // folder's path may have at most 107 characters, or no room is left for the name.
    std::wstring longPath = inner + L"\\" + std::wstring(260 - inner.size() - 1, L'x');
    ASSERT_EQ(longPath.size(), 260u);
    ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + inner).c_str(), nullptr));
    write_file(L"\\\\?\\" + longPath, {1});
    // Asked without the prefix, as the path is stored. If the system cannot find it that way,
    // loading would drop it as missing, and the test could not tell that from a wrong walk.
    ASSERT_TRUE(PathFileExistsW(longPath.c_str())) << "the system refuses paths of 260 characters";

    fill(StoreBuilder()
             .integer(slot::listCounts, 1)
             .integer(slot::listPositions, 0)
             .string(slot::listEntries, longPath)
             .bytes());
    // A walk one character short or long would give the name of a file that does not exist, and
    // the list would be empty.
    EXPECT_EQ(entries(imageLists[0]), std::vector<std::wstring>{longPath});
    EXPECT_EQ(imageLists[0].currentIndex, 0);
    DeleteFileW((L"\\\\?\\" + longPath).c_str());
    // After the file, because RemoveDirectoryW only removes an empty directory.
    RemoveDirectoryW((L"\\\\?\\" + inner).c_str());
}

TEST_F(ImageListsFromStore, SavedListsComeBackInOrder) {
    // Starts from a loaded store without any values, so what is saved below comes from this test.
    fill(StoreBuilder().bytes());
    // A path well beyond MAX_PATH among them.
    std::wstring longPath = make_long_path(folder, 997);
    ASSERT_FALSE(longPath.empty());
    ASSERT_TRUE(write_file(L"\\\\?\\" + longPath, {1}));
    // Second place, between ordinary paths, so the entries after it show that the long one was
    // written and read at its full length. The list now has 5 entries.
    present.insert(present.begin() + 1, longPath);
    for (const std::wstring& p : present) add(&imageLists[7], p);
    // Index 2 is b.jpg, since the long path moved it up by one.
    imageLists[7].currentIndex = 2;
    assign(&imageLists[7].caption, L"Last");
    ASSERT_TRUE(save_settings());
    ParsedStore s = stored();
    EXPECT_EQ(s.list(slot::listEntries + 7), present);
    EXPECT_TRUE(s.has_int(slot::listCounts + 7, 5));
    EXPECT_TRUE(s.has_int(slot::listPositions + 7, 2));
    EXPECT_EQ(s.string(slot::listNames + 7), L"Last");
    // Clears the memory side, so the second load has to bring the entries back from the saved
    // bytes alone.
    for (ImageList& list : imageLists) free_list(&list);
    fill(s.file);
    EXPECT_EQ(entries(imageLists[7]), present);
    EXPECT_EQ(imageLists[7].currentIndex, 2);
    EXPECT_EQ(std::wstring(text_of(&imageLists[7].caption)), L"Last");
    DeleteFileW((L"\\\\?\\" + longPath).c_str());
}
