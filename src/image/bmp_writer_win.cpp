#include <windows.h>
#include "base/wide_string.h"
#include "image/bmp_writer.h"
#include "image/image_record.h"

// One WriteFile call; anything short of all n bytes (a full disk) is a failure.
static bool write_to_file(void* sink, const void* data, uint32_t n) {
    DWORD written = 0;
    return WriteFile((HANDLE)sink, data, n, &written, nullptr) && written == n;
}

// Writes the whole file under the temporary name; false leaves no such file.
static bool write_whole_file(BmpWriter* writer, const wchar_t* path, const RGBQUAD* palette, const uint8_t* pixels) {
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        writer->status = IMG_STATUS_CREATE_FAILED;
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

// The new file takes the old one's place: the old file is moved aside first
// and the new one renamed into the free name, then the old one goes. (Renamed
// over an existing file, ext4 writes the new file's data out at once, and the
// change record's flush that follows would wait for the wallpaper's
// megabytes.) When the old file cannot move (held open by another process)
// or the new one cannot take its name, the old file stays as it was.
static bool replace_file(const wchar_t* temp, const wchar_t* path) {
    DWORD attributes = GetFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return MoveFileExW(temp, path, 0) != 0;
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) return false;
    WideString aside = {};
    assign(&aside, path);
    append_text(&aside, L".old");
    bool replaced = false;
    if (aside.data) DeleteFileW(text_of(&aside));
    if (!aside.data || !MoveFileExW(path, text_of(&aside), 0)) {
        replaced = MoveFileExW(temp, path, MOVEFILE_REPLACE_EXISTING) != 0;  // the plain way, where moving fails
    } else {
        replaced = MoveFileExW(temp, path, 0) != 0;
        if (replaced)
            DeleteFileW(text_of(&aside));
        else
            MoveFileExW(text_of(&aside), path, 0);
    }
    free_wide_string(&aside);
    return replaced;
}

// The new file is written beside the old one and replaces it only when it is
// whole: the desktop may be showing the old one, and a full disk or a failed
// write must not leave it without a wallpaper.
bool write_bmp_file(BmpWriter* writer, const wchar_t* path, const RGBQUAD* palette, const uint8_t* pixels) {
    writer->status = IMG_STATUS_OK;
    WideString temp = {};
    assign(&temp, path);
    append_text(&temp, L".tmp");
    bool replaced = false;
    if (writer->imageSize == 0 || !temp.data) {
        writer->status = IMG_STATUS_NO_MEMORY;
    } else if (write_whole_file(writer, text_of(&temp), palette, pixels)) {
        replaced = replace_file(text_of(&temp), path);
        if (!replaced) {  // the old file is locked, read-only or a folder: it stays as it was
            writer->status = IMG_STATUS_CREATE_FAILED;
            DeleteFileW(text_of(&temp));
        }
    }
    free_wide_string(&temp);
    return replaced;
}
