#include "render/resample.h"
#include <stddef.h>
#include "base/heap.h"
#include "image/image_record.h"

// Every quantity that depends only on the position along the axis (source
// indices, weights, where an output pixel is complete, the share carried over)
// is worked out once per pass and shared by all rows or columns. Per pixel the
// passes then do either the double-precision arithmetic of stepping through
// each line on its own, or an integer form that gives the same byte for every
// possible input: proven by an error bound for the blend (exact_blend_scale),
// checked over the whole input range for the reduction's carried parts and
// means when the plan is made. Where no integer form qualifies, the double
// arithmetic (or the lookup table) is used.

namespace {

uint32_t stride_of(int32_t width) { return dib_stride((uint32_t)width, 24); }

bool valid_size(int32_t width, int32_t height) {
    if (width < 1 || height < 1) return false;
    uint64_t stride = ((uint64_t)width * 3 + 3) & ~(uint64_t)3;
    return stride * (uint64_t)height + 4 <= 0xFFFFFFFFu;
}

uint8_t* new_pixels(int32_t width, int32_t height) {
    if (!valid_size(width, height)) return nullptr;
    return (uint8_t*)pixels_alloc((size_t)stride_of(width) * (uint32_t)height + 4);
}

// Where output pixel k of an enlarged line takes its two source pixels from.
struct EnlargeTap {
    uint32_t first;   // source index i
    uint32_t second;  // i + 1, or i for the last source pixel
    double weight;    // f, the share of the second pixel
    double rest;      // 1 - f
    uint32_t scale;   // f in fixed point, when exact
    bool exact;       // fixed_blend gives the same bytes as the double-precision blend
};

EnlargeTap* enlarge_taps(int32_t length, int32_t newLength) {
    EnlargeTap* taps = (EnlargeTap*)heap_alloc(sizeof(EnlargeTap) * (size_t)newLength);
    if (!taps) return nullptr;
    double step = (double)length / newLength;
    double p = step * 0.5 - 0.5;
    for (int32_t k = 0; k < newLength; ++k) {
        double x = p > 0 ? p : 0;
        uint32_t i = (uint32_t)x;
        double f = x - i;
        if (i > (uint32_t)length - 1) i = (uint32_t)length - 1;  // never past the line
        EnlargeTap& t = taps[k];
        t.first = i;
        t.second = i + 1 < (uint32_t)length ? i + 1 : i;
        t.weight = f;
        t.rest = 1 - f;
        // A pixel blended with itself stays as it is in both forms.
        t.exact = t.second == t.first || exact_blend_scale(t.weight, t.rest, &t.scale);
        if (t.second == t.first) t.scale = 0;
        p = p + step;
    }
    return taps;
}

// The value lies in [0, 256), so the signed conversion (which vectorises)
// truncates exactly as an unsigned one would.
inline uint8_t blend(uint8_t second, uint8_t first, double f, double rest) {
    return (uint8_t)(int32_t)(second * f + first * rest + 0.5);
}

// The reduction: how one line of `length` source pixels maps to `newLength`
// output pixels. Output pixel m (all but the last) takes steps[m].whole source
// pixels wholly, then the pixel that completes it, whose share carry[m]
// carries over to the next output pixel.
//
// Two integer forms stand in for the double-precision steps where they give
// the same result for every possible input, checked when the plan is made:
// the carried part trunc(value * share + 0.5) as (value * scale + 2^23) >> 24
// over all 256 values, per completion; the table lookup as
// min((sum * scale + half) >> 23, 255) over every index of the table.
struct ReduceStep {
    uint32_t whole;  // source pixels added wholly before the completing one
    uint32_t scale;  // the carried share in fixed point; NO_SCALE: none is exact, use carry[m]
};

const uint32_t NO_SCALE = 0xFFFFFFFFu;

struct ReducePlan {
    uint8_t* table;        // weighted sum -> mean, tableLast + 1 entries
    uint32_t tableLast;    // n + 1
    uint32_t completions;  // output pixels completed before the last source pixel
    ReduceStep* steps;
    double* carry;  // the share carried over from the completing pixel
    uint32_t meanScale, meanHalf;
    bool meanExact;  // the fixed-point mean equals the table everywhere (see find_mean_scale)
};

enum { CARRY_BITS = 24, MEAN_BITS = 23 };

void free_plan(ReducePlan* plan) {
    heap_free(plan->table);
    heap_free(plan->steps);
    heap_free(plan->carry);
}

inline uint32_t carried_part(uint8_t value, double share) { return (uint32_t)(value * share + 0.5); }

inline uint32_t fixed_carried_part(uint32_t value, uint32_t scale) {
    return (value * scale + (1u << (CARRY_BITS - 1))) >> CARRY_BITS;
}

inline uint32_t fixed_mean(uint32_t sum, uint32_t last, uint32_t scale, uint32_t half) {
    uint32_t v = ((sum < last ? sum : last) * scale + half) >> MEAN_BITS;
    return v < 255 ? v : 255;
}

// A scale for which the fixed-point carried part equals the double one for
// every byte value; false when none of the nearest scales does.
bool find_carry_scale(double share, uint32_t* scale) {
    uint32_t nearest = (uint32_t)(share * (1u << CARRY_BITS) + 0.5);
    const uint32_t candidates[] = {nearest, nearest - 1, nearest + 1};
    for (uint32_t candidate : candidates) {
        if (candidate > (1u << CARRY_BITS)) continue;
        uint32_t v = 0;
        while (v < 256 && fixed_carried_part(v, candidate) == carried_part((uint8_t)v, share)) ++v;
        if (v == 256) {
            *scale = candidate;
            return true;
        }
    }
    return false;
}

// Looks for a fixed-point mean that equals the table at every index; sets
// meanExact when one is found.
void find_mean_scale(ReducePlan* plan, double d) {
    uint32_t nearest = (uint32_t)((1u << MEAN_BITS) / d + 0.5);
    const uint32_t halves[] = {1u << (MEAN_BITS - 1), (1u << (MEAN_BITS - 1)) - 1};
    const uint32_t scales[] = {nearest, nearest - 1, nearest + 1};
    for (uint32_t half : halves)
        for (uint32_t scale : scales) {
            uint32_t i = 0;
            // The product must not wrap for the largest sum that reaches the formula.
            if ((uint64_t)plan->tableLast * scale + half > 0xFFFFFFFFu) continue;
            while (i <= plan->tableLast && fixed_mean(i, plan->tableLast, scale, half) == plan->table[i]) ++i;
            if (i > plan->tableLast) {
                plan->meanScale = scale;
                plan->meanHalf = half;
                plan->meanExact = true;
                return;
            }
        }
}

bool make_plan(ReducePlan* plan, int32_t length, int32_t newLength) {
    *plan = {};
    double d = (double)length / newLength;
    double n = (double)(uint64_t)(d * 255 + 0.5);
    // Weighted sums are kept in 32 bits; a ratio this large has no use.
    if (n >= 0x7FFFFFFF) return false;
    plan->tableLast = (uint32_t)n + 1;
    size_t slots = (size_t)newLength;
    plan->table = (uint8_t*)heap_alloc((size_t)plan->tableLast + 1);
    plan->steps = (ReduceStep*)heap_alloc(sizeof(ReduceStep) * slots);
    plan->carry = (double*)heap_alloc(sizeof(double) * slots);
    if (!plan->table || !plan->steps || !plan->carry) {
        free_plan(plan);
        return false;
    }
    for (uint32_t i = 0; i < plan->tableLast; ++i) plan->table[i] = (uint8_t)(uint32_t)(i / d + 0.5);
    plan->table[plan->tableLast] = 255;
    // With exact arithmetic this completes newLength - 1 pixels before the last
    // source pixel; rounding drift over a very long line must not add one more.
    double c = 0;
    uint32_t m = 0, whole = 0;
    for (int32_t x = 0; x + 1 < length; ++x) {
        c = c + 1;
        if (c >= d && m + 1 < (uint32_t)newLength) {
            c = c - d;
            ReduceStep& step = plan->steps[m];
            step.whole = whole;
            plan->carry[m] = c;
            if (!find_carry_scale(c, &step.scale)) step.scale = NO_SCALE;
            ++m;
            whole = 0;
        } else {
            ++whole;
        }
    }
    plan->completions = m;
    return true;
}

inline uint8_t mean_of(const ReducePlan& plan, uint32_t sum) {
    return plan.table[sum < plan.tableLast ? sum : plan.tableLast];
}

// The ways a completed row of reduce_columns takes its carried parts and means.
struct FixedPart {
    uint32_t scale;
    uint32_t operator()(uint8_t v) const { return fixed_carried_part(v, scale); }
};
struct TablePart {
    const uint8_t* table;
    uint32_t operator()(uint8_t v) const { return table[v]; }
};
struct FixedMean {
    uint32_t last, scale, half;
    uint8_t operator()(uint32_t sum) const { return (uint8_t)fixed_mean(sum, last, scale, half); }
};
struct TableMean {
    const ReducePlan* plan;
    uint8_t operator()(uint32_t sum) const { return mean_of(*plan, sum); }
};

// Completes one output row from the sums so far and the completing source row;
// the sums keep the carried parts.
template <typename Part, typename Mean>
void complete_row(const uint8_t* s, uint32_t* sums, uint8_t* o, uint32_t n, Part part, Mean mean) {
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t p = part(s[i]);
        o[i] = mean(sums[i] + s[i] - p);
        sums[i] = p;
    }
}

