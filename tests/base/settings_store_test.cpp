// The settings store's reader and writer on stores built byte by byte.
#include "base/store_support.h"
#include "base/heap.h"
#include <map>

using namespace store_test;

namespace {

// Closes the reader at the end of its scope, also when a failed ASSERT returns early. Tests that
// save afterwards put the holder in an inner block, so the reader is gone before the writer opens
// the store.
struct ReaderHolder {
    // The store is opened on construction, so a test has to put its bytes in place before it
    // declares the holder.
    SettingsReader* reader = open_settings_reader();
    ~ReaderHolder() { close_settings_reader(reader); }
};

// The string starts out zeroed, so a slot that yields no text comes back as an empty string. The
// text is copied out before the buffer is freed.
std::wstring read_string(SettingsReader* reader, uint32_t slot) {
    WideString s = {};
    read_string_slot(reader, slot, &s);
    std::wstring result(text_of(&s), s.length);
    free_wide_string(&s);
    return result;
}

// The list starts as null, so an unreadable slot gives an empty vector. The texts are copied
// before the nodes are freed.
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
    // Closing also runs for a writer that never became ready. The result is read only after this
    // call, since the close is what completes the save.
    close_settings_writer(&writer);
    return writer.saved;
}

}  // namespace

class SettingsStore : public StoreTest {};

// Each read names the kind it wants, and a slot of the other kind counts as absent: integers fall
// back to the caller's default, strings and lists to empty.
TEST_F(SettingsStore, ReaderTakesIntegersStringsAndListsOfTheirKind) {
    store(StoreBuilder()
              .integer(slot::startDelay, -12)
              .string(slot::uiFontFace, L"Tahoma")
              .list(slot::favouriteFolders, {L"C:\\a", L"D:\\b"})
              .string(slot::uiFontHeight, L"x")  // blob where an integer belongs
              .integer(slot::calFontFace, 7)     // integer where a blob belongs
              .bytes());
    ReaderHolder r;
    ASSERT_TRUE(r.reader->store.loaded);
    EXPECT_EQ(read_int_slot(r.reader, slot::startDelay, 99), -12);
    EXPECT_EQ(read_int_slot(r.reader, slot::uiFontHeight, 99), 99);
    EXPECT_EQ(read_int_slot(r.reader, slot::minImageSizeIndex, 99), 99);  // empty
    EXPECT_EQ(read_string(r.reader, slot::uiFontFace), L"Tahoma");
    EXPECT_EQ(read_string(r.reader, slot::calFontFace), L"");
    EXPECT_EQ(read_list(r.reader, slot::favouriteFolders), (std::vector<std::wstring>{L"C:\\a", L"D:\\b"}));
    EXPECT_EQ(read_list(r.reader, slot::startDelay), std::vector<std::wstring>{});
    // Slot 500 lies beyond the table of 132 slots and must give the default, not whatever lies
    // behind the table.
    EXPECT_EQ(read_int_slot(r.reader, 500, 3), 3);
}

