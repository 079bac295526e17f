// The per-file cost of a picture-size query through a plug-in (WebP through
// bin/plugins/webp.spi) against the built-in size reader (JPEG), over 1,000
// files each. The plug-in is asked one file at a time
// (get_picture_size_via_plugin: one LoadLibrary per file) and through a
// plug-in session (one LoadLibrary per scan). Its floor is the plug-in's own
// work with the plug-in loaded once: the header block read, IsSupported and
// GetPictureInfo called directly. Run under Wine:
// wine-run bin/plugin_size_win.exe [rounds]
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <webp/encode.h>
#include <algorithm>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/jpeg_test_support.h"
#include "support/temp_folder.h"
#include "base/wide_string.h"
#include "image/image_size.h"
#include "image/susie_host.h"
#include "timing_win.h"

// FILES is also the divisor in per_file, so each query lambda must go through exactly that many
// files per pass.
static const int FILES = 1000, DISTINCT = 10, WIDTH = 1280, HEIGHT = 720;

// The top four bits of the generator add noise of 0 to 15 to a gradient that differs per channel
// and seed. The cast wraps modulo 256: for seed 0, channel 2 at x 1279, y 719 the gradient is 4556
// / 8 = 569, stored as 57 plus noise.
static std::vector<uint8_t> noisy_gradient(int seed, int components) {
    std::vector<uint8_t> pixels((size_t)WIDTH * HEIGHT * components);
    uint32_t state = 12345u + seed;
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x)
            for (int c = 0; c < components; ++c) {
                state = state * 1664525u + 1013904223u;
                pixels[((size_t)y * WIDTH + x) * components + c] =
                    (uint8_t)((x * (c + 1) + y * (3 - c) + seed * 50) / 8 + (state >> 28));
            }
    return pixels;
}

// The result has no trailing backslash, so callers add their own before the next name.
static std::wstring folder_of_exe() {
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring s(path, n);
    return s.substr(0, s.rfind(L'\\'));
}

// WINAPI has to match the plug-in's exports: in a 32-bit process the callee removes the arguments,
// and a different convention would unbalance the stack.
typedef int(WINAPI* IsSupportedFunction)(const char*, void*);
typedef int(WINAPI* GetPictureInfoFunction)(const char*, LONG_PTR, unsigned, void*);

