// Fuzz target: splitting a list file's text into entries, as the reader does
// with a file from anywhere. The first byte chooses the size of the pieces the
// rest is fed in (the reader's chunks may end anywhere); the entries must not
// depend on it, and none may be empty, too long, hold a separator or a NUL,
// or lack its terminator.
#include <stddef.h>
#include <stdint.h>
#include <string>
#include <vector>
#include "wallpaper/list_file_text.h"

namespace {

void keep(void* context, const uint16_t* text, uint32_t length) {
    if (length == 0 || length > LIST_ENTRY_MAX_UNITS || text[length] != 0) __builtin_trap();
    for (uint32_t i = 0; i < length; i++)
        if (text[i] == 0 || text[i] == 0x09 || text[i] == 0x0A || text[i] == 0x0D) __builtin_trap();
    ((std::vector<std::u16string>*)context)->emplace_back((const char16_t*)text, length);
}

std::vector<std::u16string> split(const uint8_t* bytes, size_t size, size_t piece) {
    std::vector<std::u16string> entries;
    ListTextSplitter splitter;
    start_list_text(&splitter, keep, &entries);
    for (size_t at = 0; at < size; at += piece) {
        std::vector<uint8_t> part(bytes + at, bytes + at + (piece < size - at ? piece : size - at));
        feed_list_text(&splitter, part.data(), part.size());  // exactly sized: reads past the end are caught
    }
    finish_list_text(&splitter);
    return entries;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    size_t piece = data[0] % 17 + 1;
    starts_with_list_file_mark(data + 1, size - 1);
    if (split(data + 1, size - 1, size) != split(data + 1, size - 1, piece)) __builtin_trap();
    return 0;
}
