// The settings store's reader and writer on stores built byte by byte.
#include "app/store_support.h"
#include "base/heap.h"

using namespace store_test;

namespace {

// Opens the store at the point of declaration, so the store has to be written first; the inner
// blocks in the tests close the reader before the next save.
struct ReaderHolder {
    SettingsReader* reader = open_settings_reader();
    ~ReaderHolder() { close_settings_reader(reader); }
};

std::wstring read_string(SettingsReader* reader, uint32_t slot) {
    WideString s = {};
    read_string_slot(reader, slot, &s);
    // Built from the stored length, not up to the first zero, so stray zeros inside a string would
    // show in a comparison.
    std::wstring result(text_of(&s), s.length);
    free_wide_string(&s);
    return result;
}

// Copies the texts out before the whole list is freed. A slot of the wrong kind leaves the list
// null and gives an empty vector.
std::vector<std::wstring> read_list(SettingsReader* reader, uint32_t slot) {
    StringNode* list = nullptr;
    read_string_list_slot(reader, slot, &list);
    std::vector<std::wstring> result;
    for (StringNode* n = list; n; n = n->next) result.push_back(std::wstring(text_of(&n->text), n->text.length));
    free_string_list(list);
    return result;
}

// A partial save as the change record makes it: a few integer slots.
bool partial_save(std::initializer_list<std::pair<uint32_t, int32_t>> slots) {
    SettingsWriter writer;
    open_settings_writer(&writer);
    if (writer.ready)
        for (auto& s : slots) write_int_slot(&writer, s.first, s.second);
    // Called even when the writer is not ready. saved is only settled by this call, so it is read
    // afterwards.
    close_settings_writer(&writer);
    return writer.saved;
}

}  // namespace

// Layout behind the numbers in these tests: a 4-byte slot count, 8 bytes for each slot, then the
// blobs. With 132 slots the blob area starts at 4 + 8 * 132 = 1060.
class SettingsStore : public StoreTest {};

TEST_F(SettingsStore, ReaderTakesIntegersStringsAndListsOfTheirKind) {
    store(StoreBuilder()
              .integer(5, -12)
              .string(128, L"Tahoma")
              .list(21, {L"C:\\a", L"D:\\b"})
              .string(6, L"x")  // blob where an integer belongs
              .integer(49, 7)   // integer where a blob belongs
              .bytes());
    ReaderHolder r;
    ASSERT_TRUE(r.reader->loaded);
    EXPECT_EQ(read_int_slot(r.reader, 5, 99), -12);
    EXPECT_EQ(read_int_slot(r.reader, 6, 99), 99);
    EXPECT_EQ(read_int_slot(r.reader, 7, 99), 99);  // empty
    EXPECT_EQ(read_string(r.reader, 128), L"Tahoma");
    EXPECT_EQ(read_string(r.reader, 49), L"");
    EXPECT_EQ(read_list(r.reader, 21), (std::vector<std::wstring>{L"C:\\a", L"D:\\b"}));
    EXPECT_EQ(read_list(r.reader, 5), std::vector<std::wstring>{});
    // Slot 500 is beyond the table, which gives the default just like an empty slot.
    EXPECT_EQ(read_int_slot(r.reader, 500, 3), 3);
}

TEST_F(SettingsStore, BadStoresGiveDefaultsWithoutReadingOutside) {
    std::vector<uint8_t> good = StoreBuilder().integer(5, 42).string(128, L"Face").bytes();
    // 500 bytes end inside the 1056-byte table, and 3 bytes do not even hold the slot count.
    std::vector<uint8_t> truncatedTable(good.begin(), good.begin() + 500);
    std::vector<uint8_t> shortHeader(good.begin(), good.begin() + 3);
    // loaded tells whether the header and table were accepted; a bad entry in a good table spoils
    // only its own slot. With 100 bytes of padding the file ends at 1160, so a blob at 1140 of
    // length 50 would run to 1190. Five bytes hold two whole characters and the odd one is
    // dropped. The last case points at 4 + 8 * 5 + 4 = 48, the value half of slot 5, whose bytes
    // 41 00 read as "A".
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool loaded;
        int32_t slot5;
        std::wstring slot128;
    } cases[] = {
        {"zero bytes", {}, false, -1, L""},
        {"short header", shortHeader, false, -1, L""},
        {"truncated table", truncatedTable, false, -1, L""},
        {"count 0", StoreBuilder(0).bytes(), true, -1, L""},
        {"count 6: slot 5 only", StoreBuilder(6).integer(5, 42).bytes(), true, 42, L""},
        {"blob longer than the area", StoreBuilder().entry(128, 1060, 5000).padding(100).bytes(), true, -1, L""},
        {"blob past the end", StoreBuilder().entry(128, 1140, 50).padding(100).bytes(), true, -1, L""},
        {"wild offset", StoreBuilder().entry(128, 0xFFFFFFF0u, 8).padding(100).bytes(), true, -1, L""},
        {"odd length", StoreBuilder().blob(128, {'A', 0, 'B', 0, 'C'}).bytes(), true, -1, L"AB"},
        {"blob inside the table", StoreBuilder().integer(5, 0x41).entry(128, 4 + 8 * 5 + 4, 2).padding(4).bytes(), true,
         0x41, L"A"},
    };
    for (const Case& c : cases) {
        store(c.bytes);
        ReaderHolder r;
        ASSERT_TRUE(r.reader) << c.what;
        EXPECT_EQ(r.reader->loaded, c.loaded) << c.what;
        EXPECT_EQ(read_int_slot(r.reader, 5, -1), c.slot5) << c.what;
        EXPECT_EQ(read_string(r.reader, 128), c.slot128) << c.what;
        // Read as a list, a blob without any terminator is one entry, and a refused blob is none.
        EXPECT_EQ(read_list(r.reader, 128).size(), c.slot128.empty() ? 0u : 1u) << c.what;
    }
}

