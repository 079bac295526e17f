// Shortcuts written into temporary folders and read back through the shell.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <string>
#include <vector>

#include "base/shortcuts.h"
#include "base/paths.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace {

// The buffer travels out with the returned struct, so every test that calls this hands the result
// to free_wide_string at its end.
WideString wide(const std::wstring& text) {
    WideString s = {};
    assign(&s, text.c_str());
    return s;
}

// Built from iterators, so NUL bytes inside a link file are kept and the size is the true file
// size.
std::string file_bytes(const std::wstring& path) {
    std::vector<uint8_t> bytes = read_file(path);
    return std::string(bytes.begin(), bytes.end());
}

// The -1 defaults survive when a link cannot be loaded, so a failed read cannot pass for the
// expected icon index 0 or for a real show command. Two failed reads do compare equal, so a test
// that compares two contents must also check fields against known values.
struct LinkContent {
    std::wstring path, arguments, icon, workingFolder, description;
    int iconIndex = -1;
    int showCommand = -1;
    bool operator==(const LinkContent& o) const {
        return path == o.path && arguments == o.arguments && icon == o.icon && iconIndex == o.iconIndex &&
               workingFolder == o.workingFolder && description == o.description && showCommand == o.showCommand;
    }
};

// The show command as stored in the link's header (offset 0x3C of the shell
// link format). Read from the file because Wine's link loader does not hand
// it back through GetShowCmd.
int stored_show_command(const std::string& bytes) {
    // The field occupies bytes 0x3C to 0x3F, so the file must hold at least 0x40 bytes.
    if (bytes.size() < 0x40) return -1;
    // Lowest byte first: 07 00 00 00 gives 7, which is SW_SHOWMINNOACTIVE. Without the casts a
    // byte of 0x80 or more could be sign-extended and its set bits would spoil the higher bytes.
    return (unsigned char)bytes[0x3C] | (unsigned char)bytes[0x3D] << 8 | (unsigned char)bytes[0x3E] << 16 |
           (unsigned char)bytes[0x3F] << 24;
}

// Needs COM initialised on the calling thread, which the fixture's SetUp does. If the object
// cannot be created or the file cannot be loaded, the content comes back with its defaults.
LinkContent read_link(const std::wstring& link) {
    LinkContent content;
    IShellLinkW* shellLink = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, (void**)&shellLink)))
        return content;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, (void**)&file))) {
        if (SUCCEEDED(file->Load(link.c_str(), STGM_READ))) {
            wchar_t text[MAX_PATH] = {};
            // SLGP_RAWPATH asks for the path as it is stored, with environment variables left
            // unexpanded.
            shellLink->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH);
            content.path = text;
            // Emptied before each getter, so that one which leaves the buffer alone yields an
            // empty text and not the previous field's.
            text[0] = 0;
            shellLink->GetArguments(text, MAX_PATH);
            content.arguments = text;
            text[0] = 0;
            shellLink->GetIconLocation(text, MAX_PATH, &content.iconIndex);
            content.icon = text;
            text[0] = 0;
            shellLink->GetWorkingDirectory(text, MAX_PATH);
            content.workingFolder = text;
            text[0] = 0;
            shellLink->GetDescription(text, MAX_PATH);
            content.description = text;
            content.showCommand = stored_show_command(file_bytes(link));
        }
        // QueryInterface took a reference of its own, so both interface pointers have to be
        // released.
        file->Release();
    }
    shellLink->Release();
    return content;
}

