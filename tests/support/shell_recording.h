// Points the shell's open command for a file type (".txt") or an address
// scheme ("https") at a command that only records what it was given, for as
// long as the object lives; the old association comes back after:
//
//   RecordingShellOpen web(folder, L"https");
//   show_help();                                    // the shell runs the command
//   EXPECT_EQ(web.opened().find("https://"), 0u);   // the address it got
#pragma once
#include <string>
#include "support/temp_folder.h"

struct RecordingShellOpen {
    RecordingShellOpen(const TempFolder& folder, const std::wstring& kind);
    ~RecordingShellOpen();
    RecordingShellOpen(const RecordingShellOpen&) = delete;
    RecordingShellOpen& operator=(const RecordingShellOpen&) = delete;

    // What the command was given, once it has run; empty after five seconds.
    std::string opened() const;

private:
    std::wstring marker, kind, previous;
    bool hadPrevious = false;
    bool file_type() const { return !kind.empty() && kind[0] == L'.'; }
};
