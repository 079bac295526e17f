// Fuzz target: telling a list file's encoding and splitting its text into
// entries, as the reader does with a file from anywhere. The first byte
// chooses the size of the pieces UTF-16 is fed in (they may end anywhere); the
// entries must not depend on it, and none may be empty, too long, hold a
// separator or a NUL, or lack its terminator. Text taken as UTF-8 is split too.
#include <stddef.h>
#include <stdint.h>
#include <string>
#include <vector>
#include "wallpaper/list_file_text.h"

namespace {

void keep(void* context, const uint16_t* text, uint32_t length) {
    if (length == 0 || length > LONGEST_PATH || text[length] != 0) __builtin_trap();
    for (uint32_t i = 0; i < length; i++)
        if (text[i] == 0 || text[i] == 0x09 || text[i] == 0x0A || text[i] == 0x0D) __builtin_trap();
    ((std::vector<std::u16string>*)context)->emplace_back((const char16_t*)text, length);
}

std::vector<std::u16string> split(const uint8_t* bytes, size_t size, size_t piece, bool bigEndian) {
    std::vector<std::u16string> entries;
    ListTextSplitter splitter;
    start_list_text(&splitter, keep, &entries, bigEndian);
    for (size_t at = 0; at < size; at += piece) {
        std::vector<uint8_t> part(bytes + at, bytes + at + (piece < size - at ? piece : size - at));
        feed_list_text(&splitter, part.data(), part.size());  // exactly sized: reads past the end are caught
    }
    finish_list_text(&splitter);
    return entries;
}

void split_utf8(const uint8_t* bytes, size_t size) {
    std::vector<std::u16string> entries;
    ListTextSplitter splitter;
    start_list_text(&splitter, keep, &entries);
    std::vector<uint8_t> text(bytes, bytes + size);
    feed_list_utf8(&splitter, text.data(), text.size());
    finish_list_text(&splitter);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    size_t piece = data[0] % 17 + 1;
    const uint8_t* file = data + 1;
    size_t start = 0;
    ListTextEncoding encoding = list_text_encoding(file, size - 1, &start);
    if (start > size - 1) __builtin_trap();
    bool bigEndian = encoding == LIST_TEXT_UTF16BE;
    if (split(file, size - 1, size, bigEndian) != split(file, size - 1, piece, bigEndian)) __builtin_trap();
    split_utf8(file + start, size - 1 - start);
    return 0;
}
