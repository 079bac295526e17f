#include "ui/lists/entry_width.h"
#include <windows.h>
#include <string.h>
#include "base/app_state.h"

// A memory device context with the UI font and the advance widths of the
// characters below U+0300.
struct EntryMeasure {
    HDC dc;
    HGDIOBJ oldFont;
    int widths[0x300];  // -1: ask the system
};

static void begin_measuring(EntryMeasure* measure) {
    measure->dc = CreateCompatibleDC(nullptr);
    measure->oldFont = measure->dc && uiFont ? SelectObject(measure->dc, uiFont) : nullptr;
    if (!measure->dc || !GetCharWidth32W(measure->dc, 0, 0x2FF, measure->widths))
        memset(measure->widths, 0xFF, sizeof measure->widths);
}

static int32_t table_width(const EntryMeasure* measure, const wchar_t* text, uint32_t n) {
    int32_t width = 0;
    for (uint32_t k = 0; k < n; ++k) {
        wchar_t c = text[k];
        if (c >= 0x300 || measure->widths[c] < 0) return -1;
        width += measure->widths[c];
    }
    return width;
}

static int32_t text_width(const EntryMeasure* measure, const wchar_t* text, uint32_t n) {
    int32_t width = table_width(measure, text, n);
    if (width >= 0) return width;
    SIZE size = {};
    return measure->dc && GetTextExtentPoint32W(measure->dc, text, (int)n, &size) ? size.cx : 0;
}

static void end_measuring(EntryMeasure* measure) {
    if (measure->oldFont) SelectObject(measure->dc, measure->oldFont);
    if (measure->dc) DeleteDC(measure->dc);
    measure->dc = nullptr;
    measure->oldFont = nullptr;
}

int32_t widest_entry(const ImageList* list, int32_t first) {
    if (first < 0) first = 0;
    int32_t widest = 0;
    if (first >= list->count) return widest;
    EntryMeasure measure;
    begin_measuring(&measure);
    for (int32_t i = first; i < list->count; i++) {
        int32_t width = text_width(&measure, list->items[i]->data, list->items[i]->length);
        if (width > widest) widest = width;
    }
    end_measuring(&measure);
    return widest;
}
