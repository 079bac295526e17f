// Files whose headers claim far more pixels than their bytes hold: each is
// decoded in a child process (peak_memory.exe, the loader and the widening to
// 24 bits of a change) that reports how far its peak memory rose. None may
// take more than 64 MB; a genuine picture shows the measure sees memory.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "support/e2e_support.h"
#include "support/gif_writer.h"
#include "support/jpeg_test_support.h"
#include "support/png_bytes.h"
#include "wallpaper/wallpaper_fixture.h"

using namespace e2e;

namespace {

typedef std::vector<uint8_t> Bytes;

void put_le(Bytes& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back((uint8_t)(v >> (8 * i)));
}

Bytes gif_bomb(uint16_t width, uint16_t height) {
    GifWriter gif;
    gif.screen(width, height, {0x000000, 0xFFFFFF}, 0).image(0, 0, width, height, {}, false, 2, {0x44, 0x01}).trailer();
    return gif.bytes;
}

Bytes png_bomb(uint32_t width, uint32_t height, uint8_t colorType) {
    PngBytes png;
    png.ihdr(width, height, 8, colorType).idat(Bytes(64, 0)).iend();
    return png.bytes;
}

// A real 8 x 8 gray JPEG whose frame header then claims width x height.
Bytes jpeg_bomb(uint16_t width, uint16_t height) {
    Bytes jpeg = write_jpeg(Bytes(64, 128), 8, 8, JCS_GRAYSCALE, 1, JpegWriteOptions{});
    for (size_t i = 0; i + 9 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = (uint8_t)(height >> 8);
            jpeg[i + 6] = (uint8_t)height;
            jpeg[i + 7] = (uint8_t)(width >> 8);
            jpeg[i + 8] = (uint8_t)width;
            break;
        }
    return jpeg;
}

Bytes bmp_bomb(int32_t width, int32_t height) {
    Bytes bmp = {'B', 'M'};
    put_le(bmp, 54 + 1024, 4);
    put_le(bmp, 0, 4);
    put_le(bmp, 54 + 1024, 4);
    for (uint32_t v : {40u, (uint32_t)width, (uint32_t)height}) put_le(bmp, v, 4);
    put_le(bmp, 1, 2);
    put_le(bmp, 8, 2);
    for (int i = 0; i < 6; ++i) put_le(bmp, 0, 4);
    return bmp;
}

// An uncompressed 8-bit gray TIFF claiming width x height with one strip of 16 bytes.
Bytes tiff_bomb(uint32_t width, uint32_t height) {
    Bytes tiff = {'I', 'I', 42, 0};
    put_le(tiff, 8, 4);
    const uint32_t entries[][3] = {{256, 4, width}, {257, 4, height}, {258, 3, 8},   {259, 3, 1},     {262, 3, 1},
                                   {273, 4, 0},     {277, 3, 1},      {278, 4, height}, {279, 4, 16}};
    const uint32_t count = sizeof entries / sizeof entries[0];
    const uint32_t dataAt = 8 + 2 + 12 * count + 4;
    put_le(tiff, count, 2);
    for (const auto& e : entries) {
        put_le(tiff, e[0], 2);
        put_le(tiff, e[1], 2);
        put_le(tiff, 1, 4);
        put_le(tiff, e[0] == 273 ? dataAt : e[2], 4);
    }
    put_le(tiff, 0, 4);
    tiff.insert(tiff.end(), 16, 0x80);
    return tiff;
}

struct Peak {
    DWORD exitCode = 0;
    unsigned long long workingSet = 0, pagefile = 0;
};

Peak decode_in_child(const std::wstring& file) {
    RunResult run = e2e::run(output_folder() + L"\\peak_memory.exe", quoted(file), 60000);
    EXPECT_TRUE(run.finished) << "peak_memory did not end in time";
    Peak peak;
    peak.exitCode = run.exitCode;
    EXPECT_EQ(2, sscanf(run.output.c_str(), "working_set=%llu pagefile=%llu", &peak.workingSet, &peak.pagefile))
        << run.output;
    return peak;
}

const unsigned long long MB = 1024 * 1024;

}  // namespace

TEST(BombMemory, TinyHeadersClaimingHugePicturesTakeNoMemory) {
    TempFolder folder;
    struct Bomb {
        const wchar_t* name;
        Bytes bytes;
    };
    const Bomb bombs[] = {
        {L"screen.gif", gif_bomb(20000, 20000)},   {L"largest.gif", gif_bomb(65535, 65535)},
        {L"gray.png", png_bomb(20000, 20000, 0)},  {L"rgba.png", png_bomb(20000, 20000, 6)},
        {L"gray.jpg", jpeg_bomb(20000, 20000)},    {L"wide.jpg", jpeg_bomb(60000, 60000)},
        {L"rows.bmp", bmp_bomb(20000, 20000)},     {L"strip.tif", tiff_bomb(20000, 20000)},
        {L"past2gib.tif", tiff_bomb(27000, 27000)},
    };
    for (const Bomb& bomb : bombs) {
        ASSERT_LT(bomb.bytes.size(), 1024u);
        Peak peak = decode_in_child(folder.write(bomb.name, bomb.bytes));
        EXPECT_EQ(3u, peak.exitCode) << "refused: " << testing::PrintToString(std::wstring(bomb.name));
        EXPECT_LE(peak.workingSet, 64 * MB) << testing::PrintToString(std::wstring(bomb.name));
        EXPECT_LE(peak.pagefile, 64 * MB) << testing::PrintToString(std::wstring(bomb.name));
    }

    // The measure sees what a decode takes: a 2048 x 2048 picture holds 12 MB.
    std::wstring real = folder.file(L"real.bmp");
    ASSERT_TRUE(wallpaper_test::write_solid_bmp(real, 2048, 2048, RGB(10, 20, 30)));
    Peak peak = decode_in_child(real);
    EXPECT_EQ(0u, peak.exitCode);
    EXPECT_GE(peak.workingSet, 12 * MB);
}