TEST_F(SettingsStore, MissingFileGivesUnloadedReader) {
    ReaderHolder r;
    ASSERT_TRUE(r.reader);
    EXPECT_FALSE(r.reader->loaded);
    EXPECT_EQ(read_int_slot(r.reader, 5, 7), 7);
    // A null reader is accepted as well and gives the default.
    EXPECT_EQ(read_int_slot(nullptr, 5, 8), 8);
}

TEST_F(SettingsStore, BlobSlotReportsLengthAndReadsOnlyWhenItFits) {
    store(StoreBuilder().blob(3, {1, 2, 3, 4, 5}).bytes());
    ReaderHolder r;
    uint8_t buffer[8] = {};
    // The length comes back whether or not anything is copied, so a caller can ask for the size
    // first with a null buffer.
    EXPECT_EQ(read_blob_slot(r.reader, 3, nullptr, 0), 5u);
    EXPECT_EQ(read_blob_slot(r.reader, 3, buffer, 4), 5u);
    // Has to be checked before the read that fits, which fills the same buffer.
    EXPECT_EQ(buffer[0], 0);  // too small: nothing read
    EXPECT_EQ(read_blob_slot(r.reader, 3, buffer, 8), 5u);
    EXPECT_EQ(buffer[4], 5);
    EXPECT_EQ(read_blob_slot(r.reader, 4, buffer, 8), 0u);
}

TEST_F(SettingsStore, ListSplitsAtEachTerminatorAndKeepsAnUnterminatedLast) {
    // list_bytes ends each entry with a terminator; the bytes added next have none.
    std::vector<uint8_t> bytes = list_bytes({L"one", L"two"});
    std::vector<uint8_t> last = utf16_bytes(L"three");
    bytes.insert(bytes.end(), last.begin(), last.end());
    store(StoreBuilder().blob(21, bytes).bytes());
    ReaderHolder r;
    EXPECT_EQ(read_list(r.reader, 21), (std::vector<std::wstring>{L"one", L"two", L"three"}));
}

TEST_F(SettingsStore, CountAboveTableSizeIsReadWithFirstSlotsAndSavedAs132) {
    // 140 slots make a table of 4 + 8 * 140 = 1124 bytes, so the kept blob has to move down to
    // 1060 when the store is saved with 132. Slots 135 and 139 have no place in the smaller table
    // and are lost.
    StoreBuilder big(140);
    big.integer(5, 77).integer(131, 2).integer(135, 9).string(128, L"Face").string(139, L"gone");
    store(big.bytes());
    {
        ReaderHolder r;
        // The count is cut to the table size, not refused, so the first 132 slots stay readable.
        EXPECT_EQ(r.reader->slotCount, 132);
        EXPECT_EQ(read_int_slot(r.reader, 5, 0), 77);
        EXPECT_EQ(read_int_slot(r.reader, 131, 0), 2);
        EXPECT_EQ(read_string(r.reader, 128), L"Face");
    }
    ASSERT_TRUE(partial_save({{36, 4}}));
    ParsedStore after = stored();
    EXPECT_TRUE(is_clean_store(after.file));
    EXPECT_TRUE(after.has_int(5, 77));
    EXPECT_TRUE(after.has_int(131, 2));
    EXPECT_TRUE(after.has_int(36, 4));
    EXPECT_EQ(after.string(128), L"Face");
    // "Face" is 4 characters of 2 bytes, stored without a terminator. "gone" would have added 8
    // more.
    EXPECT_EQ(after.file.size(), 1060u + 8);  // only the one kept blob
}