TEST_F(SettingsStore, BadStoresGiveDefaultsWithoutReadingOutside) {
    std::vector<uint8_t> good = StoreBuilder().integer(slot::startDelay, 42).string(slot::uiFontFace, L"Face").bytes();
    // 500 bytes hold the count but not the whole table, which for 132 slots needs 4 + 8 * 132 =
    // 1060 bytes.
    std::vector<uint8_t> truncatedTable(good.begin(), good.begin() + 500);
    // The table starts at byte 4, so 3 bytes do not even reach it.
    std::vector<uint8_t> shortHeader(good.begin(), good.begin() + 3);
    // A row tells a store that is refused as a whole (loaded is false) from one whose table is
    // accepted but whose single entry is not. In "blob past the end" the file has 1060 + 100 =
    // 1160 bytes: length 50 alone would fit the area, but 1140 + 50 = 1190 does not. In "blob
    // inside the table" the offset points at the value of startDelay, 0x41, which would read as
    // "A" if the blob were accepted.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool loaded;
        int32_t startDelay;
        std::wstring face;
    } cases[] = {
        {"zero bytes", {}, false, -1, L""},
        {"short header", shortHeader, false, -1, L""},
        {"truncated table", truncatedTable, false, -1, L""},
        {"count 0", StoreBuilder(0).bytes(), true, -1, L""},
        {"count 6: up to startDelay", StoreBuilder(6).integer(slot::startDelay, 42).bytes(), true, 42, L""},
        {"blob longer than the area", StoreBuilder().entry(slot::uiFontFace, 1060, 5000).padding(100).bytes(), true, -1,
         L""},
        {"blob past the end", StoreBuilder().entry(slot::uiFontFace, 1140, 50).padding(100).bytes(), true, -1, L""},
        {"wild offset", StoreBuilder().entry(slot::uiFontFace, 0xFFFFFFF0u, 8).padding(100).bytes(), true, -1, L""},
        {"odd length", StoreBuilder().blob(slot::uiFontFace, {'A', 0, 'B', 0, 'C'}).bytes(), true, -1, L"AB"},
        // The blob area starts after the slots read: a save would not keep such a blob.
        {"blob inside the table",
         StoreBuilder()
             .integer(slot::startDelay, 0x41)
             .entry(slot::uiFontFace, 4 + 8 * slot::startDelay + 4, 2)
             .padding(4)
             .bytes(),
         true, 0x41, L""},
    };
    for (const Case& c : cases) {
        store(c.bytes);
        // Declared inside the loop, so each reader is closed before the next case replaces the
        // file.
        ReaderHolder r;
        // A refused store still gives a reader object; only its loaded flag tells the difference.
        ASSERT_TRUE(r.reader) << c.what;
        EXPECT_EQ(r.reader->store.loaded, c.loaded) << c.what;
        EXPECT_EQ(read_int_slot(r.reader, slot::startDelay, -1), c.startDelay) << c.what;
        EXPECT_EQ(read_string(r.reader, slot::uiFontFace), c.face) << c.what;
        // None of these blobs holds a terminator, so a readable one comes back as a list of a
        // single string. That is the case for the odd length, where the fifth byte is dropped and
        // "AB" remains.
        EXPECT_EQ(read_list(r.reader, slot::uiFontFace).size(), c.face.empty() ? 0u : 1u) << c.what;
    }
}

TEST_F(SettingsStore, MissingFileGivesUnloadedReader) {
    ReaderHolder r;
    ASSERT_TRUE(r.reader);
    EXPECT_FALSE(r.reader->store.loaded);
    EXPECT_EQ(read_int_slot(r.reader, slot::startDelay, 7), 7);
    // A null reader is accepted too and gives the default, as a store that was not loaded does.
    EXPECT_EQ(read_int_slot(nullptr, slot::startDelay, 8), 8);
}

// The return value is the stored length, whether or not anything was copied. A caller can ask with
// a null buffer first, and must compare the result with its capacity: 5 returned for a capacity of
// 4 means the buffer was left alone.
TEST_F(SettingsStore, BlobSlotReportsLengthAndReadsOnlyWhenItFits) {
    store(StoreBuilder().blob(slot::unused3, {1, 2, 3, 4, 5}).bytes());
    ReaderHolder r;
    uint8_t buffer[8] = {};
    EXPECT_EQ(read_blob_slot(r.reader, slot::unused3, nullptr, 0), 5u);
    EXPECT_EQ(read_blob_slot(r.reader, slot::unused3, buffer, 4), 5u);
    EXPECT_EQ(buffer[0], 0);  // too small: nothing read
    EXPECT_EQ(read_blob_slot(r.reader, slot::unused3, buffer, 8), 5u);
    EXPECT_EQ(buffer[4], 5);
    // An empty slot reports length 0, the same as a blob without bytes.
    EXPECT_EQ(read_blob_slot(r.reader, slot::pluginFolder, buffer, 8), 0u);
}

TEST_F(SettingsStore, ListSplitsAtEachTerminatorAndKeepsAnUnterminatedLast) {
    std::vector<uint8_t> bytes = list_bytes({L"one", L"two"});
    std::vector<uint8_t> last = utf16_bytes(L"three");
    // The third string is added as bare text with no terminator, so the list ends in the middle of
    // an item as far as the format goes.
    bytes.insert(bytes.end(), last.begin(), last.end());
    store(StoreBuilder().blob(slot::favouriteFolders, bytes).bytes());
    ReaderHolder r;
    EXPECT_EQ(read_list(r.reader, slot::favouriteFolders), (std::vector<std::wstring>{L"one", L"two", L"three"}));
}

