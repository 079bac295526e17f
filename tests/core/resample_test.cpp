#include <gtest/gtest.h>
#include <algorithm>
#include <random>
#include <vector>
#include "base/heap.h"
#include "image/image_record.h"
#include "render/resample.h"

namespace {

uint32_t stride24(int32_t width) { return dib_stride((uint32_t)width, 24); }

// The passes written the plain way: one line at a time, one channel at a time,
// stepping `pitch` bytes from pixel to pixel. The library's passes must match
// them byte for byte.
void reference_enlarge_line(const uint8_t* src, int32_t length, size_t pitch, uint8_t* out, int32_t newLength,
                            size_t outPitch) {
    double step = (double)length / newLength;
    double p = step * 0.5 - 0.5;
    for (int32_t k = 0; k < newLength; ++k) {
        double x = p > 0 ? p : 0;
        int32_t i = (int32_t)x;
        double f = x - i;
        int32_t j = i + 1 == length ? i : i + 1;
        out[k * outPitch] = (uint8_t)(int)(src[j * pitch] * f + src[i * pitch] * (1 - f) + 0.5);
        p = p + step;
    }
}

void reference_reduce_line(const uint8_t* src, int32_t length, size_t pitch, uint8_t* out, int32_t newLength,
                           size_t outPitch) {
    double d = (double)length / newLength;
    int n = (int)(d * 255 + 0.5);
    std::vector<uint8_t> table(n + 2);
    for (int i = 0; i <= n; ++i) table[i] = (uint8_t)(int)(i / d + 0.5);
    table[n + 1] = 255;
    unsigned accumulator = 0;
    double c = 0;
    for (int32_t x = 0; x + 1 < length; ++x) {
        uint8_t value = src[x * pitch];
        c = c + 1;
        accumulator += value;
        if (c >= d) {
            c = c - d;
            unsigned r = (unsigned)(value * c + 0.5);
            *out = table.at(accumulator - r);
            out += outPitch;
            accumulator = r;
        }
    }
    *out = table.at(accumulator + src[(length - 1) * pitch]);
}

std::vector<uint8_t> reference_resample(const std::vector<uint8_t>& src, int32_t w, int32_t h, int32_t nw, int32_t nh) {
    std::vector<uint8_t> mid(stride24(w) * nh + 4);
    for (int32_t x = 0; x < w; ++x)
        for (int ch = 0; ch < 3; ++ch) {
            const uint8_t* s = src.data() + 3 * x + ch;
            uint8_t* o = mid.data() + 3 * x + ch;
            if (nh < h)
                reference_reduce_line(s, h, stride24(w), o, nh, stride24(w));
            else if (nh > h)
                reference_enlarge_line(s, h, stride24(w), o, nh, stride24(w));
            else
                for (int32_t y = 0; y < h; ++y) o[y * stride24(w)] = s[y * stride24(w)];
        }
    std::vector<uint8_t> out(stride24(nw) * nh + 4);
    for (int32_t y = 0; y < nh; ++y)
        for (int ch = 0; ch < 3; ++ch) {
            const uint8_t* s = mid.data() + y * stride24(w) + ch;
            uint8_t* o = out.data() + y * stride24(nw) + ch;
            if (nw < w)
                reference_reduce_line(s, w, 3, o, nw, 3);
            else if (nw > w)
                reference_enlarge_line(s, w, 3, o, nw, 3);
            else
                for (int32_t x = 0; x < w; ++x) o[3 * x] = s[3 * x];
        }
    return out;
}

// One row of grey pixels (all three channels alike).
std::vector<uint8_t> grey_row(std::initializer_list<uint8_t> values) {
    std::vector<uint8_t> row(stride24((int32_t)values.size()) + 4);
    size_t x = 0;
    for (uint8_t v : values) row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = v, ++x;
    return row;
}

std::vector<uint8_t> channel0(const uint8_t* pixels, int32_t width) {
    std::vector<uint8_t> out;
    for (int32_t x = 0; x < width; ++x) out.push_back(pixels[3 * x]);
    return out;
}

}  // namespace

