/*
 * Reads image sizes from real files through read_image_size and checks format, width and height,
 * including the zeros that unreadable files give. The files hold little more than the fields a
 * size needs.
 */
#include <gtest/gtest.h>
#include "image/image_size.h"
#include "support/temp_folder.h"

// The file part: the parser's reads reach the file at their offsets.
TEST(ImageSize, ReadsFilesAtTheirOffsets) {
    // Ends right after the IHDR height: 0x0280 = 640 and 0x01E0 = 480.
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13,
                                'I',  'H', 'D', 'R', 0,    0,    2,    0x80, 0, 0, 1, 0xE0};
    // Little-endian, the directory (length LONG 600, width SHORT 800) after 70000 bytes of strips.
    std::vector<uint8_t> tiff = {'I', 'I', 0x2A, 0, 0x70, 0x11, 0x01, 0};
    // Matches the directory offset in the header: 0x00011170 = 70000.
    tiff.resize(70000);
    // Two entries: tag 0x0101 as LONG 0x0258 = 600, tag 0x0100 as SHORT 0x0320 = 800.
    for (int b : {2, 0, 0x01, 0x01, 4, 0, 1, 0, 0, 0, 0x58, 0x02, 0, 0, 0x00, 0x01, 3, 0, 1, 0, 0, 0, 0x20, 0x03, 0, 0})
        tiff.push_back((uint8_t)b);
    struct Case {
        const wchar_t* name;
        std::vector<uint8_t> bytes;
        ImageFormat format;
        int32_t width, height;
    } cases[] = {
        {L"header_only.png", png, FMT_PNG, 640, 480},
        {L"far_directory.tif", tiff, FMT_TIFF, 800, 600},
        {L"seven.png", std::vector<uint8_t>(png.begin(), png.begin() + 7), FMT_UNREADABLE, 0, 0},
    };
    TempFolder dir;
    for (const Case& c : cases) {
        // Starting at -1 shows that a failure really writes 0.
        int32_t width = -1, height = -1;
        std::wstring path = dir.write(c.name, c.bytes);
        EXPECT_EQ(read_image_size(path.c_str(), &width, &height), c.format) << c.name;
        EXPECT_EQ(width, c.width) << c.name;
        EXPECT_EQ(height, c.height) << c.name;
        EXPECT_TRUE(DeleteFileW(path.c_str())) << c.name;  // closed again
    }
    int32_t width = -1, height = -1;
    EXPECT_EQ(read_image_size(dir.file(L"missing.png").c_str(), &width, &height), FMT_UNREADABLE);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
}