TEST_F(SettingsStore, CountAboveTableSizeIsReadWithFirstSlotsAndSavedAs132) {
    // Eight slots more than the table has. Slots 135 and 139 lie in that surplus, while the others
    // are ordinary slots that must come through.
    StoreBuilder big(140);
    big.integer(slot::startDelay, 77)
        .integer(slot::optionsPage, 2)
        .integer(135, 9)
        .string(slot::uiFontFace, L"Face")
        .string(139, L"gone");
    store(big.bytes());
    {
        ReaderHolder r;
        // The count is capped at 132 as it is read, so code that loops up to slotCount stays
        // within the table.
        EXPECT_EQ(r.reader->store.slotCount, 132);
        EXPECT_EQ(read_int_slot(r.reader, slot::startDelay, 0), 77);
        EXPECT_EQ(read_int_slot(r.reader, slot::optionsPage, 0), 2);
        EXPECT_EQ(read_string(r.reader, slot::uiFontFace), L"Face");
    }
    ASSERT_TRUE(partial_save({{slot::currentList, 4}}));
    ParsedStore after = stored();
    EXPECT_TRUE(is_clean_store(after.file));
    EXPECT_TRUE(after.has_int(slot::startDelay, 77));
    EXPECT_TRUE(after.has_int(slot::optionsPage, 2));
    EXPECT_TRUE(after.has_int(slot::currentList, 4));
    EXPECT_EQ(after.string(slot::uiFontFace), L"Face");
    // "Face" takes 4 UTF-16 units, 8 bytes. Had "gone" from slot 139 been carried over, the file
    // would be 8 bytes longer.
    EXPECT_EQ(after.file.size(), 1060u + 8);  // only the one kept blob
}

TEST_F(SettingsStore, CountBelowTableSizeKeepsEveryOldSlotOnSave) {
    // A table of 40 slots ends at 4 + 8 * 40 = 324. The saved one ends at 1060, so a blob stored
    // between those positions has to move and its offset has to be rewritten.
    StoreBuilder old(40);
    old.integer(slot::unused3, 1234)
        .integer(slot::startDelay, 6)
        .integer(slot::lastChangeMonth, -1)
        .string(slot::pluginFolder, L"C:\\plugins")
        .list(slot::favouriteFolders, {L"C:\\fav"});
    store(old.bytes());
    {
        ReaderHolder r;
        EXPECT_EQ(r.reader->store.slotCount, 40);
        EXPECT_EQ(read_int_slot(r.reader, slot::lastChangeMonth, 0), -1);
        EXPECT_EQ(read_int_slot(r.reader, slot::calFontSize, 10), 10);  // beyond the stored count
    }
    // The slot written here lies beyond the old count, so the save has to extend the table before
    // it can hold the value.
    ASSERT_TRUE(partial_save({{slot::calFontSize, 12}}));
    ParsedStore after = stored();
    EXPECT_TRUE(is_clean_store(after.file));
    EXPECT_TRUE(after.has_int(slot::unused3, 1234));
    EXPECT_TRUE(after.has_int(slot::startDelay, 6));
    EXPECT_TRUE(after.has_int(slot::lastChangeMonth, -1));
    EXPECT_TRUE(after.has_int(slot::calFontSize, 12));
    EXPECT_EQ(after.string(slot::pluginFolder), L"C:\\plugins");
    EXPECT_EQ(after.list(slot::favouriteFolders), std::vector<std::wstring>{L"C:\\fav"});
    // The slots added by the larger table must be empty, not filled with old blob bytes that used
    // to lie at those positions.
    for (uint32_t i = 40; i < STORE_SLOTS; i++) {
        if (i == slot::calFontSize) continue;
        EXPECT_TRUE(after.is_empty(i)) << i;
    }
}

