// A JPEG that its placement reduces to at most half is decoded at a DCT scale
// that still covers the placed size: the wallpaper stays within 40 dB PSNR of
// the full decode's, on photographs (libjpeg-turbo's test images) and on larger
// photo-like pictures, in every placement mode that reduces.
#include "render/render_fixture.h"
#include <math.h>
#include <string>
#include <vector>
#include "render/placement.h"
#include "render/resample.h"
#include "support/jpeg_test_support.h"

namespace {

struct Picture {
    std::string name;
    std::vector<uint8_t> jpeg;
    int width, height;
};

std::wstring widen(const std::string& s) { return std::wstring(s.begin(), s.end()); }

const std::string testImages = DORVEX_JPEG_TEST_IMAGES;

// A photograph of the test images at a camera's scale: enlarged six times
// (linear interpolation: like a camera's optics and demosaicing it leaves the
// picture smooth from one pixel to the next) and encoded at quality 90, 4:2:0.
// At their own 150-230 pixels they are thumbnails whose every pixel is
// detail: there even an exact 2 x 2 average followed by the same reduction
// is only 29-30 dB from the direct reduction, the scaled decode 30-38 dB.
Picture test_photograph(const std::string& name) {
    Picture p = {name, {}, 0, 0};
    WideString path = {};
    assign(&path, widen(testImages + "/" + name).c_str());
    bool loaded = load_image(&path) && ensure_current_image_24bit();
    free_wide_string(&path);
    if (!loaded) return p;
    const int own = currentImageInfo.bmiHeader.biWidth, ownHeight = currentImageInfo.bmiHeader.biHeight;
    p.width = own * 6;
    p.height = ownHeight * 6;
    uint8_t* large = resample_24bit(currentImagePixels, own, ownHeight, p.width, p.height);
    release_current_image();
    if (!large) return p;
    std::vector<uint8_t> rgb((size_t)p.width * p.height * 3);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            COLORREF c = pixel_at(large, p.width, p.height, x, y);
            uint8_t* out = &rgb[((size_t)y * p.width + x) * 3];
            out[0] = GetRValue(c);
            out[1] = GetGValue(c);
            out[2] = GetBValue(c);
        }
    pixels_free(large);
    p.jpeg = write_jpeg(rgb, p.width, p.height, JCS_RGB, 3, JpegWriteOptions());
    return p;
}

Picture photo_like(int width, int height) {
    return {std::to_string(width) + " x " + std::to_string(height),
            write_jpeg(photo_like_samples(width, height, 3, 11), width, height, JCS_RGB, 3, JpegWriteOptions()), width,
            height};
}

struct Mode {
    const char* name;
    bool keepAspect, fit;
};
const Mode modes[] = {{"reduce", false, false}, {"fit", true, true}, {"fill", true, false}};

double psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) sum += ((double)a[i] - b[i]) * ((double)a[i] - b[i]);
    if (sum == 0) return INFINITY;
    return 10 * log10(255.0 * 255.0 * (double)a.size() / sum);
}

// The placement's source area of an image, reduced to the destination's size
// by area averaging: what the platform's HALFTONE stretch does on Windows.
// (Wine's HALFTONE interpolates between neighbours instead, so a reduction by
// more than half there shows aliasing that neither decode is to blame for.)
std::vector<uint8_t> reduced_area(const uint8_t* pixels, int width, int height, Area source, Area dest) {
    std::vector<uint8_t> area(dib_stride((uint32_t)source.width, 24) * source.height + 4);
    copy_area_24bit(pixels, width, height, source, area.data(), source.width, source.height, 0, 0);
    size_t bytes = dib_stride((uint32_t)dest.width, 24) * dest.height;
    uint8_t* reduced = resample_24bit(area.data(), source.width, source.height, dest.width, dest.height);
    if (!reduced) return std::vector<uint8_t>(area.begin(), area.begin() + bytes);  // already that size
    std::vector<uint8_t> out(reduced, reduced + bytes);
    pixels_free(reduced);
    return out;
}

struct Decoded {
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
};

Decoded current_image() {
    Decoded d;
    d.width = currentImageInfo.bmiHeader.biWidth;
    d.height = currentImageInfo.bmiHeader.biHeight;
    d.pixels.assign(currentImagePixels, currentImagePixels + dib_stride((uint32_t)d.width, 24) * d.height);
    release_current_image();
    return d;
}

class ScaledDecode : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        calendarEnabled = tile = useWorkArea = enlargeSmall = false;
        shrinkLarge = true;
        backgroundColour = RGB(0x20, 0x40, 0x80);
    }

    // The composed desktop's pixels; *decodedWidth gets the width of the
    // first monitor's decode.
    std::vector<uint8_t> compose(bool scaled, bool sameImage, int* decodedWidth) {
        bool loaded = scaled ? load_monitor_image(0, sameImage) : load_image(&monitorImagePaths[0]);
        EXPECT_TRUE(loaded);
        *decodedWidth = currentImageInfo.bmiHeader.biWidth;
        uint8_t* bits = nullptr;
        EXPECT_GT(compose_wallpaper(sameImage, &bits), 0);
        std::vector<uint8_t> pixels;
        if (bits) pixels.assign(bits, bits + dib_stride((uint32_t)desktop_width, 24) * desktop_height);
        release_composed_bitmap();
        return pixels;
    }

    TempFolder folder;
};

