#include "base/dialog_template.h"
#include <string.h>
#include "base/byte_reader.h"
#include "base/heap.h"

// Skips a text up to and including its NUL; false when it runs past the end.
static bool skip_text(ByteReader* r) {
    while (take_u16_le(r) != 0) {}
    return !r->overrun;
}

// Skips a menu or class field: none (0), an ordinal (0xFFFF, id) or a text.
static bool skip_name_or_ordinal(ByteReader* r) {
    uint16_t first = take_u16_le(r);
    if (first == 0xFFFF) return skip_bytes(r, 2);
    return first == 0 ? !r->overrun : skip_text(r);
}

void* copy_dialog_template(const void* resource, uint32_t size, uint16_t pointSize) {
    ByteReader r = make_byte_reader(resource, size);
    uint16_t version = take_u16_le(&r), signature = take_u16_le(&r);
    skip_bytes(&r, 8);  // help id, extended style
    uint32_t style = take_u32_le(&r);
    skip_bytes(&r, 10);  // item count, x, y, cx, cy
    if (r.overrun || version != 1 || signature != 0xFFFF || !(style & DIALOG_SETFONT_STYLE)) return nullptr;
    // Menu, window class and title come before the font.
    if (!skip_name_or_ordinal(&r) || !skip_name_or_ordinal(&r) || !skip_text(&r)) return nullptr;
    size_t pointSizeAt = r.pos;
    if (!skip_bytes(&r, 2)) return nullptr;
    uint8_t* copy = (uint8_t*)heap_alloc(size);
    if (!copy) return nullptr;
    memcpy(copy, resource, size);
    copy[pointSizeAt] = (uint8_t)pointSize;
    copy[pointSizeAt + 1] = (uint8_t)(pointSize >> 8);
    return copy;
}
