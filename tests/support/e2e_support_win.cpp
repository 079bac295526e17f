/*
 * Sets up a runnable program folder, starts child processes and collects what they print. Control
 * goes from start to wait, which takes turns emptying the output pipe and waiting briefly on the
 * process; run joins the two for one-shot tools, and the tool wrappers supply only a path and a
 * time limit. The Child carries the process and pipe handles between these steps and closes them
 * in its destructor. Since wait uses the process handle, it may follow only a start that returned
 * true.
 */
#include "support/e2e_support.h"
#include <shlobj.h>
#include <vector>

namespace e2e {

enum { START_ATTEMPTS = 3 };

std::wstring output_folder() {
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A return of MAX_PATH means the path was cut short. It is then dropped whole, and the empty
    // text leads to "." below instead of to a wrong folder.
    std::wstring folder(path, n < MAX_PATH ? n : 0);
    size_t cut = folder.find_last_of(L'\\');
    return cut == std::wstring::npos ? L"." : folder.substr(0, cut);
}

bool copy_from_output(const std::wstring& name, const TempFolder& folder, const std::wstring& newName) {
    std::wstring from = output_folder() + L"\\" + name;
    return CopyFileW(from.c_str(), folder.file(newName.empty() ? name : newName).c_str(), FALSE) != FALSE;
}

bool make_app_folder(const TempFolder& folder, const std::wstring& exeName, bool withLanguage) {
    if (folder.path.empty() || !copy_from_output(L"Dorvex.exe", folder, exeName)) return false;
    return !withLanguage || copy_from_output(L"English.dll", folder);
}

bool copy_file_replacing(const std::wstring& from, const std::wstring& to, const std::string& find,
                         const std::string& replace) {
    // An empty find would match at every position without moving the loop forward. Equal lengths
    // keep all other bytes at their offsets, so a binary file stays loadable.
    if (find.empty() || find.size() != replace.size() || !file_exists(from)) return false;
    std::vector<uint8_t> file = read_file(from);
    std::string bytes(file.begin(), file.end());
    // The search resumes behind the replaced bytes, so replacements are not scanned again: "aaa"
    // with "aa" replaced by "ba" becomes "baa".
    for (size_t at = bytes.find(find); at != std::string::npos; at = bytes.find(find, at + find.size()))
        bytes.replace(at, find.size(), replace);
    return write_file(to, bytes.data(), bytes.size());
}

std::wstring app_data_folder() {
    wchar_t path[MAX_PATH] = {};
    if (SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path) != S_OK) return L"";
    return path;
}

Child::~Child() {
    if (process) {
        if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT) {
            TerminateProcess(process, 1);
            // TerminateProcess returns before the process is gone; the wait gives it up to 5
            // seconds to let go of its files.
            WaitForSingleObject(process, 5000);
        }
        CloseHandle(process);
    }
    if (output) CloseHandle(output);
}

bool start(Child* child, const std::wstring& program, const std::wstring& arguments, const std::wstring& folder,
           bool captureOutput) {
    HANDLE writeEnd = nullptr;
    if (captureOutput) {
        SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
        if (!CreatePipe(&child->output, &writeEnd, &inherit, 0)) return false;
        // Both pipe ends were created inheritable. The child needs just the write end, so the read
        // end is taken back.
        SetHandleInformation(child->output, HANDLE_FLAG_INHERIT, 0);
    }
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    if (captureOutput) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = writeEnd;
        // Errors share the pipe with normal output, so captured holds both in the order they were
        // written.
        startup.hStdError = writeEnd;
    }
    std::wstring commandLine = quoted(program);
    if (!arguments.empty()) commandLine += L" " + arguments;
    // CreateProcessW may write into its command line, so it gets a mutable, null-terminated
    // buffer. The quoted program comes first to serve as the child's argument 0.
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(0);
    PROCESS_INFORMATION info = {};
    // Wine's process creation has failed once at once under load, with the
    // next one working: a few tries, and the reason kept for the failure message.
    BOOL started = FALSE;
    for (int attempt = 0; attempt < START_ATTEMPTS && !started; ++attempt) {
        // Only retries pause: three failed attempts cost two pauses, 400 ms in all.
        if (attempt) Sleep(200);
        started = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, captureOutput, 0, nullptr,
                                 folder.empty() ? nullptr : folder.c_str(), &startup, &info);
    }
    // Read before CloseHandle, which could overwrite the last error.
    DWORD error = GetLastError();
    // The child has its own copy by now. With this one left open, the pipe would not break when
    // the child ends.
    if (writeEnd) CloseHandle(writeEnd);
    if (!started) {
        child->captured = "CreateProcessW failed " + std::to_string(START_ATTEMPTS) + " times, last error " +
                          std::to_string(error) + "\n";
        return false;
    }
    CloseHandle(info.hThread);
    child->process = info.hProcess;
    child->pid = info.dwProcessId;
    return true;
}

