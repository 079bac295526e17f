#include "ui/common/preview_rules.h"

static int32_t at_least_one(int64_t n) { return n < 1 ? 1 : (int32_t)n; }

PreviewPlace fit_preview(int32_t width, int32_t height, int32_t panelWidth, int32_t panelHeight) {
    if (width <= 0 || height <= 0 || panelWidth <= 0 || panelHeight <= 0) return PreviewPlace{0, 0, 0, 0};
    int32_t w = width, h = height;
    if (width > panelWidth || height > panelHeight) {
        int64_t sx = ((int64_t)panelWidth << 14) / width, sy = ((int64_t)panelHeight << 14) / height;
        if (sx < sy) {
            w = panelWidth;
            h = at_least_one((sx * height) >> 14);
        } else {
            h = panelHeight;
            w = at_least_one((sy * width) >> 14);
        }
    }
    int32_t x = w < panelWidth ? (panelWidth - w) / 2 : 0;
    int32_t y = h < panelHeight ? (panelHeight - h) / 2 : 0;
    return PreviewPlace{x, y, w, h};
}

bool moved_out_of_preview(int32_t startX, int32_t startY, int32_t x, int32_t y) {
    int64_t dx = (int64_t)x - startX, dy = (int64_t)y - startY;
    return (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy) > 100;
}