TEST_F(SettingsStore, CountBelowTableSizeKeepsEveryOldSlotOnSave) {
    // The old table ends at 4 + 8 * 40 = 324, so old blobs can lie before 1060. A save has to
    // judge them by the old count, or it would take them for table bytes and drop them.
    StoreBuilder old(40);
    old.integer(3, 1234).integer(5, 6).integer(39, -1).string(4, L"C:\\plugins").list(21, {L"C:\\fav"});
    store(old.bytes());
    {
        ReaderHolder r;
        EXPECT_EQ(r.reader->slotCount, 40);
        EXPECT_EQ(read_int_slot(r.reader, 39, 0), -1);
        EXPECT_EQ(read_int_slot(r.reader, 50, 10), 10);  // beyond the stored count
    }
    ASSERT_TRUE(partial_save({{50, 12}}));
    ParsedStore after = stored();
    EXPECT_TRUE(is_clean_store(after.file));
    EXPECT_TRUE(after.has_int(3, 1234));
    EXPECT_TRUE(after.has_int(5, 6));
    EXPECT_TRUE(after.has_int(39, -1));
    EXPECT_TRUE(after.has_int(50, 12));
    EXPECT_EQ(after.string(4), L"C:\\plugins");
    EXPECT_EQ(after.list(21), std::vector<std::wstring>{L"C:\\fav"});
    // Slots the old store did not have must come out empty, apart from the one just written.
    for (uint32_t i = 40; i < STORE_SLOTS; i++) {
        if (i == 50) continue;
        EXPECT_TRUE(after.is_empty(i)) << i;
    }
}

TEST_F(SettingsStore, PartialSaveKeepsEveryBlobRelocatedToTheStartOfTheBlobArea) {
    // Blobs out of slot order, with junk between and before them; slot 0 holds
    // a blob of length 0, which stays one (at its new place).
    StoreBuilder old;
    old.padding(13).string(128, L"Face").padding(7).list(109, {L"C:\\a.jpg", L"C:\\b.jpg"}).padding(3);
    old.string(4, L"C:\\p").blob(0, {}).blob(3, {9, 8, 7}).integer(5, 1).integer(37, 2);
    store(old.bytes());
    // Slot 37 already holds 2 and is replaced; 36 and 38 were empty.
    ASSERT_TRUE(partial_save({{36, 2}, {37, 5}, {38, 2024}}));

    // Expected: the same slots, the blobs in ascending slot order from 1060.
    StoreBuilder expected;
    // The builder lays blobs out in call order, so these calls follow the slot numbers. Comparing
    // whole files also shows that none of the junk was carried over.
    expected.blob(0, {}).blob(3, {9, 8, 7}).string(4, L"C:\\p").list(109, {L"C:\\a.jpg", L"C:\\b.jpg"});
    expected.string(128, L"Face");
    expected.integer(5, 1).integer(36, 2).integer(37, 5).integer(38, 2024);
    EXPECT_EQ(stored().file, expected.bytes());
}

// Saving is stricter than reading: the reader takes a blob that lies inside the table, while a
// save drops it. The wrapping entry ends at 0xFFFFFFFE + 16, which is 14 in 32 bits, so a plain
// 32-bit sum would look like an end within the file.
TEST_F(SettingsStore, BlobOutsideTheOldAreaIsDroppedOnSave) {
    store(StoreBuilder()
              .string(128, L"Kept")
              .entry(49, 2000, 4)         // past the end of the file
              .entry(4, 100, 4)           // inside the table
              .entry(0, 0xFFFFFFFEu, 16)  // wraps around
              .bytes());
    ASSERT_TRUE(partial_save({{5, 1}}));
    ParsedStore after = stored();
    EXPECT_TRUE(is_clean_store(after.file));
    EXPECT_EQ(after.string(128), L"Kept");
    EXPECT_TRUE(after.is_empty(49));
    EXPECT_TRUE(after.is_empty(4));
    EXPECT_TRUE(after.is_empty(0));
}

TEST_F(SettingsStore, RewrittenSlotsReplaceOldValuesOfEitherKind) {
    store(StoreBuilder().string(128, L"Old").string(5, L"blob in an int slot").integer(49, 3).bytes());
    SettingsWriter writer;
    open_settings_writer(&writer);
    ASSERT_TRUE(writer.ready);
    WideString face = {};
    assign(&face, L"New");
    write_string_slot(&writer, 128, &face);
    write_int_slot(&writer, 5, 8);
    write_string_slot(&writer, 49, &face);
    // Freed before the writer is closed, so the write calls must have taken the text by then.
    free_wide_string(&face);
    close_settings_writer(&writer);
    ASSERT_TRUE(writer.saved);
    StoreBuilder expected;
    // New blobs lie in the order they were written, 128 before 49, unlike kept ones, which go by
    // slot number. The exact match also shows that the old blobs of slots 128 and 5 left no bytes
    // behind.
    expected.string(128, L"New").string(49, L"New").integer(5, 8);
    EXPECT_EQ(stored().file, expected.bytes());
}

