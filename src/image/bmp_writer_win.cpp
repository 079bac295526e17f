#include <windows.h>
#include "image/bmp_writer.h"
#include "image/image_record.h"

// One WriteFile call; anything short of all n bytes (a full disk) is a failure.
static bool write_to_file(void* sink, const void* data, uint32_t n) {
    DWORD written = 0;
    return WriteFile((HANDLE)sink, data, n, &written, nullptr) && written == n;
}

bool write_bmp_file(BmpWriter* writer, const wchar_t* path, const RGBQUAD* palette, const uint8_t* pixels) {
    writer->status = IMG_STATUS_OK;
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        writer->status = IMG_STATUS_CREATE_FAILED;
        return false;
    }
    if (writer->imageSize == 0) {
        writer->status = IMG_STATUS_NO_MEMORY;
        CloseHandle(file);
        return false;
    }
    bool written = write_bmp_parts(writer, palette, pixels, write_to_file, file);
    // Closing flushes what the cache still holds; a failure there is a failed write too.
    bool closed = CloseHandle(file) != 0;
    if (written && closed) return true;
    writer->status = IMG_STATUS_WRITE_FAILED;
    DeleteFileW(path);
    return false;
}
