/*
 * Checks a file holder from opening to closing on real temporary files. A holder is initialised,
 * opened for reading, then read by exact counts or mapped, and closed. Closing also deletes the
 * file when a delete path was set. Views and mapping handles belong to the caller, who releases
 * them before the holder is closed.
 */
#include <gtest/gtest.h>
#include "base/file_holder.h"
#include "base/paths.h"

namespace {

// A temporary file with the given bytes; removed at the end of the test.
struct TempFile {
    WideString path = {};
    explicit TempFile(const void* bytes, DWORD n) {
        make_temp_file(&path);
        HANDLE f = CreateFileW(text_of(&path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        // With n of 0 nothing is written and the file stays empty, as the last test needs.
        if (n) WriteFile(f, bytes, n, &written, nullptr);
        CloseHandle(f);
    }
    ~TempFile() {
        DeleteFileW(text_of(&path));
        free_wide_string(&path);
    }
};

TEST(FileHolder, ReadsExactly) {
    const uint8_t bytes[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D};
    TempFile t(bytes, sizeof bytes);
    FileHolder h;
    init_file_holder(&h);
    ASSERT_TRUE(open_file_for_read(&h, t.path.data));
    uint8_t buffer[16];
    EXPECT_TRUE(read_exact(&h, buffer, 12));
    EXPECT_FALSE(read_exact(&h, buffer, 2));  // one byte left
    EXPECT_FALSE(read_exact(&h, buffer, 1));  // at the end
    SetFilePointer(h.file, 0, nullptr, FILE_BEGIN);
    EXPECT_TRUE(read_exact(&h, buffer, 4));
    EXPECT_EQ(buffer[3], 4);
    // After 4 of the 13 bytes, 9 remain, so a request for 10 fails.
    EXPECT_FALSE(read_exact(&h, buffer, 10));  // only 9 remain
    close_file_holder(&h);
    EXPECT_EQ(h.file, INVALID_HANDLE_VALUE);
    EXPECT_NE(GetFileAttributesW(t.path.data), INVALID_FILE_ATTRIBUTES);  // no delete path: kept
}

TEST(FileHolder, MapsAndDeletesOnClose) {
    const char bytes[] = "mapped contents";
    TempFile t(bytes, sizeof bytes);
    FileHolder h;
    init_file_holder(&h);
    EXPECT_FALSE(open_file_for_read(&h, L"C:\\no\\such\\file"));
    // Starts as a non-null dummy, so the null found below proves that the failing call set it.
    HANDLE mapping = (HANDLE)1;
    EXPECT_EQ(map_file_readonly(&h, &mapping), nullptr);  // nothing open
    EXPECT_EQ(mapping, nullptr);

    ASSERT_TRUE(open_file_for_read(&h, t.path.data));
    const void* view = map_file_readonly(&h, &mapping);
    ASSERT_NE(view, nullptr);
    EXPECT_NE(mapping, nullptr);
    EXPECT_EQ(memcmp(view, bytes, sizeof bytes), 0);
    UnmapViewOfFile(view);
    CloseHandle(mapping);

    // The holder gets its own copy of the path, which closing frees, while TempFile still frees
    // the original.
    assign_copy(&h.deletePath, &t.path);
    close_file_holder(&h);
    EXPECT_EQ(GetFileAttributesW(t.path.data), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(h.deletePath.data, nullptr);
}

TEST(FileHolder, EmptyFileCannotBeMapped) {
    TempFile t(nullptr, 0);
    FileHolder h;
    init_file_holder(&h);
    ASSERT_TRUE(open_file_for_read(&h, t.path.data));
    HANDLE mapping;
    EXPECT_EQ(map_file_readonly(&h, &mapping), nullptr);
    EXPECT_EQ(mapping, nullptr);
    close_file_holder(&h);
}

}  // namespace
