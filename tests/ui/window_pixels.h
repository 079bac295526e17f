// What a window shows: its client area read back through its device
// context, top row first, as 0x00BBGGRR values.
#pragma once
#include <windows.h>
#include <vector>

struct WindowPixels {
    int width = 0, height = 0;
    std::vector<COLORREF> pixels;
    COLORREF at(int x, int y) const { return pixels[(size_t)y * width + x]; }
};

// Repaints the window first (invalidate, update).
WindowPixels read_window_pixels(HWND window);
// A DIB section's pixels (the composed bitmap), top row first.
WindowPixels read_bitmap_pixels(HBITMAP bitmap);