TEST_F(SettingsStore, PartialSaveKeepsEveryBlobRelocatedToTheStartOfTheBlobArea) {
    // Blobs out of slot order, with junk between and before them; slot 0 holds
    // a blob of length 0, which stays one (at its new place).
    StoreBuilder old;
    // The padding calls leave 13, 7 and 3 bytes that no slot refers to. The save copies blobs by
    // slot, so these 23 bytes disappear.
    old.padding(13)
        .string(slot::uiFontFace, L"Face")
        .padding(7)
        .list(slot::listEntries, {L"C:\\a.jpg", L"C:\\b.jpg"})
        .padding(3);
    old.string(slot::pluginFolder, L"C:\\p")
        .blob(slot::languageModule, {})
        .blob(slot::unused3, {9, 8, 7})
        .integer(slot::startDelay, 1)
        .integer(slot::lastChangeImageCount, 2);
    store(old.bytes());
    // One slot written here already holds an integer and two are empty, which covers both
    // replacing and adding.
    ASSERT_TRUE(partial_save({{slot::currentList, 2}, {slot::lastChangeImageCount, 5}, {slot::lastChangeYear, 2024}}));

    // Expected: the same slots, the blobs in ascending slot order from 1060.
    StoreBuilder expected;
    // The builder places blobs in the order of the calls, so these follow the slot numbers. The
    // empty blob and the three bytes of slot 3 both start at 1060, and the plug-in folder follows
    // at 1063: blobs are packed without alignment, even at odd offsets.
    expected.blob(slot::languageModule, {})
        .blob(slot::unused3, {9, 8, 7})
        .string(slot::pluginFolder, L"C:\\p")
        .list(slot::listEntries, {L"C:\\a.jpg", L"C:\\b.jpg"});
    expected.string(slot::uiFontFace, L"Face");
    expected.integer(slot::startDelay, 1)
        .integer(slot::currentList, 2)
        .integer(slot::lastChangeImageCount, 5)
        .integer(slot::lastChangeYear, 2024);
    // Comparing the whole file also checks the offsets and that no padding is left.
    EXPECT_EQ(stored().file, expected.bytes());
}

TEST_F(SettingsStore, BlobOutsideTheOldAreaIsDroppedOnSave) {
    // The file is 1060 + 8 = 1068 bytes long, so only the first blob lies inside the blob area.
    // For the last entry, 0xFFFFFFFE + 16 wraps to 14 in 32 bits, so a bounds check on that sum
    // alone would accept it.
    store(StoreBuilder()
              .string(slot::uiFontFace, L"Kept")
              .entry(slot::calFontFace, 2000, 4)             // past the end of the file
              .entry(slot::pluginFolder, 100, 4)             // inside the table
              .entry(slot::languageModule, 0xFFFFFFFEu, 16)  // wraps around
              .bytes());
    ASSERT_TRUE(partial_save({{slot::startDelay, 1}}));
    ParsedStore after = stored();
    EXPECT_TRUE(is_clean_store(after.file));
    EXPECT_EQ(after.string(slot::uiFontFace), L"Kept");
    // A dropped blob leaves an empty slot, so no offset in the new table points outside its file.
    EXPECT_TRUE(after.is_empty(slot::calFontFace));
    EXPECT_TRUE(after.is_empty(slot::pluginFolder));
    EXPECT_TRUE(after.is_empty(slot::languageModule));
}

// The blobs the reader reads, by slot.
static std::map<uint32_t, std::vector<uint8_t>> readable_blobs() {
    std::map<uint32_t, std::vector<uint8_t>> blobs;
    ReaderHolder r;
    for (uint32_t i = 0; i < STORE_SLOTS; i++) {
        uint32_t length = read_blob_slot(r.reader, i, nullptr, 0);
        std::vector<uint8_t> bytes(length);
        if (length && read_blob_slot(r.reader, i, bytes.data(), length) == length) blobs[i] = bytes;
    }
    return blobs;
}