template <typename Part>
void complete_row(const uint8_t* s, uint32_t* sums, uint8_t* o, uint32_t n, Part part, const ReducePlan& plan) {
    if (plan.meanExact)
        complete_row(s, sums, o, n, part, FixedMean{plan.tableLast, plan.meanScale, plan.meanHalf});
    else
        complete_row(s, sums, o, n, part, TableMean{&plan});
}

}  // namespace

// For bytes a (first) and b (second) and d = b - a, exact arithmetic gives
// b * f + a * (1 - f) + 0.5 = a + d * f + 0.5, so the blend is a + floor(d * f + 0.5).
// The double-precision evaluation (rest = 1 - f rounded, two products, two
// sums) is off that value by less than 2e-13; the fixed-point form
// a + floor((d * scale + 2^23) / 2^24), with scale = f * 2^24 rounded, by at
// most 255 * 2^-25 < 2^-16. So both give a + floor(d * f + 0.5) whenever
// d * f + 0.5 is at least 2^-16 away from every integer for every d in
// 1..255 (-d gives the same distance). And when f is a multiple of 2^-24
// every double step is exact, so both forms compute the same exact value.
bool exact_blend_scale(double f, double rest, uint32_t* scale) {
    if (!(f >= 0 && f < 1) || rest != 1 - f) return false;
    double scaled = f * (1u << FIXED_BLEND_BITS);
    *scale = (uint32_t)(scaled + 0.5);
    if ((double)*scale == scaled) return true;
    const double margin = 1.0 / 65536;
    for (int d = 1; d <= 255; ++d) {
        double y = d * f + 0.5;
        double distance = y - (double)(int64_t)y;  // y >= 0.5: truncation is floor
        if (distance < margin || distance > 1 - margin) return false;
    }
    return true;
}

