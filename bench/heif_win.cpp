// A HEIF picture's decode through heif.spi (bin/plugins/heif.spi, loaded
// once): GetPicture on the file, the median of the rounds in milliseconds.
// bench/heif.sh runs it beside libheif's own decode of the same file on Linux.
// Run under Wine: wine-run bin/heif_win.exe FILE [rounds]
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <vector>
#include "timing_win.h"

typedef int(WINAPI* GetPictureFunction)(const char*, LONG_PTR, unsigned, HLOCAL*, HLOCAL*, void*, LONG_PTR);

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: heif_win FILE [rounds]\n");
        return 2;
    }
    int rounds = argc > 2 ? atoi(argv[2]) : 5;
    char exe[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string folder(exe, n);
    folder = folder.substr(0, folder.rfind('\\'));
    HMODULE plugin = LoadLibraryA((folder + "\\plugins\\heif.spi").c_str());
    auto getPicture = plugin ? (GetPictureFunction)(void (*)())GetProcAddress(plugin, "GetPicture") : nullptr;
    if (!getPicture) {
        fprintf(stderr, "heif_win: no plugins\\heif.spi beside the program\n");
        return 1;
    }
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        HLOCAL info = nullptr, bits = nullptr;
        double start = now_ms();
        int answer = getPicture(argv[1], 0, 0, &info, &bits, nullptr, 0);
        times.push_back(now_ms() - start);
        if (answer != 0) {
            fprintf(stderr, "heif_win: GetPicture answered %d\n", answer);
            return 1;
        }
        LocalFree(info);
        LocalFree(bits);
    }
    if (times.empty()) return 2;
    printf("%.1f\n", median(times));
    return 0;
}