// Every single-bit flip of the count word (132 raised to 196 among them, which
// the reader reads with its first 132 slots): a save keeps every blob the
// reader reads, and the reader reads the same blobs after it.
TEST_F(SettingsStore, SaveKeepsEveryBlobTheReaderReadsWhateverTheCountWord) {
    StoreBuilder good;
    good.string(slot::languageModule, L"English")
        .list(slot::favouriteFolders, {L"C:\\fav"})
        .string(slot::uiFontFace, L"Face")
        .list(slot::listEntries + 3, {L"C:\\a.jpg", L"C:\\b.jpg"})
        .integer(slot::startDelay, 5);
    const std::vector<uint8_t> original = good.bytes();
    // The count is stored low byte first, so bits 0 to 7 are in byte 0. Bit 6 turns 132 into 132 +
    // 64 = 196, and bit 7 turns it into 4, which hides all but the first four slots.
    for (int bit = 0; bit < 16; bit++) {
        std::vector<uint8_t> bytes = original;
        bytes[bit / 8] ^= (uint8_t)(1 << (bit % 8));
        store(bytes);
        std::map<uint32_t, std::vector<uint8_t>> before = readable_blobs();
        // A table of 196 slots would end at 4 + 8 * 196 = 1572, beyond the end of this file. All
        // four blobs are still expected, because the limits follow from the 132 slots that are
        // read and not from the stored count.
        if (bytes[0] == 196 && bytes[1] == 0) EXPECT_EQ(before.size(), 4u);
        ASSERT_TRUE(partial_save({{slot::currentList, 1}})) << "bit " << bit;
        EXPECT_TRUE(is_clean_store(stored().file)) << "bit " << bit;
        // With a lowered count, blobs in the hidden slots are not in the earlier map, and they
        // must not turn up after the save either.
        EXPECT_EQ(readable_blobs(), before) << "bit " << bit;
    }
}

TEST_F(SettingsStore, RewrittenSlotsReplaceOldValuesOfEitherKind) {
    store(StoreBuilder()
              .string(slot::uiFontFace, L"Old")
              .string(slot::startDelay, L"blob in an int slot")
              .integer(slot::calFontFace, 3)
              .bytes());
    SettingsWriter writer;
    open_settings_writer(&writer);
    ASSERT_TRUE(writer.ready);
    WideString face = {};
    assign(&face, L"New");
    write_string_slot(&writer, slot::uiFontFace, &face);
    write_int_slot(&writer, slot::startDelay, 8);
    write_string_slot(&writer, slot::calFontFace, &face);
    // The string is freed before the writer is closed, so the writer must already have taken its
    // bytes.
    free_wide_string(&face);
    close_settings_writer(&writer);
    ASSERT_TRUE(writer.saved);
    StoreBuilder expected;
    // The blobs follow in the order they were written. The old face and the blob that was in
    // startDelay leave no bytes behind, since a rewritten slot no longer carries its old content.
    expected.string(slot::uiFontFace, L"New").string(slot::calFontFace, L"New").integer(slot::startDelay, 8);
    EXPECT_EQ(stored().file, expected.bytes());
}

TEST_F(SettingsStore, EmptyStringIsWrittenAsAnEmptySlot) {
    store(StoreBuilder().string(slot::uiFontFace, L"Old").bytes());
    SettingsWriter writer;
    open_settings_writer(&writer);
    WideString empty = {};
    write_string_slot(&writer, slot::uiFontFace, &empty);
    StringNode* list = nullptr;
    // A list whose only item is empty has nothing to store, so it gives an empty slot and not a
    // blob holding a lone terminator.
    append_string_node(&list, L"", 0);
    write_string_list_slot(&writer, slot::favouriteFolders, &list, nullptr);
    // The write takes the caller's pointer by address and leaves it null here, so there is no list
    // left to free.
    EXPECT_EQ(list, nullptr);
    close_settings_writer(&writer);
    ParsedStore after = stored();
    EXPECT_TRUE(after.is_empty(slot::uiFontFace));
    EXPECT_TRUE(after.is_empty(slot::favouriteFolders));
    // 1060 bytes is the table alone: the replaced "Old" is gone and no empty blob was added.
    EXPECT_EQ(after.file.size(), 1060u);
    ReaderHolder r;
    EXPECT_EQ(read_string(r.reader, slot::uiFontFace), L"");
}