TEST_F(ScaledDecode, StaysWithin40dBOfTheFullDecodeInEveryReducingMode) {
    struct Case {
        Picture picture;
        int monitorWidth, monitorHeight;
    } cases[] = {
        {test_photograph("testorig.jpg"), 640, 360},           // 1362 x 894: 1/2
        {test_photograph("nightshot_iso_100.bmp"), 320, 200},  // 1152 x 864: 3/8 and 1/4
        {photo_like(2400, 1600), 640, 360},  // 3/8 for the reduction and the fill, 1/4 for the fit
        {photo_like(2400, 1600), 300, 200},  // 1/8: the block means, copied 1:1
        {photo_like(1601, 1203), 500, 300},  // sizes that the scales do not divide
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.picture.jpeg.empty()) << c.picture.name;
        std::wstring path = folder.write(L"picture.jpg", c.picture.jpeg);
        ASSERT_FALSE(path.empty());
        assign(&monitorImagePaths[0], path.c_str());
        set_monitors({{0, 0, c.monitorWidth, c.monitorHeight}});
        ASSERT_TRUE(load_image(&monitorImagePaths[0]));
        Decoded full = current_image();
        for (const Mode& mode : modes) {
            SCOPED_TRACE(testing::Message() << c.picture.name << " on " << c.monitorWidth << " x "
                                            << c.monitorHeight << ", " << mode.name);
            shrinkKeepAspect = mode.keepAspect;
            shrinkFit = mode.fit;
            ASSERT_TRUE(load_monitor_image(0, false));
            EXPECT_EQ(currentPictureWidth, full.width);
            EXPECT_EQ(currentPictureHeight, full.height);
            Decoded scaled = current_image();
            EXPECT_LT(scaled.width * 2, full.width + 8);  // decoded at half the size or less
            Placement p = compute_placement(0, 0, c.monitorWidth, c.monitorHeight, full.width, full.height,
                                            mode.keepAspect, mode.fit);
            Area source = decoded_area(p.source, scaled.width, scaled.height, full.width, full.height);
            EXPECT_GE(source.width, p.dest.width);
            EXPECT_GE(source.height, p.dest.height);
            std::vector<uint8_t> reference = reduced_area(full.pixels.data(), full.width, full.height, p.source, p.dest);
            std::vector<uint8_t> candidate =
                reduced_area(scaled.pixels.data(), scaled.width, scaled.height, source, p.dest);
            EXPECT_GE(psnr(candidate, reference), 40.0);
        }
    }
}

// The full decode serves where any monitor the picture covers needs it:
// reductions by less than half, 1:1 crops, the same image on a monitor it
// barely fills, tiling. Those wallpapers are the full decode's, byte for byte.
TEST_F(ScaledDecode, FullDecodeWhereAnyPlacementNeedsIt) {
    struct Case {
        const char* name;
        std::vector<RECT> monitors;
        bool shrink, sameImage, tiled;
        int expectedWidth;
    } cases[] = {
        {"reduced by less than half", {{0, 0, 700, 500}}, true, false, false, 1200},
        {"cropped 1:1", {{0, 0, 300, 200}}, false, false, false, 1200},
        {"tiled", {{0, 0, 300, 200}}, true, false, true, 1200},
        {"same image, second monitor large", {{0, 0, 300, 200}, {300, 0, 1000, 500}}, true, true, false, 1200},
        {"same image, both small", {{0, 0, 300, 200}, {300, 0, 700, 250}}, true, true, false, 450},  // 3/8: the larger cover
    };
    std::wstring path = folder.write(L"picture.jpg", photo_like(1200, 800).jpeg);
    ASSERT_FALSE(path.empty());
    shrinkKeepAspect = true;
    shrinkFit = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_monitors(c.monitors);
        shrinkLarge = c.shrink;
        tile = c.tiled;
        for (size_t i = 0; i < c.monitors.size(); ++i) assign(&monitorImagePaths[i], path.c_str());
        int scaledWidth = 0, fullWidth = 0;
        std::vector<uint8_t> scaled = compose(true, c.sameImage, &scaledWidth);
        std::vector<uint8_t> full = compose(false, c.sameImage, &fullWidth);
        EXPECT_EQ(scaledWidth, c.expectedWidth);
        if (scaledWidth == fullWidth) EXPECT_EQ(scaled, full);
        else EXPECT_GE(psnr(scaled, full), 40.0);
    }
}

}  // namespace
