// The WebP plug-in (bin/plugins/webp.spi) through the host, and its picture
// functions called directly on pictures in memory.
#include <gtest/gtest.h>
#include <webp/encode.h>
#include <string.h>
#include <string>
#include <vector>
#include "base/heap.h"
#include "image/susie_host.h"
#include "support/temp_folder.h"

namespace {

// Encodes a 7 by 5 picture losslessly with libwebp and checks that the WebP plug-in returns it as
// bottom-up 24-bit rows blended over white. One test goes through the plug-in host with files in a
// temporary folder, the other loads the plug-in and calls GetPicture on memory. The encoded
// picture and the expected rows come from the same pixel generator. The plug-in must lie in the
// plugins folder beside the test program.
std::wstring output_folder() {
    wchar_t exe[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring folder(exe, n);
    return folder.substr(0, folder.rfind(L'\\'));
}

// A small lossless picture: every pixel its own colour, so rows and channels
// cannot be mixed up unseen.
const int W = 7, H = 5;
std::vector<uint8_t> bgra_pixels(bool alpha) {
    std::vector<uint8_t> p(W * H * 4);
    for (int i = 0; i < W * H; ++i) {
        // i ends at 34, so the channels reach at most 238, 255 and 142 and no cast wraps.
        p[i * 4] = (uint8_t)(i * 7), p[i * 4 + 1] = (uint8_t)(255 - i * 5), p[i * 4 + 2] = (uint8_t)(i * 3 + 40);
        p[i * 4 + 3] = alpha ? (uint8_t)(i * 7) : 255;
    }
    return p;
}

std::vector<uint8_t> lossless_webp(bool alpha) {
    std::vector<uint8_t> pixels = bgra_pixels(alpha);
    uint8_t* out = nullptr;
    size_t size = WebPEncodeLosslessBGRA(pixels.data(), W, H, W * 4, &out);
    std::vector<uint8_t> bytes(out, out + size);
    WebPFree(out);
    bytes.resize(std::max<size_t>(bytes.size(), 2176), 0);  // the RIFF size says where the picture ends
    return bytes;
}

// Adding 127 before the division rounds to the nearest value: colour 43 at alpha 7 gives (301 +
// 63240 + 127) / 255 = 249. Alpha 0 always gives 255, so the colour hidden under a transparent
// pixel does not matter.
uint8_t over_white(uint8_t colour, uint8_t alpha) {
    return (uint8_t)((colour * alpha + 255 * (255 - alpha) + 127) / 255);
}

// The bottom-up 24-bit rows the plug-in must give for the picture.
std::vector<uint8_t> expected_rows(bool alpha) {
    std::vector<uint8_t> p = bgra_pixels(alpha), rows;
    uint32_t stride = dib_stride(W, 24);
    // Seven pixels take 21 bytes and DIB rows are padded to a multiple of four, so 24. The padding
    // is compared too and has to be zero.
    rows.assign(stride * H, 0);
    // Picture row 0 lands in the last stored row, at byte 4 * 24 = 96.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            for (int c = 0; c < 3; ++c)
                rows[(H - 1 - y) * stride + x * 3 + c] = over_white(p[(y * W + x) * 4 + c], p[(y * W + x) * 4 + 3]);
    return rows;
}

}  // namespace

TEST(WebpPlugin, DecodesThroughTheHost) {
    TempFolder dir;
    ASSERT_TRUE(CopyFileW((output_folder() + L"\\plugins\\webp.spi").c_str(), dir.file(L"webp.spi").c_str(), FALSE));
    WideString folder = {};
    assign(&folder, dir.path.c_str());
    PluginHost host = {nullptr, &folder, nullptr, 0};
    for (bool alpha : {false, true}) {
        std::wstring file = dir.write(alpha ? L"alpha.webp" : L"plain.webp", lossless_webp(alpha));
        int32_t width = 0, height = 0;
        ASSERT_TRUE(get_picture_size_via_plugin(&host, file.c_str(), &width, &height));
        EXPECT_EQ(width, W);
        EXPECT_EQ(height, H);
        ImageRecord* record = load_picture_via_plugin(&host, file.c_str());
        ASSERT_NE(record, nullptr) << alpha;
        EXPECT_EQ(record->header.biBitCount, 24);
        EXPECT_EQ(record->sourceBitCount, alpha ? 32u : 24u);
        std::vector<uint8_t> rows(record->pixels, record->pixels + expected_rows(alpha).size());
        EXPECT_EQ(rows, expected_rows(alpha)) << alpha;
        // The pixels are a separate allocation reached through the record, so they are freed
        // before it.
        pixels_free(record->pixels);
        heap_free(record);
    }
    // Cut short, broken inside, or not WebP at all: no picture, and no crash.
    std::vector<uint8_t> cut = lossless_webp(false), broken = cut, riff = cut;
    cut.resize(40);
    // Back to the padded length, so the file is as long as before but has zeros after byte 40.
    cut.resize(2176, 0);
    // Starting at byte 30 leaves the RIFF and chunk headers intact, so the damage is in the
    // picture data.
    for (size_t i = 30; i < 60; ++i) broken[i] ^= 0x5A;
    // Bytes 8 to 11 of a RIFF file hold its form type.
    memcpy(&riff[8], "WAVE", 4);
    for (const auto& bytes : {cut, broken, riff})
        EXPECT_EQ(load_picture_via_plugin(&host, dir.write(L"bad.webp", bytes).c_str()), nullptr);

    WideString patterns = {}, names = {};
    ASSERT_TRUE(describe_plugin(&host, L"webp.spi", &patterns, &names));
    EXPECT_STREQ(text_of(&patterns), L"*.webp");
    EXPECT_STREQ(text_of(&names), L"WebP picture");
    free_wide_string(&patterns);
    free_wide_string(&names);
    free_wide_string(&folder);
}

TEST(WebpPlugin, PicturesInMemory) {
    typedef int(WINAPI * GetPicture)(const char*, LONG_PTR, unsigned, HLOCAL*, HLOCAL*, void*, LONG_PTR);
    HMODULE plugin = LoadLibraryW((output_folder() + L"\\plugins\\webp.spi").c_str());
    ASSERT_NE(plugin, nullptr);
    // The step through a plain function pointer avoids the compiler's warning about casting
    // between unlike function types.
    auto getPicture = (GetPicture)(void (*)())GetProcAddress(plugin, "GetPicture");
    ASSERT_NE(getPicture, nullptr);
    std::vector<uint8_t> webp = lossless_webp(true);
    HLOCAL info = nullptr, bits = nullptr;
    // Flag 1: the first argument is the picture in memory, the second its size.
    ASSERT_EQ(getPicture((const char*)webp.data(), (LONG_PTR)webp.size(), 1, &info, &bits, nullptr, 0), 0);
    const BITMAPINFOHEADER* header = (const BITMAPINFOHEADER*)LocalLock(info);
    EXPECT_EQ(header->biWidth, W);
    EXPECT_EQ(header->biHeight, H);
    EXPECT_EQ(header->biBitCount, 24);
    std::vector<uint8_t> expected = expected_rows(true);
    // LocalSize may report more than was asked for, so only a lower bound is checked.
    ASSERT_GE(LocalSize(bits), expected.size());
    const uint8_t* rows = (const uint8_t*)LocalLock(bits);
    EXPECT_EQ(std::vector<uint8_t>(rows, rows + expected.size()), expected);
    LocalUnlock(info);
    LocalUnlock(bits);
    LocalFree(info);
    LocalFree(bits);
    // Twenty bytes cover just the RIFF header and the first chunk's header, so the call has to
    // report an error.
    EXPECT_NE(getPicture((const char*)webp.data(), 20, 1, &info, &bits, nullptr, 0), 0);
    FreeLibrary(plugin);
}
