/*
 * Follows the caret of the shown list box and holds either one decoded picture with its path, or
 * one failed entry with its reason. Each new load first goes through release_preview_image, which
 * clears both, so a success and a failure are not remembered side by side. report_unreadable_entry
 * later turns the remembered failure into an error box.
 */
#include "ui/lists/preview.h"
#include <windows.h>
#include "base/app_state.h"
#include "base/error_box.h"
#include "base/language.h"
#include "base/heap.h"
#include "base/settings.h"
#include "image/image_loader.h"
#include "ui/common/control_ids.h"
#include "ui/lists/list_boxes.h"

BitmapInfo256 previewImageInfo;
uint8_t* previewImagePixels;
WideString previewImagePath;
int32_t previewImageWidth, previewImageHeight;

// The caret entry that could not be read, and why (READ_OK: none).
static WideString unreadablePath;
static ImageReadFailure unreadableReason;

// The size line's short reason and the box's sentence, in the order of ImageReadFailure.
enum : UINT { TEXT_UNREADABLE_SHORT = 30210, TEXT_UNREADABLE_SENTENCE = 30220 };

// GetDlgItem finds direct children only, so the panel has to be looked up before its control.
static HWND options_item(int id) { return GetDlgItem(GetDlgItem(mainWindow, ID_OPTIONS_PANEL), id); }

static void repaint_preview() {
    HWND preview = options_item(ID_PREVIEW);
    if (!preview) return;
    InvalidateRect(preview, nullptr, TRUE);
    UpdateWindow(preview);
}

void release_preview_image() {
    // Noted before the reset: after a failure no pixels are held, yet the size line still shows
    // the reason and must be emptied.
    bool unreadable = unreadableReason != READ_OK;
    unreadableReason = READ_OK;
    free_wide_string(&unreadablePath);
    if (!previewImagePixels) {
        if (unreadable) SetWindowTextW(options_item(ID_PREVIEW_SIZE), L"");
        return;
    }
    pixels_free(previewImagePixels);
    previewImagePixels = nullptr;
    free_wide_string(&previewImagePath);
    // UpdateWindow paints before it returns, so the freed pointer must already be null here.
    repaint_preview();
    SetWindowTextW(options_item(ID_PREVIEW_SIZE), L"");
}

void show_preview_of_selected_item() {
    ImageList* list = &imageLists[shownList];
    HWND box = listBoxes[shownList];
    if (!box) return;
    int32_t& caret = listStates[shownList].caretIndex;
    caret = (int32_t)SendMessageW(box, LB_GETCARETINDEX, 0, 0);
    // LB_GETSEL gives 0 for an unselected entry and -1 for an invalid index; both count as not
    // selected.
    if (SendMessageW(box, LB_GETSEL, (WPARAM)caret, 0) < 1) {
        SendMessageW(box, LB_SETSEL, FALSE, -1);
        SendMessageW(box, LB_SETSEL, TRUE, (LPARAM)caret);
    }
    const WideString* entry = caret >= 0 && caret < list->count ? list->items[caret] : &list->emptyText;
    if (previewImagePath.length != 0 && same_text_nocase(&previewImagePath, entry)) return;
    // A failed entry is not read again while it is remembered; releasing the preview allows
    // another try.
    if (unreadableReason != READ_OK && same_text_nocase(&unreadablePath, entry)) return;

    release_preview_image();
    // Only as many pixels as the preview can show are decoded where the format allows.
    RECT panel = {};
    GetClientRect(options_item(ID_PREVIEW), &panel);
    if (!load_preview_image(entry, (uint32_t)panel.right, (uint32_t)panel.bottom, &previewImageInfo,
                            &previewImagePixels, &previewImageWidth, &previewImageHeight)) {
        if (entry->length == 0) return;
        unreadableReason = last_read_failure();
        assign_copy(&unreadablePath, entry);
        wchar_t reason[TEXT_BUFFER];
        // READ_OK has no text, hence the minus one: reason 1 loads 30210, reason 2 loads 30211.
        load_text_buffer(TEXT_UNREADABLE_SHORT + unreadableReason - 1, reason);
        SetWindowTextW(options_item(ID_PREVIEW_SIZE), reason);
        return;
    }
    assign_copy(&previewImagePath, entry);
    // The picture's own size, even after a reduced decode: 1920 and 1080 give "1920 x 1080".
    WideString size = {};
    append_int(&size, previewImageWidth);
    append_text(&size, L" x ");
    append_int(&size, previewImageHeight);
    SetWindowTextW(options_item(ID_PREVIEW_SIZE), text_of(&size));
    free_wide_string(&size);
    repaint_preview();
}

bool report_unreadable_entry() {
    if (unreadableReason == READ_OK) return false;
    wchar_t sentence[TEXT_BUFFER];
    load_text_buffer(TEXT_UNREADABLE_SENTENCE + unreadableReason - 1, sentence);
    WideString text = {};
    append_text(&text, sentence);
    append_text(&text, L"\n\n");
    append_copy(&text, &unreadablePath);
    show_error_text(text_of(&text));
    free_wide_string(&text);
    return true;
}
