// The options panel's preview of a 6000 x 4000 JPEG photo, as stepping
// through a list with the arrow keys makes it (show_preview_of_selected_item
// in the running main window: the reduced decode, the size text, the paint),
// beside the full decode of the same file (load_image, which every wallpaper
// change and the full-screen preview use). Run under Wine:
//   wine-run bin/preview_win.exe [rounds]
#include <windows.h>
#include <objbase.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <vector>

#include "app/interactive.h"
#include "base/app_state.h"
#include "base/heap.h"
#include "base/image_lists.h"
#include "base/language.h"
#include "base/monitors.h"
#include "base/settings.h"
#include "base/settings_store.h"
#include "image/image_loader.h"
#include "support/files.h"
#include "support/temp_folder.h"
#include "ui/common/control_ids.h"
#include "ui/lists/list_boxes.h"
#include "ui/lists/preview.h"
#include "support/jpeg_test_support.h"
#include "timing_win.h"

int main(int argc, char** argv) {
    const int width = 6000, height = 4000, rounds = argc > 1 ? atoi(argv[1]) : 15;
    if (!create_private_heap()) return 1;
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    TempFolder folder;
    std::vector<uint8_t> bytes =
        write_jpeg(photo_like_samples(width, height, 3, 777), width, height, JCS_RGB, 3, JpegWriteOptions());
    std::wstring photo = folder.write(L"photo.jpg", bytes);
    assign(&settingsPath, folder.file(L"Dorvex.ini").c_str());
    WideString language = {}, path = {};
    assign(&language, L"English");
    assign(&path, photo.c_str());
    if (photo.empty() || !load_language_module(&language)) {
        fprintf(stderr, "no photo or no English.dll beside the benchmark\n");
        return 1;
    }
    moduleInstance = GetModuleHandleW(nullptr);
    enumerate_monitors();
    SettingsReader* reader = open_settings_reader();
    load_settings(reader);
    start_interactive(reader, SW_SHOWNORMAL);
    add_entry(&imageLists[shownList], &path);
    refresh_list_box(shownList);
    SendMessageW(listBoxes[shownList], LB_SETCARETINDEX, 0, FALSE);
    printf("JPEG %d x %d, %zu bytes, median of %d rounds\n", width, height, bytes.size(), rounds);

    std::vector<double> preview, decodes, full, ratios;  // a ratio per round: the load drifts alike for both
    for (int round = 0; round <= rounds; ++round) {
        release_preview_image();
        double start = now_ms();
        show_preview_of_selected_item();
        double previewed = now_ms() - start;
        if (!previewImagePixels) {
            fprintf(stderr, "the preview did not decode\n");
            return 1;
        }
        // The reduced decode alone, as the preview asks for it.
        RECT panel = {};
        GetClientRect(GetDlgItem(GetDlgItem(mainWindow, ID_OPTIONS_PANEL), ID_PREVIEW), &panel);
        release_preview_image();
        start = now_ms();
        load_preview_image(&path, (uint32_t)panel.right, (uint32_t)panel.bottom, &previewImageInfo, &previewImagePixels,
                           &previewImageWidth, &previewImageHeight);
        double reduced = now_ms() - start;
        start = now_ms();
        bool loaded = load_image(&path);
        double decoded = now_ms() - start;
        release_current_image();
        if (!loaded) return 1;
        if (round == 0) continue;  // warm-up
        preview.push_back(previewed);
        decodes.push_back(reduced);
        full.push_back(decoded);
        ratios.push_back(previewed / decoded);
    }
    double p = median(preview), d = median(decodes), f = median(full);
    printf("preview of the selected entry %8.2f ms\n  its decode (%d x %d)         %8.2f ms\nfull decode               "
           "    %8.2f ms\n"
           "ratio preview / full (median of the rounds' ratios): %.3f\n",
           p, (int)previewImageInfo.bmiHeader.biWidth, (int)previewImageInfo.bmiHeader.biHeight, d, f, median(ratios));
    DestroyWindow(mainWindow);
    return 0;
}
