/*
 * Copies what a device context shows into a plain array of colours. Both readers prepare a source
 * context, one from a repainted window and one from a bitmap selected into a memory context, and
 * pass it to copy_from. On failure the result is empty, with width and height 0.
 */
#include "ui/window_pixels.h"
#include <stdint.h>

static WindowPixels copy_from(HDC source, int width, int height) {
    WindowPixels result;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP copy = CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!copy) return result;
    HDC memory = CreateCompatibleDC(source);
    HGDIOBJ old = SelectObject(memory, copy);
    BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
    // GDI may batch its drawing, so the copy has to be finished before the bits are read directly.
    GdiFlush();
    result.width = width;
    result.height = height;
    result.pixels.resize((size_t)width * height);
    const uint8_t* p = (const uint8_t*)bits;
    // Each pixel is stored as blue, green, red and a spare byte. At 32 bits the rows have no
    // padding, so one pointer runs through them all.
    for (size_t i = 0; i < result.pixels.size(); ++i, p += 4) result.pixels[i] = RGB(p[2], p[1], p[0]);
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(copy);
    return result;
}

WindowPixels read_window_pixels(HWND window) {
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    RECT client = {};
    GetClientRect(window, &client);
    HDC dc = GetDC(window);
    WindowPixels result = copy_from(dc, client.right, client.bottom);
    ReleaseDC(window, dc);
    return result;
}

WindowPixels read_bitmap_pixels(HBITMAP bitmap) {
    BITMAP b = {};
    if (!GetObjectW(bitmap, sizeof b, &b)) return WindowPixels();
    HDC screen = GetDC(nullptr);
    HDC source = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(source, bitmap);
    WindowPixels result = copy_from(source, b.bmWidth, b.bmHeight);
    SelectObject(source, old);
    DeleteDC(source);
    ReleaseDC(nullptr, screen);
    return result;
}
