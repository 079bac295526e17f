#include <gtest/gtest.h>
#include "base/heap.h"
#include "image/bmp_writer.h"
#include "image/image_loader.h"
#include "support/files.h"
#include "support/temp_folder.h"

TEST(BmpWriterFile, WritesAndReplaces) {
    TempFolder dir;
    std::wstring path = dir.write(L"save_wp.bmp", std::vector<uint8_t>(5000, 0xEE));  // an older, larger file
    uint8_t pixels[24 + 4];
    for (int i = 0; i < 28; ++i) pixels[i] = (uint8_t)(i * 7);
    BmpWriter w;
    bmp_writer_setup(&w, 3, 2, 24, 2835, 2835);
    ASSERT_TRUE(write_bmp_file(&w, path.c_str(), nullptr, pixels));
    EXPECT_EQ(w.status, IMG_STATUS_OK);
    std::vector<uint8_t> bytes = read_file(path);
    ASSERT_EQ(bytes.size(), 78u);
    EXPECT_EQ(memcmp(bytes.data() + 54, pixels, 24), 0);

    // What was written loads back as the current image.
    WideString s = {};
    assign(&s, path.c_str());
    ASSERT_TRUE(load_image(&s));
    free_wide_string(&s);
    EXPECT_EQ(currentImageInfo.bmiHeader.biWidth, 3);
    EXPECT_EQ(currentImageInfo.bmiHeader.biHeight, 2);
    EXPECT_EQ(memcmp(currentImagePixels, pixels, 24), 0);
    release_current_image();
    EXPECT_FALSE(file_exists(path + L".tmp"));
}

// A failed write leaves whatever the path held as it was (the desktop may be
// showing it) and no temporary file behind.
TEST(BmpWriterFile, FailuresLeaveTheOldFile) {
    TempFolder dir;
    uint8_t pixels[8] = {};
    BmpWriter w;
    bmp_writer_setup(&w, 1, 1, 24, 0, 0);

    // No folder to create the file in.
    EXPECT_FALSE(write_bmp_file(&w, (dir.path + L"\\no_such_folder\\save_wp.bmp").c_str(), nullptr, pixels));
    EXPECT_EQ(w.status, IMG_STATUS_CREATE_FAILED);

    // Nothing to write: neither an old file nor a missing one changes.
    const std::vector<uint8_t> old(300, 0x5A);
    std::wstring kept = dir.write(L"kept.bmp", old);
    std::wstring nothing = dir.file(L"nothing.bmp");
    BmpWriter empty;
    bmp_writer_setup(&empty, 0, 4, 24, 0, 0);
    EXPECT_FALSE(write_bmp_file(&empty, kept.c_str(), nullptr, pixels));
    EXPECT_EQ(empty.status, IMG_STATUS_NO_MEMORY);
    EXPECT_EQ(read_file(kept), old);
    EXPECT_FALSE(write_bmp_file(&empty, nothing.c_str(), nullptr, pixels));
    EXPECT_FALSE(file_exists(nothing));

    // The old file held open without sharing cannot be replaced.
    HANDLE held = CreateFileW(kept.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(write_bmp_file(&w, kept.c_str(), nullptr, pixels));
    EXPECT_EQ(w.status, IMG_STATUS_CREATE_FAILED);
    CloseHandle(held);
    EXPECT_EQ(read_file(kept), old);
    EXPECT_FALSE(file_exists(kept + L".tmp"));
}

TEST(BmpWriterFile, ShortWriteKeepsTheOldFileWhole) {
    // The pixel rows end in a page that cannot be read, so the system refuses
    // the pixel write after the headers are already in the file, as it would
    // on a full disk.
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    uint32_t page = info.dwPageSize;
    uint8_t* pages = (uint8_t*)VirtualAlloc(nullptr, 2 * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    ASSERT_NE(pages, nullptr);
    DWORD old;
    ASSERT_TRUE(VirtualProtect(pages + page, page, PAGE_NOACCESS, &old));

    TempFolder dir;
    std::vector<uint8_t> shown(100);
    for (size_t i = 0; i < shown.size(); ++i) shown[i] = (uint8_t)(i * 3 + 1);
    std::wstring path = dir.write(L"save_wp.bmp", shown);
    BmpWriter w;
    bmp_writer_setup(&w, (int32_t)page / 4, 8, 24, 0, 0);  // 6 pages of rows from a 1-page buffer
    EXPECT_FALSE(write_bmp_file(&w, path.c_str(), nullptr, pages));
    EXPECT_EQ(w.status, IMG_STATUS_WRITE_FAILED);
    EXPECT_EQ(read_file(path), shown);
    EXPECT_FALSE(file_exists(path + L".tmp"));
    VirtualFree(pages, 0, MEM_RELEASE);
}
