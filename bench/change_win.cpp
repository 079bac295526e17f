// One headless wallpaper change in process, as "/s /z" makes it: the stored
// list is read, the image decoded, composed with the calendar, written as
// save_wp.bmp and set as the desktop wallpaper, and the change recorded.
// Compared with its floor: decoding the input images plus writing the output
// bitmap once. Run under Wine: wine-run bin/change_win.exe [repetitions]
#include <windows.h>
#include <objbase.h>
#include <stdio.h>
#include <stdlib.h>
#include <algorithm>
#include <string>
#include <vector>

#include "base/app_state.h"
#include "base/heap.h"
#include "base/monitors.h"
#include "base/settings.h"
#include "base/settings_store.h"
#include "image/bmp_writer.h"
#include "image/image_loader.h"
#include "render/compose.h"
#include "support/monitor_layout.h"
#include "support/temp_folder.h"
#include "wallpaper/selection.h"
#include "timing_win.h"

// A photo-like 24-bit image: smooth gradients with fine noise, so that neither
// the decoder nor the scaler meets a trivial picture.
static bool write_input_bmp(const std::wstring& path, int width, int height, unsigned seed) {
    BmpWriter writer;
    bmp_writer_setup(&writer, width, height, 24, 2835, 2835);
    std::vector<uint8_t> pixels(writer.imageSize + 4);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = &pixels[(size_t)y * writer.stride];
        for (int x = 0; x < width; ++x) {
            seed = seed * 1103515245u + 12345u;
            uint8_t noise = (uint8_t)(seed >> 27);
            row[3 * x] = (uint8_t)(x * 255 / width + noise);
            row[3 * x + 1] = (uint8_t)(y * 255 / height + noise);
            row[3 * x + 2] = (uint8_t)((x + y) * 127 / (width + height) + noise);
        }
    }
    RGBQUAD palette[256] = {};
    return write_bmp_file(&writer, path.c_str(), palette, pixels.data());
}

struct Layout {
    const char* name;
    std::vector<RECT> monitors;
};

// A store whose list 0 holds the images; every change moves on by one image per monitor.
static void write_store(const std::vector<std::wstring>& images) {
    std::wstring entries;
    for (const std::wstring& path : images) {
        entries += path;
        entries.push_back(L'\0');
    }
    SettingsWriter writer = {};
    open_settings_writer(&writer);
    if (writer.ready) {
        write_int_slot(&writer, slot::fixedList, 1);
        write_int_slot(&writer, slot::listCounts, (int32_t)images.size());
        write_blob_slot(&writer, slot::listEntries, entries.data(), (uint32_t)(entries.size() * sizeof(wchar_t)));
    }
    close_settings_writer(&writer);
}

static double time_change() {
    SettingsReader* reader = open_settings_reader();
    double start = now_ms();
    load_settings(reader);
    int32_t step = read_int_slot(reader, slot::lastChangeImageCount, 1);
    int32_t counts[LIST_COUNT];
    for (int i = 0; i < LIST_COUNT; ++i) counts[i] = read_int_slot(reader, slot::listCounts + i, 0);
    close_settings_reader(reader);
    run_scheduled_change(counts, step);
    return now_ms() - start;
}

// Decoding every image the change uses, and writing one desktop-sized bitmap.
static double time_floor(const std::vector<std::wstring>& images, const std::wstring& output) {
    double start = now_ms();
    for (const std::wstring& path : images) {
        WideString p = {};
        assign(&p, path.c_str());
        if (!load_image(&p)) fprintf(stderr, "cannot decode the input\n");
        free_wide_string(&p);
        pixels_free(currentImagePixels);
        currentImagePixels = nullptr;
    }
    double decoded = now_ms();
    BmpWriter writer;
    bmp_writer_setup(&writer, desktop_width, desktop_height, 24, 2835, 2835);
    uint8_t* pixels = (uint8_t*)pixels_alloc((size_t)writer.imageSize + 4);
    RGBQUAD palette[256] = {};
    double allocated = now_ms();
    write_bmp_file(&writer, output.c_str(), palette, pixels);
    double written = now_ms();
    pixels_free(pixels);
    return (decoded - start) + (written - allocated);
}