// Takes what the pipe holds right now. ReadFile would block on an empty pipe, hence the peek
// first; 10000 waiting bytes arrive as 4096, 4096 and 1808.
static void drain(Child* child) {
    if (!child->output) return;
    DWORD available = 0;
    while (PeekNamedPipe(child->output, nullptr, 0, nullptr, &available, nullptr) && available) {
        char buffer[4096];
        DWORD got = 0;
        if (!ReadFile(child->output, buffer, available < sizeof buffer ? available : sizeof buffer, &got, nullptr) ||
            !got)
            return;
        child->captured.append(buffer, got);
    }
}

bool wait(Child* child, DWORD timeoutMs, DWORD* exitCode) {
    ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        // Emptied on each round, because a child that fills the pipe blocks in its write and would
        // never end.
        drain(child);
        DWORD state = WaitForSingleObject(child->process, 20);
        if (state == WAIT_OBJECT_0) break;
        // A failed wait is handled like a timeout. The deadline is checked after the 20 ms wait,
        // so even a timeout of 0 gives the child that long.
        if (state != WAIT_TIMEOUT || GetTickCount64() >= deadline) {
            TerminateProcess(child->process, 1);
            WaitForSingleObject(child->process, 5000);
            drain(child);
            return false;
        }
    }
    // Picks up what the child wrote between the last drain and its end.
    drain(child);
    DWORD code = 0;
    GetExitCodeProcess(child->process, &code);
    if (exitCode) *exitCode = code;
    return true;
}

RunResult run(const std::wstring& program, const std::wstring& arguments, DWORD timeoutMs, const std::wstring& folder) {
    RunResult result;
    Child child;
    // exitCode stays 0 after a failed start or a timeout, so callers must look at finished before
    // trusting it.
    if (start(&child, program, arguments, folder, true)) result.finished = wait(&child, timeoutMs, &result.exitCode);
    result.output = child.captured;  // on a failed start, why
    return result;
}

RunResult run_dorvexini(const std::wstring& arguments) {
    return run(output_folder() + L"\\dorvexini.exe", arguments, 30000);
}

RunResult run_winwatch(const std::wstring& arguments, DWORD timeoutMs) {
    return run(output_folder() + L"\\winwatch.exe", arguments, timeoutMs);
}

std::map<std::string, std::string> parse_facts(const std::string& output) {
    std::map<std::string, std::string> facts;
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        std::string line = output.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t equals = line.find('=');
        // Splits at the first '=' and keeps the first value of a repeated key, as emplace does not
        // overwrite: "title=a=b" gives title the value "a=b". Lines without '=' are skipped.
        if (equals != std::string::npos) facts.emplace(line.substr(0, equals), line.substr(equals + 1));
        start = end + 1;
    }
    return facts;
}

std::string describe_windows(DWORD pid) {
    // The watcher gives up after 300 ms; the 15000 ms limit covers its own start and end.
    return run_winwatch(L"wait --pid " + std::to_wstring(pid) + L" --timeout 300", 15000).output;
}

std::wstring quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

}  // namespace e2e
