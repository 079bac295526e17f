/*
 * Swaps a registry association for a cmd.exe command that echoes its argument into a marker file,
 * then polls that file for the result. The constructor saves the old default value before
 * overwriting it, and the destructor uses the saved value to restore the association or, if there
 * was none, deletes the key.
 */
#include "support/shell_recording.h"
#include <windows.h>
#include "support/files.h"

namespace {

// Shared by all file types, so only one file-type recording may live at a time.
const wchar_t RECORDING_TYPE[] = L"DorvexRecordingType";

void set_default(const std::wstring& key, const std::wstring& value) {
    HKEY k;
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k, nullptr)) return;
    // The size is in bytes and includes the terminating null: two characters take 6 bytes.
    RegSetValueExW(k, nullptr, 0, REG_SZ, (const BYTE*)value.c_str(), (DWORD)(value.size() + 1) * sizeof(wchar_t));
    RegCloseKey(k);
}

bool read_default(const std::wstring& key, std::wstring* value) {
    wchar_t text[1024] = {};
    LONG size = sizeof text;
    if (RegQueryValueW(HKEY_CLASSES_ROOT, key.c_str(), text, &size) != ERROR_SUCCESS) return false;
    *value = text;
    return true;
}

}  // namespace

// A file type is pointed at a class of its own; a scheme's command is replaced.
RecordingShellOpen::RecordingShellOpen(const TempFolder& folder, const std::wstring& kind)
    : marker(folder.file(L"opened.txt")), kind(kind) {
    // Left in place, it would satisfy opened() before the new command had run.
    DeleteFileW(marker.c_str());  // an earlier recording's in the same folder
    const std::wstring command = L"cmd.exe /c echo %1> \"" + marker + L"\"";
    if (file_type()) {
        hadPrevious = read_default(kind, &previous);
        set_default(kind, RECORDING_TYPE);
        set_default(std::wstring(RECORDING_TYPE) + L"\\shell\\open\\command", command);
    } else {
        hadPrevious = read_default(kind + L"\\shell\\open\\command", &previous);
        set_default(kind + L"\\shell\\open\\command", command);
    }
}

RecordingShellOpen::~RecordingShellOpen() {
    if (file_type()) {
        RegDeleteTreeW(HKEY_CLASSES_ROOT, RECORDING_TYPE);
        if (hadPrevious)
            set_default(kind, previous);
        else
            RegDeleteKeyW(HKEY_CLASSES_ROOT, kind.c_str());
    } else if (hadPrevious) {
        set_default(kind + L"\\shell\\open\\command", previous);
    } else {
        RegDeleteTreeW(HKEY_CLASSES_ROOT, (kind + L"\\shell\\open\\command").c_str());
    }
}

std::string RecordingShellOpen::opened() const {
    for (int i = 0; i < 100; ++i) {
        std::vector<uint8_t> text = read_file(marker);
        // cmd creates the file before echo writes to it, so an empty file counts as not yet run.
        if (!text.empty()) return std::string(text.begin(), text.end());
        Sleep(50);
    }
    return std::string();
}