// COM is started and ended on the thread that runs the test body. The temporary folder is a
// member, so it outlives TearDown and goes away with the fixture object.
class Shortcuts : public ::testing::Test {
protected:
    void SetUp() override { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    void TearDown() override { CoUninitialize(); }
    TempFolder temp;
};

TEST_F(Shortcuts, StartupLinkIsNamedAfterTheExecutableAndRunsScheduledChangeMinimised) {
    std::wstring startup = temp.subfolder(L"Startup");
    // The executable lies beside the Startup folder, not in it. The ".." is resolved by
    // GetFullPathNameW below, because the plain full path is what the link is compared with.
    std::wstring exePath = startup + L"\\..\\Dorvex.exe";
    ASSERT_TRUE(write_file(exePath, ""));
    wchar_t full[MAX_PATH];
    GetFullPathNameW(exePath.c_str(), MAX_PATH, full, nullptr);
    WideString folder = wide(startup), exe = wide(full), link = {};

    // With no name given, the link takes the executable's: Dorvex.exe becomes Dorvex.lnk.
    link_path_in_folder(&link, &folder, &exe, nullptr);
    EXPECT_EQ(startup + L"\\Dorvex.lnk", text_of(&link));

    apply_startup_shortcut_rule(&link, &exe, true);
    LinkContent content = read_link(text_of(&link));
    EXPECT_TRUE(equals_ascii_nocase(full, content.path.c_str())) << content.path;
    EXPECT_EQ(L"/s", content.arguments);
    EXPECT_EQ(SW_SHOWMINNOACTIVE, content.showCommand);
    EXPECT_TRUE(equals_ascii_nocase(full, content.icon.c_str())) << content.icon;
    EXPECT_EQ(0, content.iconIndex);
    EXPECT_EQ(L"", content.workingFolder);

    // An existing shortcut is kept as it is, even when it says something else.
    ASSERT_TRUE(write_file(text_of(&link), "old"));
    // The planted text is no valid link, so rewriting the file in any way would show in the
    // comparison.
    apply_startup_shortcut_rule(&link, &exe, true);
    EXPECT_EQ("old", file_bytes(text_of(&link)));

    apply_startup_shortcut_rule(&link, &exe, false);
    EXPECT_FALSE(PathFileExistsW(text_of(&link)));
    // The second removal finds nothing to delete and must leave it that way.
    apply_startup_shortcut_rule(&link, &exe, false);
    EXPECT_FALSE(PathFileExistsW(text_of(&link)));

    free_wide_string(&folder);
    free_wide_string(&exe);
    free_wide_string(&link);
}

TEST_F(Shortcuts, DesktopStartLinkWrittenTwiceGivesTheSameFile) {
    std::wstring desktop = temp.subfolder(L"Desktop");
    WideString folder = wide(desktop), exe = {}, link = {};
    module_path(&exe);
    // The given name replaces the executable's, leading space included, so the file is "
    // Start.lnk" whatever the test program is called.
    link_path_in_folder(&link, &folder, &exe, L" Start");
    EXPECT_EQ(desktop + L"\\ Start.lnk", text_of(&link));

    // The link records the time stamps of the folders on the target's path, and
    // Wine's file system moves their access times; what the link says and its
    // size must not change.
    ASSERT_TRUE(create_shortcut(text_of(&link), text_of(&exe), L"/s /z", SW_SHOWNORMAL));
    std::string first = file_bytes(text_of(&link));
    LinkContent firstContent = read_link(text_of(&link));
    ASSERT_TRUE(create_shortcut(text_of(&link), text_of(&exe), L"/s /z", SW_SHOWNORMAL));
    std::string second = file_bytes(text_of(&link));
    // Two empty reads would also have equal sizes, so the first must have content for the next
    // check to mean anything.
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first.size(), second.size());
    LinkContent content = read_link(text_of(&link));
    EXPECT_TRUE(firstContent == content);
    EXPECT_EQ(L"/s /z", content.arguments);
    EXPECT_EQ(SW_SHOWNORMAL, content.showCommand);
    EXPECT_STREQ(text_of(&exe), content.path.c_str());

    WIN32_FIND_DATAW found;
    // Counts the links in the folder, so that a second write which added another .lnk file under a
    // new name would be noticed.
    HANDLE search = FindFirstFileW((desktop + L"\\*.lnk").c_str(), &found);
    int links = 0;
    if (search != INVALID_HANDLE_VALUE) {
        // FindFirstFileW has already delivered one match, so it is counted before the next is
        // asked for.
        do ++links;
        while (FindNextFileW(search, &found));
        FindClose(search);
    }
    EXPECT_EQ(1, links);

    free_wide_string(&folder);
    free_wide_string(&exe);
    free_wide_string(&link);
}