uint8_t* enlarge_rows(const uint8_t* src, int32_t width, int32_t height, int32_t newWidth) {
    if (!valid_size(width, height)) return nullptr;
    uint8_t* out = new_pixels(newWidth, height);
    if (!out) return nullptr;
    EnlargeTap* taps = enlarge_taps(width, newWidth);
    // Byte offsets and scales for the fixed-point blend of every output pixel,
    // the scale NO_SCALE where the double-precision blend is needed.
    struct FixedTap {
        uint32_t first, second, scale;
    };
    const uint32_t NO_SCALE = 0xFFFFFFFFu;
    FixedTap* fixed = (FixedTap*)heap_alloc(sizeof(FixedTap) * (size_t)newWidth);
    if (!taps || !fixed) {
        heap_free(taps);
        heap_free(fixed);
        pixels_free(out);
        return nullptr;
    }
    for (int32_t k = 0; k < newWidth; ++k)
        fixed[k] = {3 * taps[k].first, 3 * taps[k].second, taps[k].exact ? taps[k].scale : NO_SCALE};
    uint32_t srcStride = stride_of(width), dstStride = stride_of(newWidth);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* s = src + (size_t)y * srcStride;
        uint8_t* o = out + (size_t)y * dstStride;
        for (int32_t k = 0; k < newWidth; ++k, o += 3) {
            const FixedTap& t = fixed[k];
            const uint8_t* a = s + t.first;
            const uint8_t* b = s + t.second;
            if (t.scale != NO_SCALE) {
                o[0] = fixed_blend(b[0], a[0], t.scale);
                o[1] = fixed_blend(b[1], a[1], t.scale);
                o[2] = fixed_blend(b[2], a[2], t.scale);
            } else {
                double f = taps[k].weight, rest = taps[k].rest;
                o[0] = blend(b[0], a[0], f, rest);
                o[1] = blend(b[1], a[1], f, rest);
                o[2] = blend(b[2], a[2], f, rest);
            }
        }
    }
    heap_free(taps);
    heap_free(fixed);
    return out;
}

