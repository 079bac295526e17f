/*
 * Locates a test picture relative to the running program and loads the decode beside it: four
 * 32-bit header fields, then the pixel bytes.
 */
#include "support/heif_decode.h"
#include <windows.h>
#include <string.h>
#include "support/files.h"

std::wstring heif_picture_path(const std::wstring& name) {
    wchar_t exe[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring folder(exe, n);
    return folder.substr(0, folder.rfind(L'\\')) + L"\\..\\heif_pictures\\" + name;
}

HeifDecode read_heif_decode(const std::wstring& name) {
    std::vector<uint8_t> bytes = read_file(heif_picture_path(name + L".rgb"));
    HeifDecode d;
    if (bytes.size() < 16) return d;
    memcpy(&d.width, &bytes[0], 4);
    memcpy(&d.height, &bytes[4], 4);
    memcpy(&d.channels, &bytes[8], 4);
    memcpy(&d.bits, &bytes[12], 4);
    // The size must match exactly: 2 by 2 pixels with 3 channels need 16 + 12 = 28 bytes.
    if ((d.channels != 3 && d.channels != 4) || bytes.size() != 16 + (size_t)d.width * d.height * d.channels)
        return HeifDecode{};
    d.pixels.assign(bytes.begin() + 16, bytes.end());
    return d;
}