// The Startup folder named in the registry is missing, so the system does not
// know it, while the current folder is a fresh one for the test.
struct UnknownStartupFolder {
    // Stays open for the life of the object, because the destructor writes the old value back
    // through it.
    HKEY key = nullptr;
    // The raw bytes are kept together with their type, so the value can be restored exactly,
    // whether or not it was an expandable string.
    std::vector<BYTE> old;
    DWORD oldType = 0;
    bool hadValue = false;
    wchar_t oldFolder[MAX_PATH] = {};
    UnknownStartupFolder(const std::wstring& current) {
        GetCurrentDirectoryW(MAX_PATH, oldFolder);
        SetCurrentDirectoryW(current.c_str());
        RegCreateKeyExW(HKEY_CURRENT_USER,
                        L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders", 0, nullptr, 0,
                        KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key, nullptr);
        // The first query passes no buffer and only learns the type and size; the second fetches
        // the data into a vector of that size.
        DWORD size = 0;
        hadValue = RegQueryValueExW(key, L"Startup", nullptr, &oldType, nullptr, &size) == ERROR_SUCCESS;
        old.resize(size);
        if (hadValue) RegQueryValueExW(key, L"Startup", nullptr, &oldType, old.data(), &size);
        // An array and not a pointer, so that sizeof counts the whole text in bytes with its
        // terminator, as the registry expects for a string value.
        const wchar_t missing[] = L"C:\\dorvex_no_such_startup_folder";
        RegSetValueExW(key, L"Startup", 0, REG_EXPAND_SZ, (const BYTE*)missing, sizeof missing);
    }
    // Also runs when an ASSERT leaves the test early. A value that was not there before is deleted
    // rather than written back empty.
    ~UnknownStartupFolder() {
        if (hadValue)
            RegSetValueExW(key, L"Startup", 0, oldType, old.data(), (DWORD)old.size());
        else
            RegDeleteValueW(key, L"Startup");
        RegCloseKey(key);
        // The current folder must leave the temporary one, since Windows does not remove a
        // directory that a process is using as its current one.
        SetCurrentDirectoryW(oldFolder);
    }
};

// Without a Startup folder the start-up shortcut is neither made nor removed,
// least of all in the current folder.
TEST_F(Shortcuts, UnknownStartupFolderChangesNothing) {
    std::wstring current = temp.subfolder(L"Current");
    WideString exe = {}, folder = {};
    module_path(&exe);
    std::wstring stem = text_of(&exe);
    stem = stem.substr(stem.rfind(L'\\') + 1);
    // This is where a link would land if an empty folder path were taken as the current folder: a
    // module a.exe would give Current\a.lnk.
    std::wstring stray = current + L"\\" + stem.substr(0, stem.rfind(L'.')) + L".lnk";
    {
        // The inner block limits the changed registry value and current folder to these checks.
        UnknownStartupFolder unknown(current);
        special_folder(&folder, CSIDL_STARTUP);
        // The rest proves nothing unless the system really reports no Startup folder, so the test
        // stops here otherwise.
        ASSERT_EQ(0u, folder.length);

        update_startup_shortcut(true);
        EXPECT_FALSE(file_exists(stray));
        // Planted so that switching the shortcut off has something it could wrongly delete.
        ASSERT_TRUE(write_file(stray, "planted"));
        update_startup_shortcut(false);
        EXPECT_TRUE(file_exists(stray));
    }
    free_wide_string(&exe);
    free_wide_string(&folder);
}

TEST_F(Shortcuts, ShortcutPathLiesInTheSpecialFolderAndReportsExistence) {
    WideString link = {}, exe = {}, folder = {}, own = {};
    special_folder(&folder, CSIDL_SENDTO);
    module_path(&own);
    // The name is passed without its extension. The link path and the executable path must be
    // filled in even though the result is false.
    bool exists = shortcut_path(CSIDL_SENDTO, &link, &exe, L"dorvex_no_such_link");
    EXPECT_FALSE(exists);
    EXPECT_EQ(std::wstring(text_of(&folder)) + L"\\dorvex_no_such_link.lnk", text_of(&link));
    EXPECT_STREQ(text_of(&own), text_of(&exe));
    free_wide_string(&link);
    free_wide_string(&exe);
    free_wide_string(&folder);
    free_wide_string(&own);
}

}  // namespace