uint8_t* enlarge_columns(const uint8_t* src, int32_t width, int32_t height, int32_t newHeight) {
    if (!valid_size(width, height)) return nullptr;
    uint8_t* out = new_pixels(width, newHeight);
    if (!out) return nullptr;
    EnlargeTap* taps = enlarge_taps(height, newHeight);
    if (!taps) {
        pixels_free(out);
        return nullptr;
    }
    // All pixels of an output row share the same two source rows and weights.
    uint32_t stride = stride_of(width), rowBytes = 3 * (uint32_t)width;
    for (int32_t k = 0; k < newHeight; ++k) {
        const EnlargeTap& t = taps[k];
        const uint8_t* a = src + (size_t)t.first * stride;
        const uint8_t* b = src + (size_t)t.second * stride;
        uint8_t* o = out + (size_t)k * stride;
        double f = t.weight, rest = t.rest;
        for (uint32_t i = 0; i < rowBytes; ++i) o[i] = blend(b[i], a[i], f, rest);
    }
    heap_free(taps);
    return out;
}

uint8_t* reduce_rows(const uint8_t* src, int32_t width, int32_t height, int32_t newWidth) {
    if (!valid_size(width, height)) return nullptr;
    uint8_t* out = new_pixels(newWidth, height);
    if (!out) return nullptr;
    ReducePlan plan;
    if (!make_plan(&plan, width, newWidth)) {
        pixels_free(out);
        return nullptr;
    }
    // The plan's fields as locals: the byte stores below could otherwise alias them.
    const uint8_t* table = plan.table;
    const uint32_t tableLast = plan.tableLast, completions = plan.completions;
    const ReduceStep* steps = plan.steps;
    const double* carry = plan.carry;
    auto mean = [=](uint32_t sum) { return table[sum < tableLast ? sum : tableLast]; };
    uint32_t srcStride = stride_of(width), dstStride = stride_of(newWidth);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* s = src + (size_t)y * srcStride;
        const uint8_t* end = s + 3 * (size_t)width;
        uint8_t* o = out + (size_t)y * dstStride;
        uint32_t b = 0, g = 0, r = 0;
        for (uint32_t m = 0; m < completions; ++m, o += 3, s += 3) {
            ReduceStep step = steps[m];
            for (uint32_t n = step.whole; n > 0; --n, s += 3) {
                b += s[0];
                g += s[1];
                r += s[2];
            }
            uint32_t cb, cg, cr;
            if (step.scale != NO_SCALE) {
                cb = fixed_carried_part(s[0], step.scale), cg = fixed_carried_part(s[1], step.scale);
                cr = fixed_carried_part(s[2], step.scale);
            } else {
                double share = carry[m];
                cb = carried_part(s[0], share), cg = carried_part(s[1], share), cr = carried_part(s[2], share);
            }
            o[0] = mean(b + s[0] - cb);
            o[1] = mean(g + s[1] - cg);
            o[2] = mean(r + s[2] - cr);
            b = cb;
            g = cg;
            r = cr;
        }
        // The rest of the line, the last source pixel included, makes the last output pixel.
        for (; s < end; s += 3) {
            b += s[0];
            g += s[1];
            r += s[2];
        }
        o[0] = mean(b);
        o[1] = mean(g);
        o[2] = mean(r);
    }
    free_plan(&plan);
    return out;
}

