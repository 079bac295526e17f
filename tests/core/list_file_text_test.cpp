// The list-file text: separators, empty and unfinished entries, entries that
// cannot be paths, and text fed in pieces of any size.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "wallpaper/list_file_text.h"

namespace {

// Puts the low byte of each code unit first, whatever the byte order of the machine running the
// test. No byte-order mark is added.
std::vector<uint8_t> utf16le(const std::u16string& text) {
    std::vector<uint8_t> bytes;
    for (char16_t c : text) {
        bytes.push_back((uint8_t)(c & 0xFF));
        bytes.push_back((uint8_t)(c >> 8));
    }
    return bytes;
}

// The splitter's callback: context is the vector given to start_list_text, and each call appends
// one entry. The text is copied by its length, so the stored string doesn't depend on the
// splitter's buffer after the call.
void collect(void* context, const uint16_t* text, uint32_t length) {
    // Reads one unit past the entry on purpose, since the terminator isn't counted in length.
    EXPECT_EQ(text[length], 0) << "entries come terminated";
    ((std::vector<std::u16string>*)context)->emplace_back((const char16_t*)text, length);
}

// The entries of bytes fed in pieces of piece bytes (0: all at once).
std::vector<std::u16string> split(const std::vector<uint8_t>& bytes, size_t piece = 0) {
    std::vector<std::u16string> entries;
    ListTextSplitter splitter;
    // The vector must outlive the splitter's use, because every later feed may call collect with
    // its address.
    start_list_text(&splitter, collect, &entries);
    // Empty input gets a piece size of 1, but the loop then feeds nothing and only start and
    // finish run.
    if (piece == 0) piece = bytes.size() ? bytes.size() : 1;
    for (size_t at = 0; at < bytes.size(); at += piece)
        feed_list_text(&splitter, bytes.data() + at, std::min(piece, bytes.size() - at));
    finish_list_text(&splitter);
    return entries;
}

// The expected entries are listed in the order they are reported; an empty list means the callback
// is never called.
struct SplitCase {
    const char* what;
    std::u16string text;
    std::vector<std::u16string> entries;
};

TEST(ListFileText, SplitsAtEverySeparator) {
    // The three characters of the drive prefix and LONGEST_PATH - 3 letters make exactly
    // LONGEST_PATH code units, the longest entry still accepted. One more letter makes the whole
    // entry disappear, without harming the one after it.
    const std::u16string longPath = u"C:\\" + std::u16string(LONGEST_PATH - 3, u'a');
    // The NUL case gives its length of 8 explicitly, because a plain literal would end at the NUL.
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
    // 38 code units, so 76 bytes. The trailing "rest" has no separator and must not become a
    // fourth entry.
    std::vector<uint8_t> bytes = utf16le(u"C:\\eins.jpg\r\nD:\\zwei\tE:\\drei.png\r\nrest");
    std::vector<std::u16string> whole = split(bytes);
    ASSERT_EQ(whole.size(), 3u);
    // Odd sizes cut code units in half, so a byte has to be carried from one call to the next.
    // Size 64 cuts the text once, into 64 and 12 bytes.
    for (size_t piece : {1, 2, 3, 5, 7, 64}) EXPECT_EQ(split(bytes, piece), whole) << piece << "-byte pieces";
}

TEST(ListFileText, AnOddLastByteIsNoCharacter) {
    std::vector<uint8_t> bytes = utf16le(u"a\r\n");
    bytes.push_back('\n');  // half of a code unit
    EXPECT_EQ(split(bytes), std::vector<std::u16string>{u"a"});
}

// Works from the string's length, so embedded NULs survive, and bytes above 0x7F keep their value
// even where char is signed.
std::vector<uint8_t> bytes_of(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// The byte-order marks, and without one UTF-8 when every byte is well-formed
// UTF-8, else the ANSI code page; invalid UTF-8 after its mark and 8-bit text
// with a NUL are no text.
TEST(ListFileText, EncodingOfAWholeFile) {
    const struct {
        const char* what;
        // Texts with a NUL pass their length, or the string would stop there. Some literals are
        // split after a hex escape because the next letter, such as a or C, would otherwise be
        // read as another hex digit.
        std::string bytes;
        ListTextEncoding encoding;
        // Where the text begins after its mark. It is 3 even for refused files that start with the
        // UTF-8 mark.
        size_t textStart;
    } cases[] = {
        {"UTF-16LE mark",
         std::string("\xFF\xFE"
                     "a\0",
                     4),
         LIST_TEXT_UTF16LE, 2},
        {"UTF-16BE mark", std::string("\xFE\xFF\0a", 4), LIST_TEXT_UTF16BE, 2},
        {"only a UTF-16 mark", "\xFF\xFE", LIST_TEXT_UTF16LE, 2},
        {"UTF-8 mark",
         "\xEF\xBB\xBF"
         "C:\\\xC3\x96l.png\r\n",
         LIST_TEXT_UTF8, 3},
        {"UTF-8 without a mark", "C:\\\xC3\x96l.png\r\n\xF0\x9F\x98\x80\r\n", LIST_TEXT_UTF8, 0},
        {"ASCII", "C:\\a.jpg\r\n", LIST_TEXT_UTF8, 0},
        {"invalid UTF-8 after its mark",
         "\xEF\xBB\xBF"
         "C:\\\xD6l.png\r\n",
         LIST_TEXT_REFUSED, 3},
        {"a NUL after the UTF-8 mark",
         std::string("\xEF\xBB\xBF"
                     "a\0b",
                     6),
         LIST_TEXT_REFUSED, 3},
        {"UTF-16 without its mark", std::string("C\0:\0\r\0\n\0", 8), LIST_TEXT_REFUSED, 0},
        {"Latin-1 letters", "C:\\\xD6l.png\r\n", LIST_TEXT_ANSI, 0},
        {"Shift-JIS", "C:\\\x93\xFA\x96\x7B.jpg\r\n", LIST_TEXT_ANSI, 0},
        {"an overlong form", "C:\\\xC0\xAF\r\n", LIST_TEXT_ANSI, 0},
        {"an encoded surrogate", "\xED\xA0\x80\r\n", LIST_TEXT_ANSI, 0},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80\r\n", LIST_TEXT_ANSI, 0},
        {"a sequence cut at the end", "C:\\\xE2\x82", LIST_TEXT_ANSI, 0},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = bytes_of(c.bytes);
        // No case expects 99, so a start that is left unset shows up as a failure.
        size_t start = 99;
        EXPECT_EQ(list_text_encoding(bytes.data(), bytes.size(), &start), c.encoding) << c.what;
        EXPECT_EQ(start, c.textStart) << c.what;
    }
}

// Entries of UTF-16BE bytes and of UTF-8, fed in pieces as the reader may.
TEST(ListFileText, BigEndianAndUtf8GiveTheSameEntries) {
    // The emoji lies outside the basic plane and takes two code units, D83D DE00, which small
    // pieces also separate.
    const std::u16string text = u"C:\\\u00d6l.png\r\nD:\\\U0001F600\tE:\\\u65e5\u672c.jpg\r\nrest";
    const std::vector<std::u16string> expected = {u"C:\\\u00d6l.png", u"D:\\\U0001F600", u"E:\\\u65e5\u672c.jpg"};
    std::vector<uint8_t> little = utf16le(text), big;
    // Swaps the two bytes of each unit to get the big-endian form of the same text.
    for (size_t i = 0; i + 1 < little.size(); i += 2) big.insert(big.end(), {little[i + 1], little[i]});
    for (size_t piece : {1, 2, 3, 64}) {
        std::vector<std::u16string> entries;
        ListTextSplitter splitter;
        // The last argument selects big-endian units; the other calls leave it out for
        // little-endian input.
        start_list_text(&splitter, collect, &entries, true);
        for (size_t at = 0; at < big.size(); at += piece)
            feed_list_text(&splitter, big.data() + at, std::min(piece, big.size() - at));
        finish_list_text(&splitter);
        EXPECT_EQ(entries, expected) << piece << "-byte pieces";
    }
    std::vector<std::u16string> entries;
    ListTextSplitter splitter;
    start_list_text(&splitter, collect, &entries);
    // The same text in UTF-8, where the emoji takes four bytes. In the additional line, 0xC3 calls
    // for a continuation byte but "(" follows, so the whole entry is dropped while its neighbours
    // stay.
    std::vector<uint8_t> utf8 =
        bytes_of("C:\\\xC3\x96l.png\r\nD:\\\xF0\x9F\x98\x80\tE:\\\xE6\x97\xA5\xE6\x9C\xAC.jpg\r\n"
                 "bad\xC3(\r\nrest");
    feed_list_utf8(&splitter, utf8.data(), utf8.size());
    finish_list_text(&splitter);
    EXPECT_EQ(entries, expected) << "an entry with an invalid sequence is skipped";
}

}  // namespace
