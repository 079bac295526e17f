// The HTML Help control is never loaded from beside the executable: a
// portable Dorvex may sit in a downloads folder where anyone can leave a DLL.
#include <gtest/gtest.h>
#include "support/e2e_support.h"

using namespace e2e;

namespace {

// The class registration of the HTML Help control made to name a file that
// does not exist, so that Dorvex falls back to loading the control itself;
// the registered path comes back afterwards.
struct RegisteredHelpControlBroken {
    static constexpr const wchar_t* KEY = L"CLSID\\{ADB880A6-D8FF-11CF-9377-00AA003B7A11}\\InprocServer32";
    std::wstring previous;
    RegisteredHelpControlBroken() {
        wchar_t old[MAX_PATH] = {};
        LONG size = sizeof old;
        if (RegQueryValueW(HKEY_CLASSES_ROOT, KEY, old, &size) == ERROR_SUCCESS) previous = old;
        set(L"C:\\no such folder\\hhctrl.ocx");
    }
    ~RegisteredHelpControlBroken() {
        if (!previous.empty()) set(previous);
    }
    static void set(const std::wstring& path) {
        HKEY key;
        if (RegCreateKeyExW(HKEY_CLASSES_ROOT, KEY, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr)) return;
        RegSetValueExW(key, nullptr, 0, REG_SZ, (const BYTE*)path.c_str(), (DWORD)(path.size() + 1) * sizeof(wchar_t));
        RegCloseKey(key);
    }
};

// Wine loads its own control for any file named hhctrl.ocx unless told to
// prefer a native one, as Windows always does: Dorvex and rundll32 get that
// order for the test (keys that Windows does not read).
struct NativeHelpControlFirst {
    static constexpr const wchar_t* PROGRAMS[] = {L"Dorvex.exe", L"rundll32.exe"};
    static std::wstring key(const wchar_t* program) {
        return std::wstring(L"Software\\Wine\\AppDefaults\\") + program + L"\\DllOverrides";
    }
    NativeHelpControlFirst() {
        for (const wchar_t* program : PROGRAMS) {
            HKEY k;
            if (RegCreateKeyExW(HKEY_CURRENT_USER, key(program).c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k,
                                nullptr))
                continue;
            static const wchar_t order[] = L"native,builtin";
            RegSetValueExW(k, L"hhctrl.ocx", 0, REG_SZ, (const BYTE*)order, sizeof order);
            RegCloseKey(k);
        }
    }
    ~NativeHelpControlFirst() {
        for (const wchar_t* program : PROGRAMS) {
            std::wstring appKey = key(program);
            RegDeleteTreeW(HKEY_CURRENT_USER, appKey.substr(0, appKey.rfind(L'\\')).c_str());
        }
    }
};

}  // namespace

TEST(HelpModule, APlantedHhctrlBesideThePortableProgramIsNotLoaded) {
    TempFolder folder;
    ASSERT_TRUE(make_app_folder(folder, L"Dorvex.exe", true));
    ASSERT_TRUE(write_file(folder.file(L"Dorvex.ini"), ""));  // portable: nothing outside the folder
    ASSERT_TRUE(copy_from_output(L"test_modules\\hhctrl.ocx", folder, L"hhctrl.ocx"));
    const std::wstring marker = folder.file(L"planted.txt");
    NativeHelpControlFirst native;
    {
        RegisteredHelpControlBroken broken;
        // The interactive start binds the help control after the window's
        // first paint, before its message loop: closing the window then ends it.
        Child app;
        ASSERT_TRUE(start(&app, folder.file(L"Dorvex.exe"), L"", folder.path));
        RunResult closed = run_winwatch(
            L"wait --class Dorvex_main_class --pid " + std::to_wstring(app.pid) + L" --close --timeout 20000", 30000);
        DWORD exitCode = 1;
        EXPECT_TRUE(wait(&app, 30000, &exitCode)) << closed.output;
        EXPECT_EQ(exitCode, 0u);
    }
    EXPECT_FALSE(file_exists(marker)) << "the planted hhctrl.ocx was loaded";

    // The plant works: loaded by its path, it leaves its mark.
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    RunResult loaded =
        run(std::wstring(system) + L"\\rundll32.exe", folder.file(L"hhctrl.ocx") + L",Mark", 30000, folder.path);
    EXPECT_TRUE(loaded.finished);
    EXPECT_TRUE(file_exists(marker)) << loaded.output;
}
