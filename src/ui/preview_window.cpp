#include "ui/preview_window.h"
#include "image/image_loader.h"
#include "ui/controls.h"
#include "ui/shell_open.h"

// A click opens the previewed image in the program its type is associated with.
static void on_left_button_down() {
    if (previewImagePath.length == 0) return;
    open_with_associated_program(&previewImagePath);
}

LRESULT CALLBACK preview_window_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: paint_button_face(window); return 0;
        case WM_LBUTTONDOWN: on_left_button_down(); return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
