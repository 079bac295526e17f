/*
 * Tells an image's format in two independent ways: by comparing leading bytes, or by matching the
 * text after a path's last dot against a table. Neither opens the file.
 */
#include "image/image_signature.h"

ImageFormat classify_signature(const uint8_t bytes[SIGNATURE_BYTES]) {
    static const uint8_t pngRest[6] = {0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    uint8_t a = bytes[0], b = bytes[1];
    if (a == 'B' && b == 'M') return FMT_BMP;
    if (a == 0x89 && b == 0x50) {
        for (int i = 0; i < 6; ++i)
            if (bytes[2 + i] != pngRest[i]) return FMT_OTHER;
        return FMT_PNG;
    }
    if (a == 0xFF && b == 0xD8) return FMT_JPEG;
    // The number 42 follows the byte order mark as 16 bits, so its 0x2A is the third byte in
    // little-endian files and the fourth in big-endian ones.
    if (a == 'I' && b == 'I') return bytes[2] == 0x2A ? FMT_TIFF : FMT_OTHER;
    if (a == 'M' && b == 'M') return bytes[3] == 0x2A ? FMT_TIFF : FMT_OTHER;
    if (a == 'G' && b == 'I') return bytes[2] == 'F' ? FMT_GIF : FMT_OTHER;
    return FMT_OTHER;
}

static bool equal_ascii_nocase(const wchar_t* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        wchar_t x = *a, y = (wchar_t)(unsigned char)*b;
        // Only the path's side is folded, so the table's extensions must be lower case.
        if (x >= L'A' && x <= L'Z') x += L'a' - L'A';
        if (x != y) return false;
    }
    return *a == 0 && *b == 0;
}

ImageFormat image_type_from_extension(const wchar_t* path) {
    static const struct {
        const char* extension;
        ImageFormat format;
    } known[] = {
        {".jpg", FMT_JPEG}, {".png", FMT_PNG},   {".gif", FMT_GIF},  {".bmp", FMT_BMP},
        {".tif", FMT_TIFF}, {".tiff", FMT_TIFF}, {".jpe", FMT_JPEG}, {".jpeg", FMT_JPEG},
    };
    const wchar_t* p = path;
    while (*p) ++p;
    // Backwards to the last dot; a backslash first means the name has none.
    while (p != path) {
        --p;
        if (*p == L'\\') return FMT_OTHER;
        if (*p == L'.') break;
    }
    // Also catches an empty path and a name without a dot, where p has come back to the start.
    if (*p != L'.') return FMT_OTHER;
    for (const auto& k : known)
        if (equal_ascii_nocase(p, k.extension)) return k.format;
    return FMT_OTHER;
}
