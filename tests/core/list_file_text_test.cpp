// The list-file text: separators, empty and unfinished entries, entries that
// cannot be paths, and text fed in pieces of any size.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "wallpaper/list_file_text.h"

namespace {

// Low byte first, whatever the machine's own byte order; a surrogate pair goes out as two separate
// units.
std::vector<uint8_t> utf16le(const std::u16string& text) {
    std::vector<uint8_t> bytes;
    for (char16_t c : text) {
        bytes.push_back((uint8_t)(c & 0xFF));
        bytes.push_back((uint8_t)(c >> 8));
    }
    return bytes;
}

// Callback for the splitter; context must be the vector of strings that split passes to
// start_list_text. Length excludes the terminator, so text[length] has to be readable. The text is
// copied into the vector during the call.
void collect(void* context, const uint16_t* text, uint32_t length) {
    EXPECT_EQ(text[length], 0) << "entries come terminated";
    ((std::vector<std::u16string>*)context)->emplace_back((const char16_t*)text, length);
}

// The entries of bytes fed in pieces of piece bytes (0: all at once).
std::vector<std::u16string> split(const std::vector<uint8_t>& bytes, size_t piece = 0) {
    std::vector<std::u16string> entries;
    ListTextSplitter splitter;
    start_list_text(&splitter, collect, &entries);
    // Keeps the step above zero even for empty input.
    if (piece == 0) piece = bytes.size() ? bytes.size() : 1;
    for (size_t at = 0; at < bytes.size(); at += piece)
        feed_list_text(&splitter, bytes.data() + at, std::min(piece, bytes.size() - at));
    // Runs after the last piece and must add no entry for text still waiting for its separator.
    finish_list_text(&splitter);
    return entries;
}

struct SplitCase {
    const char* what;
    std::u16string text;
    std::vector<std::u16string> entries;
};

TEST(ListFileText, SplitsAtEverySeparator) {
    const std::u16string longPath = u"C:\\" + std::u16string(LIST_ENTRY_MAX_UNITS - 3, u'a');
    // The text with a NUL is built with an explicit length of 8 units, because a plain literal
    // would end at the NUL.
    const SplitCase cases[] = {
        {"CR LF lines", u"C:\\a.jpg\r\nC:\\b c.png\r\n", {u"C:\\a.jpg", u"C:\\b c.png"}},
        {"TAB, LF and CR each end an entry", u"a\tb\nc\rd\r", {u"a", u"b", u"c", u"d"}},
        {"empty entries are none", u"\r\n\r\n\t\ta\r\n\n", {u"a"}},
        {"text after the last separator is lost", u"a\r\nb", {u"a"}},
        {"no separator at all", u"C:\\only.jpg", {}},
        {"blanks belong to the path", u" a \r\n", {u" a "}},
        {"a NUL makes no path", std::u16string(u"a\0b\r\nc\r\n", 8), {u"c"}},
        {"the longest path Windows knows", longPath + u"\r\n", {longPath}},
        {"a longer one is skipped whole", longPath + u"b\r\nnext\r\n", {u"next"}},
    };
    for (const SplitCase& c : cases) EXPECT_EQ(split(utf16le(c.text)), c.entries) << c.what;
}

TEST(ListFileText, AnyPiecesGiveTheSameEntries) {
    std::vector<uint8_t> bytes = utf16le(u"C:\\eins.jpg\r\nD:\\zwei\tE:\\drei.png\r\nrest");
    std::vector<std::u16string> whole = split(bytes);
    // Makes sure the comparison below is not between empty lists; the unfinished "rest" is not
    // counted.
    ASSERT_EQ(whole.size(), 3u);
    // Odd sizes split code units between two calls, so the splitter has to carry a single byte
    // over; 64 bytes also leaves a shorter last piece.
    for (size_t piece : {1, 2, 3, 5, 7, 64}) EXPECT_EQ(split(bytes, piece), whole) << piece << "-byte pieces";
}

TEST(ListFileText, AnOddLastByteIsNoCharacter) {
    std::vector<uint8_t> bytes = utf16le(u"a\r\n");
    bytes.push_back('\n');  // half of a code unit
    EXPECT_EQ(split(bytes), std::vector<std::u16string>{u"a"});
}

// Only the UTF-16 little-endian mark counts, and both its bytes must be present; what follows them
// does not matter.
TEST(ListFileText, ByteOrderMark) {
    const uint8_t mark[] = {0xFF, 0xFE, 'a', 0}, bigEndian[] = {0xFE, 0xFF}, utf8[] = {0xEF, 0xBB, 0xBF};
    EXPECT_TRUE(starts_with_list_file_mark(mark, sizeof mark));
    EXPECT_TRUE(starts_with_list_file_mark(mark, 2));
    EXPECT_FALSE(starts_with_list_file_mark(mark, 1));
    EXPECT_FALSE(starts_with_list_file_mark(bigEndian, sizeof bigEndian));
    EXPECT_FALSE(starts_with_list_file_mark(utf8, sizeof utf8));
}

}  // namespace
