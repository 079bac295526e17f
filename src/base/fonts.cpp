/*
 * Fills a zeroed LOGFONTW and has GDI create the font, which the caller must release with
 * DeleteObject.
 */
#include "base/fonts.h"

HFONT create_font(const wchar_t* face, int height, int weight, bool italic) {
    LOGFONTW font = {};
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfItalic = italic ? TRUE : FALSE;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfOutPrecision = OUT_DEFAULT_PRECIS;
    font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    font.lfQuality = DEFAULT_QUALITY;
    font.lfPitchAndFamily = DEFAULT_PITCH;
    // Stopping one short keeps the last zeroed element as the terminator.
    for (int i = 0; face && i < LF_FACESIZE - 1 && face[i]; ++i) font.lfFaceName[i] = face[i];
    return CreateFontIndirectW(&font);
}
