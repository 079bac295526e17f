// One headless wallpaper change in process, as "/s /z" makes it: the stored
// list is read, the image decoded, composed with the calendar, the change
// recorded, the image written as save_wp.bmp and set as the desktop wallpaper.
// Compared with its floor, the work every wallpaper changer does: decoding
// the input images, the platform's HALFTONE reduction of each image larger
// than its monitor, writing one desktop-sized BMP and SPI_SETDESKWALLPAPER on
// it. Run under Wine: wine-run bin/change_win.exe [repetitions]
#include <windows.h>
#include <objbase.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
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
#include "image/image_record.h"
#include "render/compose.h"
#include "support/monitor_layout.h"
#include "support/temp_folder.h"
#include "wallpaper/selection.h"
#include "scheduled_change_win.h"
#include "settle_win.h"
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
    make_scheduled_change(reader);
    return now_ms() - start;
}

static void set_wallpaper(const std::wstring& path) {
    SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, (void*)path.c_str(), SPIF_UPDATEINIFILE | SPIF_SENDWININICHANGE);
}

// The floor's parts: decoding every image the change uses, the platform's
// HALFTONE reduction of each image larger than its monitor (alone: into a
// desktop bitmap made and touched beforehand), writing one desktop-sized BMP
// and setting it as the wallpaper.
struct Floor {
    double decode, reduce, write, desktop;
    double total() const { return decode + reduce + write + desktop; }
};

static Floor time_floor(const std::vector<std::wstring>& images, const std::wstring& output) {
    Floor f = {};
    BITMAPINFO info = {};
    info.bmiHeader = {sizeof info.bmiHeader, desktop_width, desktop_height, 1, 24, BI_RGB};
    void* bits = nullptr;
    HBITMAP desktop = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, desktop);
    SetStretchBltMode(dc, HALFTONE);
    SetBrushOrgEx(dc, 0, 0, nullptr);
    memset(bits, 0, (size_t)dib_stride((uint32_t)desktop_width, 24) * (uint32_t)desktop_height);
    for (size_t k = 0; k < images.size(); ++k) {
        WideString p = {};
        assign(&p, images[k].c_str());
        double start = now_ms();
        if (!load_image(&p)) fprintf(stderr, "cannot decode the input\n");
        f.decode += now_ms() - start;
        free_wide_string(&p);
        const RECT& r = monitorRects[k];
        int w = currentImageInfo.bmiHeader.biWidth, h = currentImageInfo.bmiHeader.biHeight;
        if (w > r.right - r.left || h > r.bottom - r.top) {
            start = now_ms();
            StretchDIBits(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, 0, 0, w, h, currentImagePixels,
                          (const BITMAPINFO*)&currentImageInfo, DIB_RGB_COLORS, SRCCOPY);
            GdiFlush();
            f.reduce += now_ms() - start;
        }
        release_current_image();
    }
    DeleteDC(dc);
    DeleteObject(desktop);
    BmpWriter writer;
    bmp_writer_setup(&writer, desktop_width, desktop_height, 24, 2835, 2835);
    uint8_t* pixels = (uint8_t*)pixels_alloc((size_t)writer.imageSize + 4);
    memset(pixels, 0x80, writer.imageSize);  // written pixels, as the composition leaves them
    double start = now_ms();
    write_bmp_file(&writer, output.c_str(), nullptr, pixels);
    double written = now_ms();
    set_wallpaper(output);
    f.desktop = now_ms() - written;
    f.write = written - start;
    pixels_free(pixels);
    return f;
}

// The stages of one change in its order, timed one by one through the same
// library calls the change makes: where the time beyond the floor goes.
struct Stages {
    double prepare, decode, compose, record, write, desktop;
};

static Stages time_stages(const std::wstring& wallpaper) {
    Stages s = {};
    double t0 = now_ms();
    prepare_composed_bitmap();
    double tp = now_ms();
    load_monitor_image(0, false);
    double t1 = now_ms();
    uint8_t* pixels = nullptr;
    compose_wallpaper(false, &pixels);
    if (monitor_count > 1) rotate_to_desktop_origin(&pixels);
    double t2 = now_ms();
    BmpWriter writer;
    bmp_writer_setup(&writer, desktop_width, desktop_height, 24, 2835, 2835);
    write_bmp_file(&writer, wallpaper.c_str(), nullptr, pixels);
    double t3 = now_ms();
    set_wallpaper(wallpaper);
    double t4 = now_ms();
    record_change(monitor_count);
    double t5 = now_ms();
    release_composed_bitmap_in_background();
    s.prepare = tp - t0;
    s.decode = t1 - tp;  // monitor 0's image; the composition decodes the others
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
    const std::wstring wallpaper = folder + L"\\save_wp.bmp", floorFile = folder + L"\\floor.bmp";
    const std::vector<std::wstring> written = {wallpaper, floorFile, folder + L"\\Dorvex.ini", folder + L"\\settled"};
    printf("one headless change of a 3840x2160 BMP with the calendar, median of %d\n", repetitions);
    printf("%-24s %12s %12s %8s\n", "layout", "change ms", "floor ms", "ratio");
    for (const Layout& layout : layouts) {
        set_monitors(layout.monitors);
        std::vector<std::wstring> used(inputs.begin(), inputs.begin() + (long)layout.monitors.size());
        write_store(inputs);
        time_change();  // warm-up: file cache, fonts, the desktop's first wallpaper
        std::vector<double> changes, floors, floorParts[4];
        for (int r = 0; r < repetitions; ++r) {
            settle(written);
            changes.push_back(time_change());
            settle(written);
            Floor f = time_floor(used, floorFile);
            floors.push_back(f.total());
            double parts[4] = {f.decode, f.reduce, f.write, f.desktop};
            for (int i = 0; i < 4; ++i) floorParts[i].push_back(parts[i]);
        }
        double change = median(changes), floor = median(floors);
        printf("%-24s %12.1f %12.1f %8.2f\n", layout.name, change, floor, change / floor);
        printf("    floor ms: decode %.1f, reduce %.1f, write %.1f, desktop %.1f\n", median(floorParts[0]),
               median(floorParts[1]), median(floorParts[2]), median(floorParts[3]));
        // The monitor paths still hold the last change's images.
        std::vector<double> stage[6];
        for (int r = 0; r < repetitions; ++r) {
            settle(written);
            Stages st = time_stages(wallpaper);
            double parts[6] = {st.prepare, st.decode, st.compose, st.record, st.write, st.desktop};
            for (int i = 0; i < 6; ++i) stage[i].push_back(parts[i]);
        }
        printf("    change stages ms: bitmap %.1f, decode %.1f, compose %.1f, record %.1f, write %.1f, desktop %.1f\n",
               median(stage[0]), median(stage[1]), median(stage[2]), median(stage[3]), median(stage[4]),
               median(stage[5]));
    }
    return 0;
}