TEST_F(SettingsStore, EmptyStringIsWrittenAsAnEmptySlot) {
    store(StoreBuilder().string(128, L"Old").bytes());
    SettingsWriter writer;
    open_settings_writer(&writer);
    WideString empty = {};
    write_string_slot(&writer, 128, &empty);
    StringNode* list = nullptr;
    append_string_node(&list, L"", 0);
    // The call takes the list over and sets the pointer to null, so the caller has nothing to
    // free. A null filter keeps all entries; the only one here is empty, which leaves the slot
    // empty.
    write_string_list_slot(&writer, 21, &list, nullptr);
    EXPECT_EQ(list, nullptr);
    close_settings_writer(&writer);
    ParsedStore after = stored();
    EXPECT_TRUE(after.is_empty(128));
    EXPECT_TRUE(after.is_empty(21));
    // The bare table: the bytes of "Old" are gone too.
    EXPECT_EQ(after.file.size(), 1060u);
    ReaderHolder r;
    EXPECT_EQ(read_string(r.reader, 128), L"");
}

TEST_F(SettingsStore, StringListFilterKeepsOnlyNamesPresentInTheFolder) {
    std::wstring folder = temp.subfolder(L"plugins");
    ASSERT_TRUE(write_file(folder + L"\\present.spi", {1}));
    SettingsWriter writer;
    open_settings_writer(&writer);
    StringNode* list = nullptr;
    // 11 is the length of either name in characters, without the terminator.
    append_string_node(&list, L"missing.spi", 11);
    append_string_node(&list, L"present.spi", 11);
    WideString filter = {};
    assign(&filter, folder.c_str());
    // The list is not freed afterwards because this call consumes it; the filter stays the
    // caller's.
    write_string_list_slot(&writer, 118, &list, &filter);
    close_settings_writer(&writer);
    free_wide_string(&filter);
    EXPECT_EQ(stored().list(118), std::vector<std::wstring>{L"present.spi"});
}

TEST_F(SettingsStore, StoreStaysLockedWhileASaveRunsAndNoTemporaryFileRemains) {
    store(StoreBuilder().integer(5, 1).bytes());
    SettingsWriter writer;
    open_settings_writer(&writer);
    ASSERT_TRUE(writer.ready);
    write_int_slot(&writer, 5, 2);

    // A second writer is turned away at once, and closing it must neither report a save nor
    // disturb the first, whose own close succeeds below.
    SettingsWriter second;
    open_settings_writer(&second);
    EXPECT_FALSE(second.ready);
    close_settings_writer(&second);
    EXPECT_FALSE(second.saved);
    {
        ReaderHolder r;
        // A locked store looks like a missing one to the reader: it is not loaded, and reads give
        // their defaults.
        EXPECT_FALSE(r.reader->loaded);
    }
    EXPECT_TRUE(stored().file.empty());  // cannot even be read meanwhile

    close_settings_writer(&writer);
    EXPECT_TRUE(writer.saved);
    EXPECT_TRUE(stored().has_int(5, 2));
    EXPECT_FALSE(file_exists(path + L".tmp"));
}

TEST_F(SettingsStore, LeftoverTemporaryFileOfAnInterruptedSaveIsReplaced) {
    store(StoreBuilder().integer(5, 1).bytes());
    // 5000 bytes is longer than the new store, so overwriting only the start of the leftover would
    // leave a tail of junk.
    ASSERT_TRUE(write_file(path + L".tmp", std::vector<uint8_t>(5000, 0xAB)));
    ASSERT_TRUE(partial_save({{6, -14}}));
    ParsedStore after = stored();
    EXPECT_TRUE(is_clean_store(after.file));
    EXPECT_TRUE(after.has_int(5, 1));
    EXPECT_TRUE(after.has_int(6, -14));
    EXPECT_FALSE(file_exists(path + L".tmp"));
}

TEST_F(SettingsStore, FirstSaveCreatesTheStore) {
    // No store was written beforehand; a save has to start from an empty table and still produce
    // all 132 slots.
    ASSERT_TRUE(partial_save({{5, 3}}));
    StoreBuilder expected;
    expected.integer(5, 3);
    EXPECT_EQ(stored().file, expected.bytes());
}