TEST_F(SettingsStore, StringListFilterKeepsOnlyNamesPresentInTheFolder) {
    std::wstring folder = temp.subfolder(L"plugins");
    ASSERT_TRUE(write_file(folder + L"\\present.spi", {1}));
    SettingsWriter writer;
    open_settings_writer(&writer);
    StringNode* list = nullptr;
    append_string_node(&list, L"missing.spi", 11);
    append_string_node(&list, L"present.spi", 11);
    WideString filter = {};
    assign(&filter, folder.c_str());
    // The last argument is the folder in which each name is looked up. A null there, as in the
    // test above, turns the lookup off.
    write_string_list_slot(&writer, slot::disabledPlugins, &list, &filter);
    close_settings_writer(&writer);
    free_wide_string(&filter);
    EXPECT_EQ(stored().list(slot::disabledPlugins), std::vector<std::wstring>{L"present.spi"});
}

TEST_F(SettingsStore, StoreStaysLockedWhileASaveRunsAndNoTemporaryFileRemains) {
    store(StoreBuilder().integer(slot::startDelay, 1).bytes());
    SettingsWriter writer;
    open_settings_writer(&writer);
    ASSERT_TRUE(writer.ready);
    // This value stays invisible until the writer is closed; the file under the store's name
    // changes only then.
    write_int_slot(&writer, slot::startDelay, 2);

    SettingsWriter second;
    // A second writer is refused while the first is open. Closing it must neither save nor disturb
    // the first, whose own close still has to succeed below.
    open_settings_writer(&second);
    EXPECT_FALSE(second.ready);
    close_settings_writer(&second);
    EXPECT_FALSE(second.saved);
    {
        ReaderHolder r;
        // A reader opened during a save does not see the old values either; it behaves as if there
        // were no store.
        EXPECT_FALSE(r.reader->store.loaded);
    }
    EXPECT_TRUE(stored().file.empty());  // cannot even be read meanwhile

    close_settings_writer(&writer);
    EXPECT_TRUE(writer.saved);
    EXPECT_TRUE(stored().has_int(slot::startDelay, 2));
    EXPECT_FALSE(file_exists(path + L".tmp"));
}

TEST_F(SettingsStore, LeftoverTemporaryFileOfAnInterruptedSaveIsReplaced) {
    store(StoreBuilder().integer(slot::startDelay, 1).bytes());
    // The leftover is longer than the new store of 1060 bytes, so any part of it that survived
    // would show up as extra bytes at the end.
    ASSERT_TRUE(write_file(path + L".tmp", std::vector<uint8_t>(5000, 0xAB)));
    ASSERT_TRUE(partial_save({{slot::uiFontHeight, -14}}));
    ParsedStore after = stored();
    EXPECT_TRUE(is_clean_store(after.file));
    EXPECT_TRUE(after.has_int(slot::startDelay, 1));
    EXPECT_TRUE(after.has_int(slot::uiFontHeight, -14));
    EXPECT_FALSE(file_exists(path + L".tmp"));
}

TEST_F(SettingsStore, FirstSaveCreatesTheStore) {
    // Without an old file the writer starts from an empty table, so the result is a full store of
    // 132 slots with one integer in it.
    ASSERT_TRUE(partial_save({{slot::startDelay, 3}}));
    StoreBuilder expected;
    expected.integer(slot::startDelay, 3);
    EXPECT_EQ(stored().file, expected.bytes());
}

TEST_F(SettingsStore, SaveThatCannotReplaceTheStoreLeavesItAsItWas) {
    // A folder where the temporary file belongs: the new store cannot be written.
    const std::wstring blocker = path + L".tmp";
    // A file cannot be created under a name that a folder already has, which makes the save fail
    // on every run.
    ASSERT_TRUE(CreateDirectoryW(blocker.c_str(), nullptr));
    EXPECT_FALSE(partial_save({{slot::startDelay, 3}}));
    EXPECT_FALSE(file_exists(path));  // a missing store stays missing, not empty
    const std::vector<uint8_t> old = StoreBuilder().integer(slot::startDelay, 1).string(slot::uiFontFace, L"F").bytes();
    store(old);
    EXPECT_FALSE(partial_save({{slot::startDelay, 3}}));
    // The new store is written beside the old one first, so a failure at that stage leaves every
    // byte of the old one in place.
    EXPECT_EQ(stored().file, old);
    RemoveDirectoryW(blocker.c_str());
}
