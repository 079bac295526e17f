// The picture format of the test plug-ins, and what they share: reading the
// picture a file holds and handing it back as a Susie plug-in does.
//
// A test picture (little-endian): "DVXP" (or another 4-byte signature),
// width (i32), height (i32, negative for top-down rows), bit count (u16),
// colour count (u16), compression (u32), size of the rows that follow (u32),
// a fault kind (u8: 'A' access violation, 'D' division by zero, 'I' illegal
// instruction) for the plug-ins that fault, 7 spare bytes; then the colour
// table and the rows, exactly as the plug-in hands them back.
#pragma once
#include <windows.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#define PLUGIN_EXPORT extern "C" __declspec(dllexport)

enum { TEST_PICTURE_HEADER = 32 };

struct TestPicture {
    int32_t width, height;
    uint16_t bitCount, colours;
    uint32_t compression, bitsSize;
    uint8_t fault;
};

inline uint32_t test_u32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }

inline bool has_signature(const void* header, const char* signature) { return memcmp(header, signature, 4) == 0; }

inline TestPicture test_picture_fields(const uint8_t* p) {
    return TestPicture{(int32_t)test_u32(p + 4),
                       (int32_t)test_u32(p + 8),
                       (uint16_t)(p[12] | p[13] << 8),
                       (uint16_t)(p[14] | p[15] << 8),
                       test_u32(p + 16),
                       test_u32(p + 20),
                       p[24]};
}

// Counts calls in an environment variable of the process, so a test can see
// that a plug-in was asked even when the call then faults.
inline void count_call(const char* name) {
    char value[16] = "0";
    GetEnvironmentVariableA(name, value, sizeof value);
    snprintf(value, sizeof value, "%d", atoi(value) + 1);
    SetEnvironmentVariableA(name, value);
}

inline void fault_now(uint8_t kind) {
    static int* volatile nowhere = nullptr;
    static volatile int zero = 0;
    if (kind == 'D') nowhere = (int*)(intptr_t)(1 / zero);
    if (kind == 'I') __builtin_trap();
    *nowhere = 1;
}

// The whole file from offset on, in memory from the process heap (null when it cannot be read).
inline uint8_t* read_test_file(const char* path, LONG_PTR offset, DWORD* size) {
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    DWORD total = GetFileSize(file, nullptr), got = 0;
    uint8_t* bytes = nullptr;
    if (total != INVALID_FILE_SIZE && (DWORD)offset < total &&
        SetFilePointer(file, (LONG)offset, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER) {
        bytes = (uint8_t*)HeapAlloc(GetProcessHeap(), 0, total - (DWORD)offset);
        if (bytes && (!ReadFile(file, bytes, total - (DWORD)offset, &got, nullptr) || got != total - offset)) {
            HeapFree(GetProcessHeap(), 0, bytes);
            bytes = nullptr;
        }
    }
    CloseHandle(file);
    *size = got;
    return bytes;
}

// The picture at offset in the file, if it carries the signature and is whole.
inline bool read_test_picture(const char* path, LONG_PTR offset, const char* signature, TestPicture* picture,
                              uint8_t** bytes) {
    DWORD size = 0;
    *bytes = read_test_file(path, offset, &size);
    if (!*bytes) return false;
    if (size >= TEST_PICTURE_HEADER && has_signature(*bytes, signature)) {
        *picture = test_picture_fields(*bytes);
        if ((uint64_t)TEST_PICTURE_HEADER + picture->colours * 4ull + picture->bitsSize <= size) return true;
    }
    HeapFree(GetProcessHeap(), 0, *bytes);
    return false;
}

inline int copy_info_text(const char* text, char* buffer, int size) {
    if (size <= 0) return 0;
    int n = (int)strlen(text);
    if (n >= size) n = size - 1;
    memcpy(buffer, text, n);
    buffer[n] = 0;
    return n;
}

// GetPluginInfo over a null-ended table of texts (version, about, patterns, names, ...).
inline int plugin_info_from(const char* const* texts, int number, char* buffer, int size) {
    for (int i = 0; texts[i]; ++i)
        if (i == number) return copy_info_text(texts[i], buffer, size);
    return 0;
}

// GetPictureInfo's block, 64-bit layout.
struct TestPictureInfo {
    int32_t left, top, width, height;
    uint16_t xDensity, yDensity;
    int16_t colourDepth;
    HLOCAL textInfo;
};
static_assert(sizeof(TestPictureInfo) == 32, "the picture-info block is 32 bytes");

inline int test_picture_info(const char* path, LONG_PTR offset, const char* signature, TestPictureInfo* info) {
    TestPicture picture;
    uint8_t* bytes;
    if (!read_test_picture(path, offset, signature, &picture, &bytes)) return 2;
    HeapFree(GetProcessHeap(), 0, bytes);
    memset(info, 0, sizeof *info);
    info->width = picture.width;
    info->height = picture.height;
    info->colourDepth = (int16_t)picture.bitCount;
    // Text information the host must free.
    info->textInfo = GlobalAlloc(GMEM_FIXED, 16);
    if (info->textInfo) memcpy(info->textInfo, "comment\0", 8);
    return 0;
}

// GetPicture's result: the header and colour table, and the rows, each in
// local memory that the host frees. mark goes into the horizontal resolution,
// so a test can tell which plug-in decoded a picture.
inline int test_picture_result(const TestPicture& picture, const uint8_t* bytes, int32_t mark, HLOCAL* info,
                               HLOCAL* bits) {
    SIZE_T tableBytes = picture.colours * 4u;
    HLOCAL header = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, sizeof(BITMAPINFOHEADER) + tableBytes);
    HLOCAL rows = LocalAlloc(LMEM_MOVEABLE, picture.bitsSize ? picture.bitsSize : 1);
    if (!header || !rows) {
        if (header) LocalFree(header);
        if (rows) LocalFree(rows);
        return 4;
    }
    BITMAPINFOHEADER* h = (BITMAPINFOHEADER*)LocalLock(header);
    h->biSize = sizeof *h;
    h->biWidth = picture.width;
    h->biHeight = picture.height;
    h->biPlanes = 1;
    h->biBitCount = picture.bitCount;
    h->biCompression = picture.compression;
    h->biXPelsPerMeter = mark;
    h->biClrUsed = picture.colours;
    memcpy(h + 1, bytes + TEST_PICTURE_HEADER, tableBytes);
    LocalUnlock(header);
    memcpy(LocalLock(rows), bytes + TEST_PICTURE_HEADER + tableBytes, picture.bitsSize);
    LocalUnlock(rows);
    *info = header;
    *bits = rows;
    return 0;
}

typedef int(WINAPI* TestProgress)(int, int, LONG_PTR);

// The whole GetPicture of a plug-in that hands back any picture it finds.
inline int test_get_picture(const char* path, LONG_PTR offset, const char* signature, int32_t mark, HLOCAL* info,
                            HLOCAL* bits, TestProgress progress, LONG_PTR user) {
    TestPicture picture;
    uint8_t* bytes;
    if (!read_test_picture(path, offset, signature, &picture, &bytes)) return 2;
    int result = progress && progress(0, 1, user) ? 1 : test_picture_result(picture, bytes, mark, info, bits);
    HeapFree(GetProcessHeap(), 0, bytes);
    return result;
}
