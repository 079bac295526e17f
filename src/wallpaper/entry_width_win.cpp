#include "wallpaper/entry_width.h"
#include "base/app_state.h"

void begin_measuring(EntryMeasure* measure) {
    measure->dc = CreateCompatibleDC(nullptr);
    measure->oldFont = measure->dc && uiFont ? SelectObject(measure->dc, uiFont) : nullptr;
}

int32_t text_width(EntryMeasure* measure, const wchar_t* text, uint32_t n) {
    SIZE size;
    return measure->dc && GetTextExtentPoint32W(measure->dc, text, (int)n, &size) ? size.cx : 0;
}

void end_measuring(EntryMeasure* measure) {
    if (measure->oldFont) SelectObject(measure->dc, measure->oldFont);
    if (measure->dc) DeleteDC(measure->dc);
    *measure = EntryMeasure{};
}

void widen_to_entries(ImageList* list, int32_t first) {
    if (first >= list->count) return;
    EntryMeasure measure;
    begin_measuring(&measure);
    for (int32_t i = first < 0 ? 0 : first; i < list->count; i++) {
        int32_t width = text_width(&measure, list->items[i]->data, list->items[i]->length);
        if (width > list->widestText) list->widestText = width;
    }
    end_measuring(&measure);
}

void measure_all_entries(ImageList* list) {
    // Widening can only raise the value, so it starts from 0; an empty list stays at 0.
    list->widestText = 0;
    widen_to_entries(list, 0);
}
