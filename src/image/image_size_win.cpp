// The size reader's file part: the parser reads the open file at offsets.
#include "image/image_size.h"
#include <windows.h>
#include "base/file_holder.h"

struct SizeFile {
    HANDLE handle;
    uint64_t position;  // of the file pointer
};

// One synchronous read: a disk file reads short only at its end, and asking
// again there would cost under Wine about as much as opening the file. A read
// where the file pointer stands goes without an offset, which Wine serves
// faster; the header reads of BMP, PNG and GIF files all start there.
static size_t read_file_at(void* file, uint64_t offset, uint8_t* out, size_t n) {
    SizeFile* f = (SizeFile*)file;
    OVERLAPPED at = {};
    at.Offset = (DWORD)offset;
    at.OffsetHigh = (DWORD)(offset >> 32);
    DWORD got = 0;
    if (!ReadFile(f->handle, out, (DWORD)n, &got, offset == f->position ? nullptr : &at)) return 0;
    f->position = offset + got;
    return got;
}

ImageFormat read_image_size(const wchar_t* path, int32_t* width, int32_t* height) {
    *width = *height = 0;
    FileHolder holder;
    init_file_holder(&holder);
    if (!open_file_for_read(&holder, path)) return FMT_UNREADABLE;
    SizeFile file = {holder.file, 0};
    ImageSizeSource source = {read_file_at, &file};
    ImageFormat format = parse_image_size(&source, width, height);
    close_file_holder(&holder);
    return format;
}
