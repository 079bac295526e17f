// Test support for the settings store: stores built byte by byte, a parser of
// written stores, and a settings path in a temporary folder.
#pragma once
#include <windows.h>
#include <gtest/gtest.h>
#include <stdint.h>
#include <algorithm>
#include <string>
#include <vector>
#include "base/app_state.h"
#include "base/byte_reader.h"
#include "base/settings_format.h"
#include "base/settings_store.h"
#include "base/wide_string.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace store_test {

// Lowest byte first: 1060 (0x424) is written as 24 04 00 00. The vector must already reach at + 4
// bytes, because nothing is grown here.
inline void put_u32(std::vector<uint8_t>* bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; i++) (*bytes)[at + i] = (uint8_t)(v >> (8 * i));
}

// 0 for bytes that are not there, as the store's own reader gives.
inline uint32_t get_u32(const std::vector<uint8_t>& bytes, size_t at) {
    ByteReader reader = make_byte_reader(bytes.data(), bytes.size());
    return u32_le_at(&reader, at);
}

// Two bytes for each character, low byte first, and no terminator: "A" gives 41 00.
inline std::vector<uint8_t> utf16_bytes(const std::wstring& text) {
    std::vector<uint8_t> bytes;
    for (wchar_t c : text) {
        bytes.push_back((uint8_t)c);
        bytes.push_back((uint8_t)(c >> 8));
    }
    return bytes;
}

// Each string carries its own NUL and no extra one closes the list: {"a", "b"} takes 8 bytes.
inline std::vector<uint8_t> list_bytes(const std::vector<std::wstring>& strings) {
    std::vector<uint8_t> bytes;
    for (const std::wstring& s : strings) {
        std::vector<uint8_t> b = utf16_bytes(s + L'\0');
        bytes.insert(bytes.end(), b.begin(), b.end());
    }
    return bytes;
}

// A store image: header, one entry per counted slot, blobs in the order added.
struct StoreBuilder {
    uint16_t count;
    uint16_t version;
    // Slots that are never set stay {0, 0}, which reads as empty.
    std::vector<SlotEntry> entries;
    std::vector<uint8_t> blobs;

    explicit StoreBuilder(uint16_t count = STORE_SLOTS, uint16_t version = STORE_VERSION)
        : count(count), version(version), entries(count, SlotEntry{0, 0}) {}

    // Four bytes for count and version, then eight per slot: 132 slots give 1060. Blob offsets are
    // worked out from this, so count must not change once a blob has been added.
    uint32_t header_size() const { return 4 + 8u * count; }
    // at() throws for a slot beyond count, but kind and value are taken unchecked, so a test can
    // also build entries that point nowhere.
    StoreBuilder& entry(uint32_t slot, uint32_t kind, uint32_t value) {
        entries.at(slot) = SlotEntry{kind, value};
        return *this;
    }
    // Kind 1 marks an integer; a negative one is stored as its 32-bit pattern, -1 as 0xFFFFFFFF.
    StoreBuilder& integer(uint32_t slot, int32_t value) { return entry(slot, 1, (uint32_t)value); }
    // For a blob, kind holds its file offset and value its length in bytes. The offset is taken
    // before the bytes are added: with 132 slots a first blob of 6 bytes sits at 1060 and the next
    // one at 1066.
    StoreBuilder& blob(uint32_t slot, const std::vector<uint8_t>& bytes) {
        entry(slot, header_size() + (uint32_t)blobs.size(), (uint32_t)bytes.size());
        blobs.insert(blobs.end(), bytes.begin(), bytes.end());
        return *this;
    }
    StoreBuilder& string(uint32_t slot, const std::wstring& text) { return blob(slot, utf16_bytes(text)); }
    StoreBuilder& list(uint32_t slot, const std::vector<std::wstring>& strings) {
        return blob(slot, list_bytes(strings));
    }
    // Adds bytes that no slot refers to, which pushes later blobs back and leaves a gap or a tail.
    StoreBuilder& padding(size_t n, uint8_t fill = 0xEE) {
        blobs.insert(blobs.end(), n, fill);
        return *this;
    }
    std::vector<uint8_t> bytes() const {
        std::vector<uint8_t> out(header_size());
        out[0] = (uint8_t)count;
        out[1] = (uint8_t)(count >> 8);
        out[2] = (uint8_t)version;
        out[3] = (uint8_t)(version >> 8);
        for (uint32_t i = 0; i < count; i++) {
            put_u32(&out, 4 + 8 * i, entries[i].kind);
            put_u32(&out, 8 + 8 * i, entries[i].value);
        }
        out.insert(out.end(), blobs.begin(), blobs.end());
        return out;
    }
};