int main(int argc, char** argv) {
    int rounds = argc > 1 ? atoi(argv[1]) : 7;
    TempFolder temp;
    const std::wstring& folder = temp.path;
    std::vector<std::wstring> webps, jpegs;
    for (int k = 0; k < DISTINCT; ++k) {
        std::vector<uint8_t> rgb = noisy_gradient(k, 3);
        uint8_t* webp = nullptr;
        size_t webpSize = WebPEncodeRGB(rgb.data(), WIDTH, HEIGHT, WIDTH * 3, 80, &webp);
        std::vector<uint8_t> jpeg = write_jpeg(rgb, WIDTH, HEIGHT, JCS_RGB, 3, JpegWriteOptions{});
        // Each image is encoded once and written under every tenth number: k = 3 gives p3, p13 and
        // so on up to p993, 100 copies of each format.
        for (int copy = k; copy < FILES; copy += DISTINCT) {
            webps.push_back(folder + L"\\p" + std::to_wstring(copy) + L".webp");
            jpegs.push_back(folder + L"\\p" + std::to_wstring(copy) + L".jpg");
            if (!write_file(webps.back(), webp, webpSize) || !write_file(jpegs.back(), jpeg)) {
                fprintf(stderr, "cannot write the test files\n");
                return 1;
            }
        }
        // The encoder allocated this buffer, so it goes back through WebPFree, and only after the
        // last copy is written.
        WebPFree(webp);
    }

    WideString plugins = {};
    assign(&plugins, (folder_of_exe() + L"\\plugins").c_str());
    // The host keeps a pointer to plugins, not a copy, so the string is freed only after the last
    // query.
    PluginHost host = {nullptr, &plugins, nullptr, 0};
    int32_t w = 0, h = 0;
    long failures = 0;
    // Microseconds per file of one pass over the files.
    auto per_file = [&](auto query) {
        double start = now_ms();
        query();
        // Milliseconds for the pass become microseconds per file: 250 ms over 1000 files is 250
        // microseconds each.
        return (now_ms() - start) * 1000.0 / FILES;
    };
    auto builtin = [&] {
        // A wrong format or a wrong width adds one failure per file, so a fast but wrong answer
        // cannot pass as a good time.
        for (const std::wstring& f : jpegs) failures += read_image_size(f.c_str(), &w, &h) != FMT_JPEG || w != WIDTH;
    };
    auto single = [&] {
        for (const std::wstring& f : webps) failures += !get_picture_size_via_plugin(&host, f.c_str(), &w, &h);
    };
    auto session = [&] {
        PluginSession s;
        // Opening and closing the session fall inside the timed pass, so their cost is spread over
        // all the files.
        open_plugin_session(&s, &host);
        for (const std::wstring& f : webps)
            failures += !plugin_session_picture_size(&s, f.c_str(), &w, &h) || w != WIDTH;
        close_plugin_session(&s);
    };
    auto floor = [&] {
        // Loading is timed here too, once per pass as in the session, which keeps the two figures
        // comparable.
        HMODULE plugin = LoadLibraryW((folder_of_exe() + L"\\plugins\\webp.spi").c_str());
        // The step through void (*)() keeps GCC from warning about a cast between incompatible
        // function types.
        auto isSupported = (IsSupportedFunction)(void (*)())GetProcAddress(plugin, "IsSupported");
        auto getPictureInfo = (GetPictureInfoFunction)(void (*)())GetProcAddress(plugin, "GetPictureInfo");
        for (const std::wstring& f : webps) {
            char path[MAX_PATH];
            // The plug-in functions take a char path, so the wide one is converted to the ANSI
            // code page; the length of -1 includes the terminating null.
            WideCharToMultiByte(CP_ACP, 0, f.c_str(), -1, path, MAX_PATH, nullptr, nullptr);
            // Zeroed for each file, so a file shorter than the block is followed by zeros and not
            // by the previous file's bytes.
            uint8_t header[2176] = {}, info[32] = {};
            HANDLE file = CreateFileW(f.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
            DWORD got = 0;
            ReadFile(file, header, sizeof header, &got, nullptr);
            CloseHandle(file);
            // IsSupported must return non-zero and GetPictureInfo zero. The second is called only
            // if the first accepts the file.
            failures += !isSupported(path, header) || getPictureInfo(path, 0, 0, info) != 0;
        }
        // The two function pointers are invalid from here on, so every pass looks them up again.
        FreeLibrary(plugin);
    };
    // The four take turns in every round, so that load drifting on a shared
    // machine slows them alike.
    std::vector<double> builtinTimes, singleTimes, sessionTimes, floorTimes;
    for (int r = 0; r < rounds; ++r) {
        builtinTimes.push_back(per_file(builtin));
        singleTimes.push_back(per_file(single));
        sessionTimes.push_back(per_file(session));
        floorTimes.push_back(per_file(floor));
    }
    double builtinUs = median(builtinTimes), singleUs = median(singleTimes), sessionUs = median(sessionTimes),
           floorUs = median(floorTimes);

    printf("%d files of %d x %d, median of %d rounds, microseconds per file\n", FILES, WIDTH, HEIGHT, rounds);
    printf("built-in size reader (JPEG)      %8.1f\n", builtinUs);
    printf("plug-in, one file per operation  %8.1f\n", singleUs);
    printf("plug-in session (one scan)       %8.1f\n", sessionUs);
    printf("floor (plug-in's own work)       %8.1f\n", floorUs);
    printf("session / floor %.2f, session / built-in %.2f, per operation / session %.1f\n", sessionUs / floorUs,
           sessionUs / builtinUs, singleUs / sessionUs);
    // The count runs over all rounds and all four queries. The times are printed even so, and the
    // exit code tells a script not to rely on them.
    if (failures) printf("%ld queries failed\n", failures);
    free_wide_string(&plugins);
    return failures ? 1 : 0;
}
