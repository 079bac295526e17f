#include "render/resample.h"
#include <stddef.h>
#include "app/heap.h"

// Every quantity that depends only on the position along the axis (source
// indices, weights, where an output pixel is complete) is worked out once per
// pass and shared by all rows or columns: the arithmetic per pixel is then the
// same double-precision arithmetic, in the same order, as stepping through
// each line on its own.

namespace {

uint32_t stride_of(int32_t width) { return ((uint32_t)width * 3 + 3) & ~3u; }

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
    uint32_t near;   // source index i
    uint32_t far;    // i + 1, or i for the last source pixel
    double weight;   // f, the share of the far pixel
    double rest;     // 1 - f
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
        taps[k].near = i;
        taps[k].far = i + 1 < (uint32_t)length ? i + 1 : i;
        taps[k].weight = f;
        taps[k].rest = 1 - f;
        p = p + step;
    }
    return taps;
}

// The value lies in [0, 256), so the signed conversion (which vectorises)
// truncates exactly as an unsigned one would.
inline uint8_t blend(uint8_t far, uint8_t near, double f, double rest) {
    return (uint8_t)(int32_t)(far * f + near * rest + 0.5);
}

// The reduction: how one line of `length` source pixels maps to `newLength`
// output pixels. For each source pixel but the last: whether an output pixel is
// complete after it and, if so, the share of it that carries over to the next.
struct ReducePlan {
    uint8_t* table;      // weighted sum -> mean, tableLast + 1 entries
    uint32_t tableLast;  // n + 1
    uint8_t* completes;  // length - 1 flags
    double* carry;       // length - 1 shares (used where completes is set)
};

void free_plan(ReducePlan* plan) {
    heap_free(plan->table);
    heap_free(plan->completes);
    heap_free(plan->carry);
}

bool make_plan(ReducePlan* plan, int32_t length, int32_t newLength) {
    *plan = {};
    double d = (double)length / newLength;
    double n = (double)(uint64_t)(d * 255 + 0.5);
    // Weighted sums are kept in 32 bits; a ratio this large has no use.
    if (n >= 0x7FFFFFFF) return false;
    plan->tableLast = (uint32_t)n + 1;
    plan->table = (uint8_t*)heap_alloc((size_t)plan->tableLast + 1);
    plan->completes = (uint8_t*)heap_alloc((size_t)length);
    plan->carry = (double*)heap_alloc(sizeof(double) * (size_t)length);
    if (!plan->table || !plan->completes || !plan->carry) {
        free_plan(plan);
        return false;
    }
    for (uint32_t i = 0; i < plan->tableLast; ++i) plan->table[i] = (uint8_t)(uint32_t)(i / d + 0.5);
    plan->table[plan->tableLast] = 255;
    // With exact arithmetic this completes newLength - 1 pixels before the last
    // source pixel; rounding drift over a very long line must not add one more.
    double c = 0;
    int32_t completed = 0;
    for (int32_t x = 0; x + 1 < length; ++x) {
        c = c + 1;
        if (c >= d && completed < newLength - 1) {
            c = c - d;
            plan->completes[x] = 1;
            plan->carry[x] = c;
            ++completed;
        }
    }
    return true;
}

inline uint8_t mean_of(const ReducePlan& plan, uint32_t sum) {
    return plan.table[sum < plan.tableLast ? sum : plan.tableLast];
}

inline uint32_t carried_part(uint8_t value, double share) { return (uint32_t)(value * share + 0.5); }

}  // namespace

uint8_t* enlarge_rows(const uint8_t* src, int32_t width, int32_t height, int32_t newWidth) {
    if (!valid_size(width, height)) return nullptr;
    uint8_t* out = new_pixels(newWidth, height);
    if (!out) return nullptr;
    EnlargeTap* taps = enlarge_taps(width, newWidth);
    if (!taps) {
        pixels_free(out);
        return nullptr;
    }
    uint32_t srcStride = stride_of(width), dstStride = stride_of(newWidth);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* s = src + (size_t)y * srcStride;
        uint8_t* o = out + (size_t)y * dstStride;
        for (int32_t k = 0; k < newWidth; ++k) {
            const EnlargeTap& t = taps[k];
            const uint8_t* a = s + 3 * (size_t)t.near;
            const uint8_t* b = s + 3 * (size_t)t.far;
            o[3 * k] = blend(b[0], a[0], t.weight, t.rest);
            o[3 * k + 1] = blend(b[1], a[1], t.weight, t.rest);
            o[3 * k + 2] = blend(b[2], a[2], t.weight, t.rest);
        }
    }
    heap_free(taps);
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
        const uint8_t* a = src + (size_t)t.near * stride;
        const uint8_t* b = src + (size_t)t.far * stride;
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
    uint32_t srcStride = stride_of(width), dstStride = stride_of(newWidth);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* s = src + (size_t)y * srcStride;
        uint8_t* o = out + (size_t)y * dstStride;
        uint32_t b = 0, g = 0, r = 0;
        for (int32_t x = 0; x + 1 < width; ++x, s += 3) {
            b += s[0];
            g += s[1];
            r += s[2];
            if (!plan.completes[x]) continue;
            double share = plan.carry[x];
            uint32_t cb = carried_part(s[0], share), cg = carried_part(s[1], share), cr = carried_part(s[2], share);
            o[0] = mean_of(plan, b - cb);
            o[1] = mean_of(plan, g - cg);
            o[2] = mean_of(plan, r - cr);
            o += 3;
            b = cb;
            g = cg;
            r = cr;
        }
        o[0] = mean_of(plan, b + s[0]);
        o[1] = mean_of(plan, g + s[1]);
        o[2] = mean_of(plan, r + s[2]);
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
    // Every column of every channel runs through the same steps, so whole rows
    // are added at once; the carried part depends only on the value and the
    // row's share, so it comes from a 256-entry table per completed row.
    uint8_t carried[256];
    uint8_t* o = out;
    const uint8_t* s = src;
    for (int32_t y = 0; y + 1 < height; ++y, s += stride) {
        for (uint32_t i = 0; i < rowBytes; ++i) sums[i] += s[i];
        if (!plan.completes[y]) continue;
        for (uint32_t v = 0; v < 256; ++v) carried[v] = (uint8_t)carried_part((uint8_t)v, plan.carry[y]);
        for (uint32_t i = 0; i < rowBytes; ++i) {
            uint32_t part = carried[s[i]];
            o[i] = mean_of(plan, sums[i] - part);
            sums[i] = part;
        }
        o += stride;
    }
    for (uint32_t i = 0; i < rowBytes; ++i) o[i] = mean_of(plan, sums[i] + s[i]);
    heap_free(sums);
    free_plan(&plan);
    return out;
}

uint8_t* resample_24bit(const uint8_t* src, int32_t width, int32_t height, int32_t newWidth, int32_t newHeight) {
    if (newHeight == height) {
        if (newWidth == width) return nullptr;
        return newWidth < width ? reduce_rows(src, width, height, newWidth) : enlarge_rows(src, width, height, newWidth);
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