uint8_t* reduce_columns(const uint8_t* src, int32_t width, int32_t height, int32_t newHeight) {
    if (!valid_size(width, height)) return nullptr;
    uint8_t* out = new_pixels(width, newHeight);
    if (!out) return nullptr;
    ReducePlan plan;
    uint32_t stride = stride_of(width), rowBytes = 3 * (uint32_t)width;
    uint32_t* sums = (uint32_t*)heap_alloc(sizeof(uint32_t) * rowBytes);
    if (!sums || !make_plan(&plan, height, newHeight)) {
        heap_free(sums);
        pixels_free(out);
        return nullptr;
    }
    find_mean_scale(&plan, (double)height / newHeight);
    // Every column of every channel runs through the same steps, so whole rows
    // are added and completed at once. Where no fixed-point scale is exact the
    // carried part comes from a 256-entry table for the row.
    uint8_t carried[256];
    uint8_t* o = out;
    const uint8_t* s = src;
    for (uint32_t m = 0; m < plan.completions; ++m, o += stride, s += stride) {
        const ReduceStep& step = plan.steps[m];
        for (uint32_t n = step.whole; n > 0; --n, s += stride)
            for (uint32_t i = 0; i < rowBytes; ++i) sums[i] += s[i];
        if (step.scale != NO_SCALE) {
            complete_row(s, sums, o, rowBytes, FixedPart{step.scale}, plan);
        } else {
            for (uint32_t v = 0; v < 256; ++v) carried[v] = (uint8_t)carried_part((uint8_t)v, plan.carry[m]);
            complete_row(s, sums, o, rowBytes, TablePart{carried}, plan);
        }
    }
    // The remaining rows, the last one included, make the last output row.
    const uint8_t* lastRow = src + (size_t)(height - 1) * stride;
    for (; s < lastRow; s += stride)
        for (uint32_t i = 0; i < rowBytes; ++i) sums[i] += s[i];
    complete_row(lastRow, sums, o, rowBytes, FixedPart{0}, plan);
    heap_free(sums);
    free_plan(&plan);
    return out;
}

uint8_t* resample_24bit(const uint8_t* src, int32_t width, int32_t height, int32_t newWidth, int32_t newHeight) {
    if (newHeight == height) {
        if (newWidth == width) return nullptr;
        return newWidth < width ? reduce_rows(src, width, height, newWidth)
                                : enlarge_rows(src, width, height, newWidth);
    }
    if (newWidth == width)
        return newHeight < height ? reduce_columns(src, width, height, newHeight)
                                  : enlarge_columns(src, width, height, newHeight);
    uint8_t* temp = newHeight < height ? reduce_columns(src, width, height, newHeight)
                                       : enlarge_columns(src, width, height, newHeight);
    if (!temp) return nullptr;
    uint8_t* result = newWidth < width ? reduce_rows(temp, width, newHeight, newWidth)
                                       : enlarge_rows(temp, width, newHeight, newWidth);
    pixels_free(temp);
    return result;
}
