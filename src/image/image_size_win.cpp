// The size reader's file part: the parser reads the open file at offsets.
#include "image/image_size.h"
#include <windows.h>
#include "base/file_holder.h"

// Synchronous reads with the offset in an OVERLAPPED: no file pointer to keep.
static size_t read_file_at(void* file, uint64_t offset, uint8_t* out, size_t n) {
    size_t total = 0;
    while (total < n) {
        OVERLAPPED at = {};
        at.Offset = (DWORD)(offset + total);
        at.OffsetHigh = (DWORD)((offset + total) >> 32);
        DWORD got = 0;
        if (!ReadFile((HANDLE)file, out + total, (DWORD)(n - total), &got, &at) || got == 0) break;
        total += got;
    }
    return total;
}

ImageFormat read_image_size(const wchar_t* path, int32_t* width, int32_t* height) {
    *width = *height = 0;
    FileHolder holder;
    init_file_holder(&holder);
    if (!open_file_for_read(&holder, path)) return FMT_UNREADABLE;
    ImageSizeSource source = {read_file_at, holder.file};
    ImageFormat format = parse_image_size(&source, width, height);
    close_file_holder(&holder);
    return format;
}
