#include "ui/lists/preview.h"
#include <windows.h>
#include "base/app_state.h"
#include "base/heap.h"
#include "base/settings.h"
#include "image/image_loader.h"
#include "ui/common/control_ids.h"
#include "ui/lists/list_boxes.h"

BitmapInfo256 previewImageInfo;
uint8_t* previewImagePixels;
WideString previewImagePath;
int32_t previewImageWidth, previewImageHeight;

static HWND options_item(int id) { return GetDlgItem(GetDlgItem(mainWindow, ID_OPTIONS_PANEL), id); }

static void repaint_preview() {
    HWND preview = options_item(ID_PREVIEW);
    if (!preview) return;
    InvalidateRect(preview, nullptr, TRUE);
    UpdateWindow(preview);
}

void release_preview_image() {
    if (!previewImagePixels) return;
    pixels_free(previewImagePixels);
    previewImagePixels = nullptr;
    free_wide_string(&previewImagePath);
    repaint_preview();
    SetWindowTextW(options_item(ID_PREVIEW_SIZE), L"");
}

void show_preview_of_selected_item() {
    ImageList* list = &imageLists[shownList];
    HWND box = listBoxes[shownList];
    if (!box) return;
    int32_t& caret = listStates[shownList].caretIndex;
    caret = (int32_t)SendMessageW(box, LB_GETCARETINDEX, 0, 0);
    if (SendMessageW(box, LB_GETSEL, (WPARAM)caret, 0) < 1) {
        SendMessageW(box, LB_SETSEL, FALSE, -1);
        SendMessageW(box, LB_SETSEL, TRUE, (LPARAM)caret);
    }
    const WideString* entry = caret >= 0 && caret < list->count ? list->items[caret] : &list->emptyText;
    if (previewImagePath.length != 0 && same_text_nocase(&previewImagePath, entry)) return;

    release_preview_image();
    // Only as many pixels as the preview can show are decoded where the format allows.
    RECT panel = {};
    GetClientRect(options_item(ID_PREVIEW), &panel);
    if (!load_preview_image(entry, (uint32_t)panel.right, (uint32_t)panel.bottom, &previewImageInfo,
                            &previewImagePixels, &previewImageWidth, &previewImageHeight))
        return;
    assign_copy(&previewImagePath, entry);
    WideString size = {};
    append_int(&size, previewImageWidth);
    append_text(&size, L" x ");
    append_int(&size, previewImageHeight);
    SetWindowTextW(options_item(ID_PREVIEW_SIZE), text_of(&size));
    free_wide_string(&size);
    repaint_preview();
}
