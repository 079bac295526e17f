// Every timed wallpaper change starts as a real change does, long after the
// last one: nothing an earlier run wrote or freed is still waiting to go to
// disk. (The kernel writes dirty pages out within half a minute and commits
// the file system's journal every few seconds; here the runs follow each
// other within milliseconds, and the next flush would pay for the previous
// run's 24 MB.) Flushing the files written commits their data; rewriting the
// last file in place and flushing it again commits whatever else the journal
// still holds, such as the blocks of a replaced wallpaper file.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

inline void settle(const std::vector<std::wstring>& files) {
    for (const std::wstring& path : files) {
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_ALWAYS, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) continue;
        if (&path == &files.back()) {
            DWORD written = 0;
            WriteFile(file, "settled", 7, &written, nullptr);
        }
        FlushFileBuffers(file);
        CloseHandle(file);
    }
}