TEST(Resample, CasesFromTheRules) {
    struct Case {
        std::vector<uint8_t> source;
        int32_t newWidth;
        std::vector<uint8_t> expected;
    } cases[] = {
        {{77}, 2, {77, 77}},                              // the last pixel is its own neighbour
        {{0, 100}, 4, {0, 25, 75, 100}},                  // positions -0.25, 0.25, 0.75, 1.25
        {{10, 20, 30, 40, 50, 60}, 4, {13, 27, 43, 57}},  // d = 1.5
        {{1, 2, 3, 4, 200, 201}, 3, {2, 4, 201}},         // d = 2: pairs, half rounds up
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> row(stride24((int32_t)c.source.size()) + 4);
        for (size_t x = 0; x < c.source.size(); ++x) row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = c.source[x];
        int32_t width = (int32_t)c.source.size();
        uint8_t* out = resample_24bit(row.data(), width, 1, c.newWidth, 1);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(channel0(out, c.newWidth), c.expected);
        EXPECT_EQ(out[1], c.expected[0]);  // every channel alike
        EXPECT_EQ(out[3 * c.newWidth - 1], c.expected.back());
        pixels_free(out);

        // The same values down one column.
        std::vector<uint8_t> column(4 * c.source.size() + 4);
        for (size_t y = 0; y < c.source.size(); ++y) column[4 * y] = c.source[y];
        out = resample_24bit(column.data(), 1, width, 1, c.newWidth);
        ASSERT_NE(out, nullptr);
        for (int32_t y = 0; y < c.newWidth; ++y) EXPECT_EQ(out[4 * y], c.expected[y]) << "row " << y;
        pixels_free(out);
    }
    std::vector<uint8_t> same = grey_row({1, 2});
    EXPECT_EQ(resample_24bit(same.data(), 2, 1, 2, 1), nullptr);
}

TEST(Resample, MatchesThePlainFormOverRandomImages) {
    std::mt19937 rng(7);
    struct Size {
        int32_t w, h, nw, nh;
    } sizes[] = {
        {1, 1, 2, 2},
        {2, 3, 4, 6},
        {7, 5, 13, 9},
        {13, 9, 7, 5},
        {6, 6, 4, 4},
        {5, 8, 10, 4},
        {9, 4, 5, 8},
        {10, 10, 3, 3},
        {31, 17, 62, 34},
        {64, 48, 32, 24},
        {100, 3, 33, 3},
        {3, 100, 3, 33},
        {17, 1, 1, 1},
        {1, 17, 1, 1},
        {640, 2, 1919, 3},
        {1919, 3, 640, 2},
        // Ratios whose weights, carried shares or means have no exact
        // fixed-point form, so the double-precision steps or tables are used:
        // 20 -> 27 (weights near halves), 7 -> 6 (one carried share), 14 -> 3 (the means).
        {20, 3, 27, 4},
        {7, 7, 6, 6},
        {14, 14, 3, 3},
        // Wallpaper ratios along a short strip.
        {960, 2, 1920, 4},
        {800, 3, 1080, 2},
        {3840, 4, 1920, 2},
    };
    for (const Size& s : sizes) {
        std::vector<uint8_t> src(stride24(s.w) * s.h + 4);
        for (uint8_t& b : src) b = (uint8_t)rng();
        uint8_t* out = resample_24bit(src.data(), s.w, s.h, s.nw, s.nh);
        if (s.w == s.nw && s.h == s.nh) {
            EXPECT_EQ(out, nullptr);
            continue;
        }
        ASSERT_NE(out, nullptr);
        std::vector<uint8_t> want = reference_resample(src, s.w, s.h, s.nw, s.nh);
        for (int32_t y = 0; y < s.nh; ++y)
            for (int32_t x = 0; x < 3 * s.nw; ++x) {
                size_t at = (size_t)y * stride24(s.nw) + x;
                ASSERT_EQ(out[at], want[at])
                    << s.w << "x" << s.h << " -> " << s.nw << "x" << s.nh << " at " << x << "," << y;
            }
        pixels_free(out);
    }
    // Random sizes in both directions, each axis at most doubled or reduced.
    for (int round = 0; round < 40; ++round) {
        int32_t w = 1 + rng() % 60, h = 1 + rng() % 60;
        int32_t nw = 1 + rng() % (2 * w), nh = 1 + rng() % (2 * h);
        if (w == nw && h == nh) continue;
        std::vector<uint8_t> src(stride24(w) * h + 4);
        for (uint8_t& b : src) b = (uint8_t)rng();
        uint8_t* out = resample_24bit(src.data(), w, h, nw, nh);
        ASSERT_NE(out, nullptr);
        std::vector<uint8_t> want = reference_resample(src, w, h, nw, nh);
        for (int32_t y = 0; y < nh; ++y)
            ASSERT_EQ(memcmp(out + (size_t)y * stride24(nw), want.data() + (size_t)y * stride24(nw), 3 * nw), 0)
                << w << "x" << h << " -> " << nw << "x" << nh << " row " << y;
        pixels_free(out);
    }
}

