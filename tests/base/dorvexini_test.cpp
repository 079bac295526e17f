// The dorvexini tool: stores it makes are what the store writer makes, and
// its dump names every slot and flags what the reader would not accept.
#include "base/store_support.h"
#include "support/e2e_support.h"
#include "base/image_lists.h"

using namespace store_test;

namespace {

// The exit code is 0xFFFFFFFF when the tool did not run to its end, so that
// no expected code can pass by default.
e2e::RunResult run_tool(const std::wstring& arguments) {
    e2e::RunResult run = e2e::run_dorvexini(arguments);
    if (!run.finished) run.exitCode = 0xFFFFFFFF;
    return run;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

class DorvexIni : public StoreTest {
protected:
    // The quotes keep a path with spaces together as one argument.
    std::wstring quoted_path() { return L"\"" + path + L"\""; }
};

TEST_F(DorvexIni, MakeWritesTheStoreTheWriterWould) {
    // One command uses each form of assignment: decimal and hexadecimal integers, s: for text, l:
    // for a list split at the bar, x: for raw bytes and e: for a table entry given as its two
    // words. Slots can be named or numbered. An entry of 1,2024 is the integer 2024, and an empty
    // s: leaves its slot empty, so listNames[2] is missing from the expected store.
    e2e::RunResult made =
        run_tool(L"make " + quoted_path() +
                 L" startDelay=-5 calTitleColour=0x00FF00 uiFontFace=s:Tahoma \"favouriteFolders=l:C:\\a|D:\\b\""
                 L" 3=x:0102FF listNames[2]=s: 40=e:1,2024");
    ASSERT_EQ(made.exitCode, 0u) << made.output;
    StoreBuilder expected;
    expected.integer(slot::startDelay, -5).integer(slot::calTitleColour, 0x00FF00).integer(slot::lastChangeDay, 2024);
    // The blobs are added in the order of the command line, since the byte comparison also covers
    // their offsets.
    expected.string(slot::uiFontFace, L"Tahoma")
        .list(slot::favouriteFolders, {L"C:\\a", L"D:\\b"})
        .blob(slot::unused3, {1, 2, 0xFF});
    EXPECT_EQ(stored().file, expected.bytes());

    // set starts from the existing file: the two named slots change, one of them to empty, and the
    // checks below find the others as they were.
    e2e::RunResult changed = run_tool(L"set " + quoted_path() + L" 5=7 uiFontFace=empty");
    ASSERT_EQ(changed.exitCode, 0u) << changed.output;
    ParsedStore s = stored();
    EXPECT_TRUE(is_clean_store(s.file));
    EXPECT_TRUE(s.has_int(slot::startDelay, 7));
    EXPECT_TRUE(s.is_empty(slot::uiFontFace));
    EXPECT_TRUE(s.has_int(slot::calTitleColour, 0x00FF00));
    EXPECT_EQ(s.list(slot::favouriteFolders), (std::vector<std::wstring>{L"C:\\a", L"D:\\b"}));

    EXPECT_EQ(run_tool(L"set " + quoted_path() + L" noSuchSetting=1").exitCode, 1u);
    // Slots run from 0 to 131, so 132 is the first number out of range.
    EXPECT_EQ(run_tool(L"set " + quoted_path() + L" 132=1").exitCode, 1u);
    EXPECT_EQ(run_tool(L"set " + quoted_path() + L" 5=12abc").exitCode, 1u);
    EXPECT_TRUE(stored().has_int(slot::startDelay, 7));  // a bad assignment writes nothing
}

TEST_F(DorvexIni, DumpShowsEverySlotAndFlagsWhatTheReaderRejects) {
    // One store mixes readable slots with four entries that break a rule each, so a single dump
    // must both print values and name every kind of fault.
    store(StoreBuilder()
              .integer(slot::startDelay, -12)
              .integer(slot::calTitleColour, 0xC0FFFF)
              .string(slot::uiFontFace, L"Caf\u00E9")
              .list(slot::favouriteFolders, {L"C:\\one", L"C:\\two"})
              .blob(slot::unused3, {0xAB, 0xCD})
              .string(slot::calFontSize, L"x")            // blob in an integer slot
              .integer(slot::calFontFace, 1)              // integer in a string slot
              .entry(slot::pluginFolder, 5000, 10)        // past the end
              .blob(slot::languageModule, {'A', 0, 'B'})  // odd length
              .bytes());
    e2e::RunResult dump = run_tool(L"dump " + quoted_path());
    // The exit code tells the outcomes apart: 0 for a store with nothing to flag, 2 for a dump
    // that flagged something, 1 when the command failed, as with the missing file at the end.
    EXPECT_EQ(dump.exitCode, 2u);
    const std::string& out = dump.output;
    EXPECT_TRUE(contains(out, "slot count 132")) << out;
    EXPECT_TRUE(contains(out, "  5 startDelay")) << out;
    // Integers are printed signed and as their 32-bit pattern: -12 is 0xFFFFFFF4.
    EXPECT_TRUE(contains(out, "int -12 (0xFFFFFFF4)")) << out;
    EXPECT_TRUE(contains(out, "int 12648447 (0x00C0FFFF)")) << out;
    EXPECT_TRUE(contains(out, "\"Caf\xC3\xA9\"")) << out;  // UTF-8
    EXPECT_TRUE(contains(out, "[1] \"C:\\two\"")) << out;
    EXPECT_TRUE(contains(out, "ABCD")) << out;
    EXPECT_TRUE(contains(out, "131 optionsPage")) << out;
    EXPECT_TRUE(contains(out, "kind mismatch: blob in an integer slot")) << out;
    EXPECT_TRUE(contains(out, "kind mismatch: integer in a blob slot")) << out;
    EXPECT_TRUE(contains(out, "past the end of the file")) << out;
    EXPECT_TRUE(contains(out, "odd length")) << out;

    store(StoreBuilder().integer(slot::startDelay, 1).string(slot::uiFontFace, L"Face").bytes());
    EXPECT_EQ(run_tool(L"dump " + quoted_path()).exitCode, 0u);
    // A table of 200 slots with a value in slot 150, which lies past the last slot the program
    // knows and is therefore flagged.
    store(StoreBuilder(200).integer(150, 1).bytes());
    e2e::RunResult big = run_tool(L"dump " + quoted_path());
    EXPECT_EQ(big.exitCode, 2u);
    EXPECT_TRUE(contains(big.output, "beyond slot 131")) << big.output;
    // Empty entries past 131 and an empty list without a count are nothing to flag.
    store(StoreBuilder(133).blob(slot::listEntries, {}).bytes());
    e2e::RunResult quiet = run_tool(L"dump " + quoted_path());
    EXPECT_TRUE(contains(quiet.output, "uses the first 132 entries")) << quiet.output;
    EXPECT_FALSE(contains(quiet.output, "beyond slot 131")) << quiet.output;
    EXPECT_FALSE(contains(quiet.output, "listCounts is")) << quiet.output;
    // The list rules: entries a count does not admit, an entry no path can be.
    store(StoreBuilder()
              .integer(slot::listCounts, 1)
              .list(slot::listEntries, {L"C:\\a", L"C:\\b"})
              .integer(slot::listCounts + 1, -4)
              .list(slot::listEntries + 1, {L"C:\\c"})
              .integer(slot::listCounts + 2, 2)
              .list(slot::listEntries + 2, {std::wstring(LONGEST_PATH + 1, L'x'), L"C:\\d"})
              .bytes());
    // List 0 counts 1 but holds two entries, so the second is not admitted. List 1 has a count of
    // -4, which reads as no entries. List 2 has an entry one character over LONGEST_PATH, reported
    // as 32768.
    e2e::RunResult lists = run_tool(L"dump " + quoted_path());
    EXPECT_EQ(lists.exitCode, 2u);
    EXPECT_TRUE(contains(lists.output, "only the first 1 of the 2 entries")) << lists.output;
    EXPECT_TRUE(contains(lists.output, "read as empty and a save keeps these entries")) << lists.output;
    EXPECT_TRUE(contains(lists.output, "[0] is longer than any path (32768 characters)")) << lists.output;
    // Three bytes cannot even hold the four-byte slot count at the start of a store.
    store({0x84, 0, 1});
    EXPECT_TRUE(contains(run_tool(L"dump " + quoted_path()).output, "no header"));
    // The x after the closing quote becomes part of the same argument, so the command names a file
    // that does not exist.
    EXPECT_EQ(run_tool(L"dump " + quoted_path() + L"x").exitCode, 1u);
}

TEST_F(DorvexIni, FailingCommandsLeaveTheFileAsItWas) {
    const std::vector<uint8_t> old = StoreBuilder().integer(slot::startDelay, 7).string(slot::uiFontFace, L"F").bytes();
    const std::wstring blocker = path + L".tmp";  // a folder where the new store would be written
    struct Case {
        const char* what;
        bool existing, blocked;
        std::wstring command;
    } cases[] = {
        {"make, bad assignment", true, false, L"make"},
        {"set, bad assignment", true, false, L"set"},
        {"make on a missing file, bad assignment", false, false, L"make"},
        {"set on a missing file, bad assignment", false, false, L"set"},
        {"make, the new store cannot be written", true, true, L"make"},
        {"set on a missing file, the new store cannot be written", false, true, L"set"},
    };
    for (const Case& c : cases) {
        // Every case starts without a file, so one case's store cannot stand in for the result of
        // the next.
        DeleteFileW(path.c_str());
        if (c.existing) store(old);
        if (c.blocked) {
            ASSERT_TRUE(CreateDirectoryW(blocker.c_str(), nullptr));
        }
        // A blocked case gets a valid assignment, so only the writing can fail. The others put a
        // valid assignment before the bad one, which would expose a tool that writes as it goes.
        std::wstring assignments = c.blocked ? L" startDelay=1" : L" startDelay=1 calFontSize=12abc";
        e2e::RunResult run = run_tool(c.command + L" " + quoted_path() + assignments);
        // Removed before the checks, because the next case needs the name free again.
        if (c.blocked) RemoveDirectoryW(blocker.c_str());
        EXPECT_EQ(run.exitCode, 1u) << c.what;
        if (c.existing) {
            EXPECT_EQ(stored().file, old) << c.what;
        } else {
            EXPECT_FALSE(file_exists(path)) << c.what;
        }
    }
}

// The dump judges a slot with the reader's own parser: it says "the default
// applies" exactly where the reader gives the default.
// A store of 132 slots whose count word says 196: the reader takes the
// first 132 entries, and the blobs follow them.
static std::vector<uint8_t> raised_count(const StoreBuilder& store) {
    std::vector<uint8_t> bytes = store.bytes();
    // The count is stored low byte first, and both 132 and 196 fit in that byte, so changing it
    // alone is enough.
    bytes[0] = 196;
    return bytes;
}

// The header takes 4 + 8 * 132 = 1060 bytes, so 100 bytes of padding end the file at 1160. A blob
// at 1140 with length 50 starts inside the file but would end at 1190. The entry inside the table
// points at offset 4 + 8 * 5 + 4 = 48, the value word of startDelay, whose 0x41 would read as "A".
TEST_F(DorvexIni, DumpFlagsADefaultWhereTheReaderGivesOne) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"readable", StoreBuilder().string(slot::uiFontFace, L"Face").bytes()},
        {"longer than the blob area", StoreBuilder().entry(slot::uiFontFace, 1060, 5000).padding(100).bytes()},
        {"past the end", StoreBuilder().entry(slot::uiFontFace, 1140, 50).padding(100).bytes()},
        {"wild offset", StoreBuilder().entry(slot::uiFontFace, 0xFFFFFFF0u, 8).padding(100).bytes()},
        {"inside the table", StoreBuilder()
                                 .integer(slot::startDelay, 0x41)
                                 .entry(slot::uiFontFace, 4 + 8 * slot::startDelay + 4, 2)
                                 .bytes()},
        {"an integer", StoreBuilder().integer(slot::uiFontFace, 5).bytes()},
        {"a count raised to 196", StoreBuilder(196).string(slot::uiFontFace, L"Face").bytes()},
        {"a count raised to 196 over a table of 132", raised_count(StoreBuilder().string(slot::uiFontFace, L"Face"))},
    };
    for (const Case& c : cases) {
        store(c.bytes);
        SettingsReader* reader = open_settings_reader();
        WideString face = {};
        read_string_slot(reader, slot::uiFontFace, &face);
        // No case stores an empty face, so a length of 0 can only mean that the reader refused the
        // entry.
        bool readerDefault = face.length == 0;
        free_wide_string(&face);
        close_settings_reader(reader);
        e2e::RunResult dump = run_tool(L"dump " + quoted_path());
        // Tests agreement and not a fixed answer per case: a phrase missing where the reader
        // refuses fails just like one shown where it reads.
        EXPECT_EQ(contains(dump.output, "(the default applies)"), readerDefault) << c.what << "\n" << dump.output;
    }
}
