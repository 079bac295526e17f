// Adding a folder of 10,000 small image files to an empty list, as the
// folder browser and a drop do it, against the floor of the work that cannot
// be avoided: without a minimum size, one FindFirstFileW/FindNextFileW pass
// over the folder; with a minimum size, opening every file and reading its
// first 64 bytes in a plain loop. Run under Wine:
// wine-run bin/folder_scan_win.exe [rounds]
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <vector>

#include "base/app_state.h"
#include "base/image_lists.h"
#include "base/wide_string.h"
#include "support/files.h"
#include "support/temp_folder.h"
#include "timing_win.h"
#include "ui/lists/entry_width.h"
#include "wallpaper/folder_scan.h"

static const int FILES = 10000;

// A 2 x 2 24-bit BMP: 54 bytes of headers and two rows of 8 bytes.
static std::vector<uint8_t> small_bmp() {
    std::vector<uint8_t> b(70, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = (uint8_t)(v >> (8 * i));
    };
    b[0] = 'B', b[1] = 'M';
    put32(2, 70), put32(10, 54), put32(14, 40), put32(18, 2), put32(22, 2);
    b[26] = 1, b[28] = 24;
    return b;
}

static void make_folder(const std::wstring& folder, std::vector<std::wstring>* paths) {
    std::vector<uint8_t> bytes = small_bmp();
    // The four most common extensions, numbered as cameras and downloads name them.
    static const wchar_t* extensions[] = {L".jpg", L".png", L".bmp", L".gif"};
    for (int i = 0; i < FILES; ++i) {
        std::wstring path = folder + L"\\img" + std::to_wstring(i) + extensions[i % 4];
        if (!write_file(path, bytes)) fprintf(stderr, "cannot write %ls\n", path.c_str());
        paths->push_back(path);
    }
}

static double enumerate_floor(const std::wstring& folder) {
    double start = now_ms();
    WIN32_FIND_DATAW found;
    int n = 0;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &found);
    do n++;
    while (FindNextFileW(find, &found));
    FindClose(find);
    double t = now_ms() - start;
    if (n < FILES) fprintf(stderr, "enumeration found %d files\n", n);
    return t;
}

static double read_floor(const std::vector<std::wstring>& paths) {
    double start = now_ms();
    uint8_t bytes[64];
    for (const std::wstring& path : paths) {
        HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD got;
        ReadFile(f, bytes, sizeof bytes, &got, nullptr);
        CloseHandle(f);
    }
    return now_ms() - start;
}

static double add_folder_time(const std::wstring& folder) {
    ImageList* list = &imageLists[0];
    free_list(list);
    double start = now_ms();
    int32_t added = add_folder_images(folder.c_str(), false, list);
    // The list box's scroll range follows, as after every add.
    volatile int32_t widest = widest_entry(list, 0);
    double t = now_ms() - start;
    (void)widest;
    if (added != FILES) fprintf(stderr, "added %d of %d files\n", added, FILES);
    return t;
}

struct Case {
    const char* name;
    int32_t minWidth, minHeight;
};

int main(int argc, char** argv) {
    int rounds = argc > 1 ? atoi(argv[1]) : 9;
    TempFolder temp;
    const std::wstring& folder = temp.path;
    std::vector<std::wstring> paths;
    make_folder(folder, &paths);

    const Case cases[] = {{"no minimum size", 0, 0}, {"minimum size 2 x 2", 2, 2}};
    for (const Case& c : cases) {
        activeMinWidth = c.minWidth;
        activeMinHeight = c.minHeight;
        bool sized = c.minWidth || c.minHeight;
        std::vector<double> adds, floors;
        for (int r = 0; r < rounds; ++r) {  // alternating, so that load drifts affect both alike
            adds.push_back(add_folder_time(folder));
            floors.push_back(sized ? read_floor(paths) : enumerate_floor(folder));
        }
        double add = median(adds), floor = median(floors);
        printf("%-20s add %8.1f ms  floor %8.1f ms (%s)  ratio %.2f\n", c.name, add, floor,
               sized ? "open + read 64 bytes" : "FindFirstFileW/FindNextFileW", add / floor);
    }
    free_list(&imageLists[0]);
    return 0;
}