TEST(Resample, LongReductionStaysWithinItsLine) {
    // A long line with an awkward ratio: exactly the new number of pixels, and
    // (under the sanitizers) no read or write outside the buffers.
    const int32_t width = 99991, newWidth = 7919;
    std::vector<uint8_t> src(stride24(width) + 4, 255);
    uint8_t* out = reduce_rows(src.data(), width, 1, newWidth);
    ASSERT_NE(out, nullptr);
    for (int32_t x = 0; x < newWidth; ++x) ASSERT_EQ(out[3 * x], 255) << x;
    for (uint32_t i = 3 * newWidth; i < stride24(newWidth) + 4; ++i) EXPECT_EQ(out[i], 0) << "padding " << i;
    pixels_free(out);
}

TEST(Resample, FixedPointBlendEqualsTheDoubleBlendForEveryPair) {
    // The weights of every output pixel of these enlargements (computed as the
    // plain form computes them), random weights and multiples of 1/64: where
    // the fixed-point form is accepted it must match for all 65536 byte pairs.
    // Ratios like 20/27 put exact halves within rounding error (d * f = 13.5
    // for d = 27); those weights must stay with the double blend.
    std::vector<double> weights;
    const int32_t ratios[][2] = {{800, 1080}, {1920, 3840}, {7, 13}, {1366, 1920}, {3, 1000}};
    for (const auto& r : ratios) {
        double step = (double)r[0] / r[1], p = step * 0.5 - 0.5;
        for (int32_t k = 0; k < r[1]; ++k, p = p + step) {
            double x = p > 0 ? p : 0;
            weights.push_back(x - (int32_t)x);
        }
    }
    std::mt19937_64 rng(11);
    const size_t randomFrom = weights.size();
    for (int i = 0; i < 300; ++i) weights.push_back((double)(rng() >> 11) / 9007199254740992.0);
    const size_t dyadicFrom = weights.size();
    for (int i = 0; i < 64; ++i) weights.push_back(i / 64.0);
    size_t randomAccepted = 0;
    for (size_t w = 0; w < weights.size(); ++w) {
        double f = weights[w], rest = 1 - f;
        uint32_t scale;
        bool accepted = exact_blend_scale(f, rest, &scale);
        if (w >= dyadicFrom)
            EXPECT_TRUE(accepted) << f;
        else if (w >= randomFrom)
            randomAccepted += accepted;
        if (!accepted) continue;
        for (uint32_t a = 0; a < 256; ++a)
            for (uint32_t b = 0; b < 256; ++b)
                if (fixed_blend(b, a, scale) != (uint8_t)(int)(b * f + a * rest + 0.5))
                    FAIL() << "weight " << f << " near " << a << " far " << b;
    }
    // About 1% of arbitrary weights come within 2^-16 of a half for some d.
    EXPECT_GT(randomAccepted, 280u);
}