// The stages of one change, timed one by one through the same library calls
// the change makes: where the time beyond the floor goes.
struct Stages {
    double decode, compose, write, desktop, record;
};

static Stages time_stages(const std::wstring& wallpaper) {
    Stages s = {};
    double t0 = now_ms();
    load_image(&monitorImagePaths[0]);
    double t1 = now_ms();
    uint8_t* pixels = nullptr;
    compose_wallpaper(false, &pixels);
    if (monitor_count > 1) rotate_to_desktop_origin(&pixels);
    double t2 = now_ms();
    BmpWriter writer;
    bmp_writer_setup(&writer, desktop_width, desktop_height, 24, 2835, 2835);
    write_bmp_file(&writer, wallpaper.c_str(), currentImageInfo.bmiColors, pixels);
    double t3 = now_ms();
    SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, (void*)wallpaper.c_str(),
                          SPIF_UPDATEINIFILE | SPIF_SENDWININICHANGE);
    double t4 = now_ms();
    DeleteObject(composedBitmap);
    composedBitmap = nullptr;
    record_change(monitor_count);
    double t5 = now_ms();
    s.decode = t1 - t0;  // monitor 0's image; the composition decodes the others
    s.compose = t2 - t1;
    s.write = t3 - t2;
    s.desktop = t4 - t3;
    s.record = t5 - t4;
    return s;
}

int main(int argc, char** argv) {
    int repetitions = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    TempFolder temp;
    const std::wstring& folder = temp.path;
    assign(&settingsPath, (folder + L"\\Dorvex.ini").c_str());
    std::vector<std::wstring> inputs = {folder + L"\\photo0.bmp", folder + L"\\photo1.bmp"};
    for (size_t k = 0; k < inputs.size(); ++k)
        if (!write_input_bmp(inputs[k], 3840, 2160, 7 + (unsigned)k)) {
            fprintf(stderr, "cannot write the input images\n");
            return 1;
        }

    const Layout layouts[] = {
        {"one 3840x2160 monitor", {{0, 0, 3840, 2160}}},
        {"two 1920x1080 monitors", {{0, 0, 1920, 1080}, {1920, 0, 3840, 1080}}},
    };
    printf("one headless change of a 3840x2160 BMP with the calendar, median of %d\n", repetitions);
    printf("%-24s %12s %12s %8s\n", "layout", "change ms", "floor ms", "ratio");
    for (const Layout& layout : layouts) {
        set_monitors(layout.monitors);
        std::vector<std::wstring> used(inputs.begin(), inputs.begin() + (long)layout.monitors.size());
        write_store(inputs);
        std::vector<double> changes, floors;
        time_change();  // warm-up: file cache, fonts, the desktop's first wallpaper
        for (int r = 0; r < repetitions; ++r) {
            changes.push_back(time_change());
            floors.push_back(time_floor(used, folder + L"\\floor.bmp"));
        }
        double change = median(changes), floor = median(floors);
        printf("%-24s %12.1f %12.1f %8.2f\n", layout.name, change, floor, change / floor);
        // The monitor paths still hold the last change's images.
        std::vector<double> stage[5];
        for (int r = 0; r < repetitions; ++r) {
            Stages st = time_stages(folder + L"\\save_wp.bmp");
            double parts[5] = {st.decode, st.compose, st.write, st.desktop, st.record};
            for (int i = 0; i < 5; ++i) stage[i].push_back(parts[i]);
        }
        printf("    stages ms: decode %.1f, compose %.1f, write %.1f, desktop %.1f, record %.1f\n", median(stage[0]),
               median(stage[1]), median(stage[2]), median(stage[3]), median(stage[4]));
    }
    return 0;
}