// A written store, looked at slot by slot.
struct ParsedStore {
    std::vector<uint8_t> file;
    uint32_t count() const {
        ByteReader reader = make_byte_reader(file.data(), file.size());
        return u16_le_at(&reader, 0);
    }
    // A slot whose entry lies past the end of the file reads as 0, and so looks empty.
    uint32_t kind(uint32_t slot) const { return get_u32(file, 4 + 8 * slot); }
    uint32_t value(uint32_t slot) const { return get_u32(file, 8 + 8 * slot); }
    bool is_empty(uint32_t slot) const { return kind(slot) == 0 && value(slot) == 0; }
    bool has_int(uint32_t slot, int32_t v) const { return kind(slot) == 1 && value(slot) == (uint32_t)v; }
    std::vector<uint8_t> blob(uint32_t slot) const {
        // Kinds 0 and 1 are not offsets. The sum is made in 64 bits, since 0xFFFFFFF0 + 0x20 would
        // wrap to 0x10 in 32 bits and pass the check. An empty result can mean a refused range or
        // a blob of length 0.
        if (kind(slot) < 2 || (uint64_t)kind(slot) + value(slot) > file.size()) return {};
        return std::vector<uint8_t>(file.begin() + kind(slot), file.begin() + kind(slot) + value(slot));
    }
    std::wstring string(uint32_t slot) const {
        std::vector<uint8_t> b = blob(slot);
        std::wstring s;
        // An odd last byte is dropped, and NULs are kept because list() splits at them.
        for (size_t i = 0; i + 1 < b.size(); i += 2) s += (wchar_t)(b[i] | b[i + 1] << 8);
        return s;
    }
    // Cuts at every NUL, so "a\0b\0" gives {a, b} and two NULs in a row give an empty string. Text
    // after the last NUL still counts as a string.
    std::vector<std::wstring> list(uint32_t slot) const {
        std::vector<std::wstring> strings;
        std::wstring all = string(slot);
        size_t start = 0;
        for (size_t i = 0; i < all.size(); i++) {
            if (all[i]) continue;
            strings.push_back(all.substr(start, i - start));
            start = i + 1;
        }
        if (start < all.size()) strings.push_back(all.substr(start));
        return strings;
    }
};

// A store as the writer leaves it: 132 slots, every blob inside the blob
// area, the blobs back to back from offset 1060 to the end of the file.
inline ::testing::AssertionResult is_clean_store(const std::vector<uint8_t>& file) {
    // Checked first, so that every table entry read below is really in the file and not a 0
    // standing in for absent bytes.
    if (file.size() < STORE_HEADER_SIZE) return ::testing::AssertionFailure() << "shorter than header and table";
    ParsedStore store{file};
    if (store.count() != STORE_SLOTS) return ::testing::AssertionFailure() << "count " << store.count();
    std::vector<std::pair<uint32_t, uint32_t>> blobs;
    for (uint32_t i = 0; i < STORE_SLOTS; i++) {
        if (store.kind(i) == 0 && store.value(i) != 0)
            return ::testing::AssertionFailure() << "empty slot " << i << " with a value";
        if (store.kind(i) < 2) continue;
        if (store.kind(i) < STORE_HEADER_SIZE || (uint64_t)store.kind(i) + store.value(i) > file.size())
            return ::testing::AssertionFailure() << "slot " << i << " outside the blob area";
        // Blobs of length 0 take no room and may share an offset with another, so they stay out of
        // the gap check.
        if (store.value(i)) blobs.push_back({store.kind(i), store.value(i)});
    }
    // Slot order need not be file order, so the blobs are sorted by offset before they are walked.
    std::sort(blobs.begin(), blobs.end());
    uint64_t next = STORE_HEADER_SIZE;
    for (auto& b : blobs) {
        // Each blob must start where the last one ended: one at 1060 with 10 bytes demands 1070
        // next. A smaller offset is an overlap, a larger one a gap.
        if (b.first != next) return ::testing::AssertionFailure() << "gap or overlap at " << b.first;
        next += b.second;
    }
    if (next != file.size()) return ::testing::AssertionFailure() << "bytes after the last blob";
    return ::testing::AssertionSuccess();
}

// Points settingsPath at a store in a fresh temporary folder for each test.
class StoreTest : public ::testing::Test {
protected:
    // Must stay declared before path, whose initialiser uses it.
    TempFolder temp;
    std::wstring path = temp.file(L"Dorvex.ini");
    void SetUp() override { assign(&settingsPath, path.c_str()); }
    // A failed ASSERT_TRUE returns only from this helper, so the calling test goes on with its
    // failure recorded.
    void store(const std::vector<uint8_t>& bytes) { ASSERT_TRUE(write_file(path, bytes)); }
    ParsedStore stored() { return ParsedStore{read_file(path)}; }
};

}  // namespace store_test
