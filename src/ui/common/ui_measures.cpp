/*
 * Keeps a small cache of UI fonts, one slot per DPI, and derives control sizes from the font that
 * fits a window. A window's DPI comes from a property on its top-level window when take_dpi has
 * set one, otherwise from dpi_of_window. When the font settings change, retire_ui_fonts moves the
 * handles aside, so that controls can go on using them until delete_retired_ui_fonts runs.
 */
#include "ui/common/ui_measures.h"
#include "base/app_state.h"
#include "base/dpi.h"
#include "base/fonts.h"
#include "base/settings.h"
#include "ui/common/layout_rules.h"

UiMeasures uiMeasures;

// A few monitors of different DPIs at most; a DPI beyond them takes the last
// slot's place.
enum { FONT_SLOTS = 6 };
// A font is handed out only for the settings it was made with.
struct FontSlot {
    int dpi, height, weight;
    wchar_t face[LF_FACESIZE];
    HFONT font;
};
static FontSlot fonts[FONT_SLOTS], retired[FONT_SLOTS];

static bool of_the_settings(const FontSlot& slot) {
    // Only 31 characters of the face name are compared, since the slot's copy is cut to that
    // length; a longer name would otherwise never match.
    return slot.font && slot.height == uiFontHeight && slot.weight == uiFontWeight &&
           wcsncmp(slot.face, text_of(&uiFontFace), LF_FACESIZE - 1) == 0;
}

HFONT ui_font_at(int dpi) {
    for (const FontSlot& slot : fonts)
        if (of_the_settings(slot) && slot.dpi == dpi) return slot.font;
    // An empty slot, else one made for other settings, else the last.
    int free = FONT_SLOTS - 1;
    // Counting down lets the lowest usable index win: with slots 0 and 1 made for these settings
    // and the rest empty, free ends as 2.
    for (int i = FONT_SLOTS - 1; i >= 0; --i)
        if (!of_the_settings(fonts[i])) free = i;
    if (fonts[free].font) DeleteObject(fonts[free].font);
    fonts[free].dpi = dpi;
    fonts[free].height = uiFontHeight;
    fonts[free].weight = uiFontWeight;
    lstrcpynW(fonts[free].face, text_of(&uiFontFace), LF_FACESIZE);
    fonts[free].font = create_font(text_of(&uiFontFace), -font_pixels_at(uiFontHeight, dpi), uiFontWeight, false);
    return fonts[free].font;
}

static const wchar_t DPI_PROPERTY[] = L"Dorvex.dpi";

UINT ui_dpi_of(HWND window) {
    HWND top = window ? GetAncestor(window, GA_ROOT) : nullptr;
    UINT taken = top ? (UINT)(UINT_PTR)GetPropW(top, DPI_PROPERTY) : 0;
    return taken ? taken : dpi_of_window(window);
}

void take_dpi(HWND topLevel, UINT dpi) {
    if (dpi) SetPropW(topLevel, DPI_PROPERTY, (HANDLE)(UINT_PTR)dpi);
}

void forget_dpi(HWND topLevel) { RemovePropW(topLevel, DPI_PROPERTY); }

HFONT ui_font_for(HWND window) { return ui_font_at((int)ui_dpi_of(window)); }

void retire_ui_fonts() {
    // Fonts still waiting from an earlier change go first, because the loop below overwrites their
    // handles.
    delete_retired_ui_fonts();
    for (int i = 0; i < FONT_SLOTS; ++i) {
        retired[i] = fonts[i];
        fonts[i] = FontSlot{};
    }
}

void delete_retired_ui_fonts() {
    for (FontSlot& slot : retired) {
        // A handle that is also uiFont is dropped from the slot without being deleted.
        if (slot.font && slot.font != uiFont) DeleteObject(slot.font);
        slot = FontSlot{};
    }
}

UiMeasures measure_ui(HWND window) {
    UiMeasures m = {};
    m.dpi = (int)ui_dpi_of(window);
    m.fontPixels = font_pixels_at(uiFontHeight, m.dpi);
    HDC dc = GetDC(window);
    // Without a device context just the DPI and the font pixels are filled in; the other sizes
    // stay 0.
    if (!dc) return m;
    HGDIOBJ old = SelectObject(dc, ui_font_at(m.dpi));
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    SIZE digit = {};
    GetTextExtentPoint32W(dc, L"0", 1, &digit);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    m.textHeight = metrics.tmHeight;
    m.controlHeight = metrics.tmHeight + 6;
    m.internalLeading = metrics.tmInternalLeading;
    m.digitWidth = digit.cx;
    m.scrollAllowance = system_metric_for_dpi(SM_CXVSCROLL, (UINT)m.dpi) + 10;
    // The check mark's size is the system's; a window at another DPI scales it.
    m.checkAllowance = MulDiv(LOWORD(GetMenuCheckMarkDimensions()), m.dpi, (int)system_dpi()) + 7;
    return m;
}

void compute_ui_measures(HWND window) { uiMeasures = measure_ui(window); }
