// A camera photo as the wallpaper of one monitor: one change (apply_wallpaper:
// the picture decoded at the DCT scale it is shown at, the composition, the
// file, the desktop) beside the same change through the present path (the
// same steps with the picture decoded at full size), alternately in every
// round; medians of the times, of the rounds' ratios, and of the peak memory
// of each (the process's working set, sampled every millisecond during the
// change, above what it held before: Wine reports no private bytes). Run under Wine:
//   wine-run bin/photo_change_win.exe [rounds]
#include <windows.h>
#include <objbase.h>
#include <psapi.h>
#include <stdio.h>
#include <stdlib.h>
#include <atomic>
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
#include "support/jpeg_test_support.h"
#include "support/monitor_layout.h"
#include "support/temp_folder.h"
#include "wallpaper/apply_wallpaper.h"
#include "settle_win.h"
#include "timing_win.h"

namespace {

struct Case {
    const char* name;
    int width, height, monitorWidth, monitorHeight;
    bool keepAspect, fit;
};

// The working set's highest value while a change runs.
struct PeakSampler {
    std::atomic<bool> running{false};
    size_t peak = 0;
    HANDLE thread = nullptr;
};

size_t working_set() {
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.WorkingSetSize;
}

DWORD WINAPI sample_main(void* context) {
    PeakSampler* sampler = (PeakSampler*)context;
    while (sampler->running.load()) {
        size_t now = working_set();
        if (now > sampler->peak) sampler->peak = now;
        Sleep(1);
    }
    return 0;
}

void start_sampler(PeakSampler* sampler) {
    sampler->peak = working_set();
    sampler->running = true;
    sampler->thread = CreateThread(nullptr, 0, sample_main, sampler, 0, nullptr);
}

size_t finish_sampler(PeakSampler* sampler, size_t before) {
    sampler->running = false;
    WaitForSingleObject(sampler->thread, 5000);
    CloseHandle(sampler->thread);
    return sampler->peak > before ? sampler->peak - before : 0;
}

// The present path: apply_wallpaper's steps with the full decode.
void change_with_full_decode(const std::wstring& wallpaper) {
    prepare_composed_bitmap();
    if (!load_image(&monitorImagePaths[0])) return;
    uint8_t* pixels = nullptr;
    if (!compose_wallpaper(false, &pixels)) return;
    BmpWriter writer;
    bmp_writer_setup(&writer, desktop_width, desktop_height, 24, 0, 0);
    if (write_bmp_file(&writer, wallpaper.c_str(), nullptr, pixels))
        SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, (void*)wallpaper.c_str(),
                              SPIF_UPDATEINIFILE | SPIF_SENDWININICHANGE);
    release_composed_bitmap_in_background();
}

// One change, timed, with its peak memory in MB.
double timed_change(bool scaled, const std::wstring& wallpaper, double* peakMB) {
    PeakSampler sampler;
    size_t before = working_set();
    start_sampler(&sampler);
    double start = now_ms();
    if (scaled)
        apply_wallpaper(false);
    else
        change_with_full_decode(wallpaper);
    double elapsed = now_ms() - start;
    *peakMB = (double)finish_sampler(&sampler, before) / (1 << 20);
    return elapsed;
}

// The decode alone, at the change's scale or at full size.
double timed_decode(bool scaled) {
    double start = now_ms();
    if (scaled)
        load_monitor_image(0, false);
    else
        load_image(&monitorImagePaths[0]);
    double elapsed = now_ms() - start;
    release_current_image();
    return elapsed;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    TempFolder folder;
    assign(&settingsPath, folder.file(L"Dorvex.ini").c_str());
    SettingsReader* reader = open_settings_reader();
    load_settings(reader);  // the defaults: the calendar on
    close_settings_reader(reader);
    shrinkLarge = true;
    tile = useWorkArea = false;
    const std::wstring wallpaper = folder.file(L"save_wp.bmp");
    const std::vector<std::wstring> written = {wallpaper, folder.file(L"settled")};

    const Case cases[] = {
        {"6000x4000 on 1920x1080, reduce", 6000, 4000, 1920, 1080, false, false},
        {"6000x4000 on 1920x1080, fit", 6000, 4000, 1920, 1080, true, true},
        {"6000x4000 on 1920x1080, fill", 6000, 4000, 1920, 1080, true, false},
        {"4000x3000 on 2560x1440, reduce", 4000, 3000, 2560, 1440, false, false},
        {"4000x3000 on 2560x1440, fit", 4000, 3000, 2560, 1440, true, true},
        {"4000x3000 on 2560x1440, fill", 4000, 3000, 2560, 1440, true, false},
    };
    printf("one change of a photo-like JPEG (quality 90, 4:2:0), calendar on; medians of %d rounds\n", rounds);
    printf("%-32s %9s %9s %7s %9s %9s %11s %11s\n", "case", "new ms", "full ms", "ratio", "new MB", "full MB",
           "its decode", "full decode");
    std::wstring photo;
    int photoWidth = 0;
    for (const Case& c : cases) {
        if (c.width != photoWidth) {
            photo = folder.write(L"photo.jpg", write_jpeg(photo_like_samples(c.width, c.height, 3, 777), c.width,
                                                          c.height, JCS_RGB, 3, JpegWriteOptions()));
            if (photo.empty()) {
                fprintf(stderr, "cannot write the photo\n");
                return 1;
            }
            photoWidth = c.width;
        }
        set_monitors({{0, 0, c.monitorWidth, c.monitorHeight}});
        shrinkKeepAspect = c.keepAspect;
        shrinkFit = c.fit;
        assign(&monitorImagePaths[0], photo.c_str());
        double unused;
        timed_change(true, wallpaper, &unused);  // warm-up: the file cache, fonts, the desktop
        timed_change(false, wallpaper, &unused);
        std::vector<double> scaled, full, ratios, scaledMB, fullMB, scaledDecode, fullDecode;
        for (int r = 0; r < rounds; ++r) {
            double mbScaled, mbFull;
            settle(written);
            scaled.push_back(timed_change(true, wallpaper, &mbScaled));
            settle(written);
            full.push_back(timed_change(false, wallpaper, &mbFull));
            ratios.push_back(scaled.back() / full.back());
            scaledMB.push_back(mbScaled);
            fullMB.push_back(mbFull);
            scaledDecode.push_back(timed_decode(true));
            fullDecode.push_back(timed_decode(false));
        }
        printf("%-32s %9.1f %9.1f %7.2f %9.1f %9.1f %11.1f %11.1f\n", c.name, median(scaled), median(full),
               median(ratios), median(scaledMB), median(fullMB), median(scaledDecode), median(fullDecode));
    }
    return 0;
}
