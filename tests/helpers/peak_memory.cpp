// peak_memory FILE: decodes FILE as a wallpaper change does (the loader, then
// the widening to 24 bits that the composition asks for) and prints how far
// that raised the process's peak memory above its peak before:
//   working_set=N pagefile=N
// in bytes. Exit code 0: decoded; 3: refused; 1: bad arguments.
#include <windows.h>
#include <psapi.h>
#include <shellapi.h>
#include <stdio.h>
#include "base/heap.h"
#include "image/image_loader.h"

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc != 2 || !create_private_heap()) return 1;
    WideString path = {};
    assign(&path, argv[1]);
    PROCESS_MEMORY_COUNTERS before = {sizeof before}, after = {sizeof after};
    GetProcessMemoryInfo(GetCurrentProcess(), &before, sizeof before);
    bool decoded = load_image(&path) && ensure_current_image_24bit();
    GetProcessMemoryInfo(GetCurrentProcess(), &after, sizeof after);
    printf("working_set=%llu pagefile=%llu\n", (unsigned long long)(after.PeakWorkingSetSize - before.PeakWorkingSetSize),
           (unsigned long long)(after.PeakPagefileUsage - before.PeakPagefileUsage));
    fflush(stdout);
    return decoded ? 0 : 3;
}
