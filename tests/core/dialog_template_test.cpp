/*
 * Builds extended dialog templates byte by byte and checks that copy_dialog_template changes
 * nothing but the font's point size. The menu, class and title vary in length, so the font's
 * offset has to be found by walking over them. Templates that are cut short, have no font style or
 * are not extended must give null.
 */
#include <gtest/gtest.h>
#include <string.h>
#include <wchar.h>
#include <vector>
#include "base/dialog_template.h"
#include "base/heap.h"

namespace {

const uint32_t POPUP_STYLE = 0x80000000;  // WS_POPUP

// An extended dialog template: header, menu, class, title, then the font.
std::vector<uint8_t> dialog_template(uint32_t style, const std::vector<uint16_t>& menu,
                                     const std::vector<uint16_t>& windowClass, const wchar_t* title) {
    std::vector<uint8_t> bytes;
    // Low byte first, as the template stores its numbers.
    auto u16 = [&](uint16_t v) { bytes.push_back(v & 0xFF), bytes.push_back(v >> 8); };
    auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
    // Version 1, the 0xFFFF signature, help id, extended style, style and item count. With the
    // four coordinates below, the fixed part is 26 bytes.
    u16(1), u16(0xFFFF), u32(0), u32(0), u32(style), u16(0);
    for (int i = 0; i < 4; i++) u16(10);
    for (uint16_t v : menu) u16(v);
    for (uint16_t v : windowClass) u16(v);
    for (const wchar_t* c = title; *c; c++) u16((uint16_t)*c);
    u16(0);
    u16(8), u16(400), bytes.push_back(0), bytes.push_back(1);  // point size, weight, italic, charset
    for (const wchar_t* c = L"MS Shell Dlg"; *c; c++) u16((uint16_t)*c);
    u16(0);
    return bytes;
}

uint16_t point_size_of(const uint8_t* copy, size_t offset) { return (uint16_t)(copy[offset] | copy[offset + 1] << 8); }

}  // namespace

TEST(DialogTemplate, SetsThePointSize) {
    const uint32_t style = DIALOG_SETFONT_STYLE | POPUP_STYLE;
    struct Case {
        // A single 0 means none, 0xFFFF announces an ordinal in the next word, and anything else
        // is text up to its NUL.
        std::vector<uint16_t> menu, windowClass;
        const wchar_t* title;
    } cases[] = {{{0}, {0}, L""}, {{0xFFFF, 200}, {'C', 'l', 0}, L"Options"}, {{'M', 0}, {0xFFFF, 0x81}, L"T"}};
    for (const Case& c : cases) {
        std::vector<uint8_t> t = dialog_template(style, c.menu, c.windowClass, c.title);
        // For the second case: 26 + 2 * (2 + 3 + 7 + 1) = 52.
        size_t fontAt = 26 + 2 * (c.menu.size() + c.windowClass.size() + wcslen(c.title) + 1);
        for (uint16_t size : {9, 11}) {
            uint8_t* copy = (uint8_t*)copy_dialog_template(t.data(), (uint32_t)t.size(), size);
            ASSERT_NE(copy, nullptr);
            EXPECT_EQ(point_size_of(copy, fontAt), size);
            EXPECT_EQ(memcmp(copy, t.data(), fontAt), 0);
            EXPECT_EQ(memcmp(copy + fontAt + 2, t.data() + fontAt + 2, t.size() - fontAt - 2), 0);
            // The copy belongs to the caller.
            heap_free(copy);
        }
    }
}

TEST(DialogTemplate, RefusesWhatItCannotUse) {
    // The font bytes are written here as well, so the missing style bit alone has to cause the
    // refusal.
    std::vector<uint8_t> noFont = dialog_template(POPUP_STYLE, {0}, {0}, L"x");
    EXPECT_EQ(copy_dialog_template(noFont.data(), (uint32_t)noFont.size(), 9), nullptr);
    std::vector<uint8_t> good = dialog_template(DIALOG_SETFONT_STYLE, {'M', 'e', 'n', 'u', 0}, {0}, L"Title");
    // 26 + 2 * 12 = 50. The cuts below fall before the header, inside it, inside the menu text,
    // right before the point size and in its middle.
    size_t fontAt = 26 + 2 * (5 + 1 + 6);
    for (size_t cut : {size_t(0), size_t(20), size_t(30), fontAt, fontAt + 1}) {
        EXPECT_EQ(copy_dialog_template(good.data(), (uint32_t)cut, 9), nullptr) << cut;
    }
    // Ordinals cut after their marker, texts without their NUL.
    std::vector<uint8_t> ordinal = dialog_template(DIALOG_SETFONT_STYLE, {0xFFFF, 7}, {0}, L"");
    // The marker takes bytes 26 and 27 and the number bytes 28 and 29, so 28 bytes lose the number
    // and 29 keep half of it.
    EXPECT_EQ(copy_dialog_template(ordinal.data(), 28, 9), nullptr);
    EXPECT_EQ(copy_dialog_template(ordinal.data(), 29, 9), nullptr);
    std::vector<uint8_t> classic = good;
    classic[2] = 0;  // not an extended template
    EXPECT_EQ(copy_dialog_template(classic.data(), (uint32_t)classic.size(), 9), nullptr);
    EXPECT_EQ(copy_dialog_template(nullptr, 100, 9), nullptr);
}
