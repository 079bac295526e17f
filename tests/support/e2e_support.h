// Support for end-to-end tests: Dorvex runs from a temporary copy of the
// output folder, every child process is waited for with a timeout, and the
// window watcher (winwatch.exe) reports what appears on screen.
#pragma once
#include <windows.h>
#include <map>
#include <string>
#include "support/files.h"
#include "support/temp_folder.h"
#include "support/window_report.h"

namespace e2e {

// The folder of the running test program: bin/ with Dorvex.exe, English.dll, winwatch.exe.
std::wstring output_folder();

// Copies name from the output folder into folder as newName (default: same name).
bool copy_from_output(const std::wstring& name, const TempFolder& folder, const std::wstring& newName = L"");
// Dorvex.exe as exeName and, when wanted, English.dll: a runnable program folder.
bool make_app_folder(const TempFolder& folder, const std::wstring& exeName, bool withLanguage);
// Copies a file, replacing every occurrence of the byte string find by replace (same length).
bool copy_file_replacing(const std::wstring& from, const std::wstring& to, const std::string& find,
                         const std::string& replace);
// The user's application-data folder (CSIDL_APPDATA).
std::wstring app_data_folder();

// A started child process; its standard output is collected when asked for.
struct Child {
    HANDLE process = nullptr;
    HANDLE output = nullptr;  // read end of the output pipe, or null
    DWORD pid = 0;
    std::string captured;
    Child() = default;
    ~Child();  // terminates a child that still runs
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
};

// Starts program with the arguments (already quoted as needed) in folder
// (empty: the current directory).
bool start(Child* child, const std::wstring& program, const std::wstring& arguments, const std::wstring& folder = L"",
           bool captureOutput = false);
// Waits up to timeoutMs for the child to end, collecting its output. False on
// timeout: the child is then terminated.
bool wait(Child* child, DWORD timeoutMs, DWORD* exitCode);

struct RunResult {
    bool finished = false;  // ended within the timeout
    DWORD exitCode = 0;
    std::string output;
};
RunResult run(const std::wstring& program, const std::wstring& arguments, DWORD timeoutMs,
              const std::wstring& folder = L"");

// Runs the dump tool, dorvexini.exe, with the arguments (for example "set
// PATH SLOT=VALUE..."); exitCode 0 when it did what was asked.
RunResult run_dorvexini(const std::wstring& arguments);
// Runs winwatch.exe with the arguments (give it a --timeout below timeoutMs).
RunResult run_winwatch(const std::wstring& arguments, DWORD timeoutMs);
// The first value of every key of winwatch's "key=value" lines.
std::map<std::string, std::string> parse_facts(const std::string& output);
// What windows a process shows (for a failure message): winwatch's report of
// its first visible top-level window, or an empty text.
std::string describe_windows(DWORD pid);

std::wstring quoted(const std::wstring& text);

}  // namespace e2e
