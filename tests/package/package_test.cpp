// The release package as a user has it: unpacked by tests/package/run.sh into
// a new folder of a fresh Wine prefix, with an empty Dorvex.ini put beside
// Dorvex.exe. DORVEX_PACKAGE_FOLDER names that folder.
#include <gtest/gtest.h>
#include <shlobj.h>
#include <webp/encode.h>
#include <algorithm>

#include "dorvex_version.h"
#include "support/e2e_support.h"
#include "e2e/webp_pictures.h"
#include "support/heif_decode.h"
#include "wallpaper/wallpaper_fixture.h"

using namespace e2e;
using namespace wallpaper_test;

namespace {

// Limit handed to each start of Dorvex.exe below. The tests assert that the run finished before
// they look at its exit code or at save_wp.bmp.
const DWORD RUN_TIMEOUT = 60000;

// GetEnvironmentVariableW returns 0 for an unset variable and, when the buffer is too small, the
// size it needs. With MAX_PATH at 260, a path of 259 characters fits, while one of 260 returns
// 261. Both failures become an empty string, which SetUp reports.
std::wstring package_folder() {
    wchar_t path[MAX_PATH] = {};
    DWORD n = GetEnvironmentVariableW(L"DORVEX_PACKAGE_FOLDER", path, MAX_PATH);
    return n && n < MAX_PATH ? path : L"";
}

// The bytes are copied one for one, so carriage returns survive for the line-end count and a zero
// byte does not end the text.
std::string text_of_file(const std::wstring& path) {
    std::vector<uint8_t> bytes = read_file(path);
    return std::string(bytes.begin(), bytes.end());
}

bool is_language_module(const std::wstring& path) {
    // Mapped as data, the module runs no DllMain and loads none of its imports; the image-resource
    // flag lays it out so that its resources can be found.
    HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module) return false;
    HRSRC marker = FindResourceW(module, MAKEINTRESOURCEW(1), (LPCWSTR)RT_RCDATA);
    // The size is checked first so that memcmp stays inside the resource. Seven bytes are the six
    // letters and a zero, so a marker that goes on after "Dorvex" does not match. The comparison
    // has to come before FreeLibrary, as the resource lies in the module's mapping.
    bool marked = marker && SizeofResource(module, marker) >= 7 &&
                  memcmp(LockResource(LoadResource(module, marker)), "Dorvex\0", 7) == 0;
    FreeLibrary(module);
    return marked;
}

// The language modules the build made: the marked DLLs of the output folder.
std::vector<std::wstring> built_language_modules() {
    std::vector<std::wstring> modules;
    for (const std::wstring& name : list_tree(output_folder())) {
        // The length test keeps the pointer to the last four characters inside the name, and turns
        // down a file called just ".dll".
        bool dll = name.size() > 4 && _wcsicmp(name.c_str() + name.size() - 4, L".dll") == 0;
        // A backslash marks a folder or something inside one, so only top-level DLLs count.
        // is_language_module comes last because it has to open the file.
        if (dll && name.find(L'\\') == std::wstring::npos && is_language_module(output_folder() + L"\\" + name))
            modules.push_back(name);
    }
    return modules;
}

class Package : public ::testing::Test {
protected:
    // Set when the fixture is constructed, which gtest does afresh for each test, before SetUp
    // runs.
    std::wstring folder = package_folder();

    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running; with an empty folder, file()
        // would build paths from the root of the current drive.
        ASSERT_FALSE(folder.empty()) << "DORVEX_PACKAGE_FOLDER is not set: run tests/package/run.sh";
    }

    std::wstring file(const std::wstring& name) const { return folder + L"\\" + name; }
};

// The two lists must be equal, so a surplus file fails the test just as a missing one does. Only
// expected is sorted here: the comparison relies on list_tree returning its names in sorted order.
TEST_F(Package, HoldsTheProgramItsModulesThePlugInAndTheTexts) {
    std::vector<std::wstring> expected = {L"Dorvex.exe", L"ReadMe.txt", L"licences\\", L"plugins\\",
                                          L"plugins\\heif.spi", L"plugins\\webp.spi"};
    std::vector<std::wstring> modules = built_language_modules();
    // The expected modules come from a scan of the build's output, so this catches a scan that
    // came back without the one module that must be there.
    EXPECT_NE(std::find(modules.begin(), modules.end(), L"English.dll"), modules.end());
    expected.insert(expected.end(), modules.begin(), modules.end());
    // The help file is expected only if the build made one; otherwise its presence in the package
    // is a failure.
    if (file_exists(output_folder() + L"\\Dorvex.chm")) expected.push_back(L"Dorvex.chm");
    std::vector<std::wstring> found, licences;
    const std::wstring licenceFolder = L"licences\\";
    for (const std::wstring& name : list_tree(folder)) {
        // rfind from position 0 is a prefix test. The entry for the folder itself goes to found,
        // where expected lists it; the files inside are judged by their text instead of their
        // names.
        if (name.rfind(licenceFolder, 0) == 0 && name != licenceFolder)
            licences.push_back(name);
        else if (name != L"Dorvex.ini" && name != L"save_wp.bmp")  // what a run adds
            found.push_back(name);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, found);
    for (const std::wstring& module : modules) {
        EXPECT_EQ(read_file(output_folder() + L"\\" + module), read_file(file(module))) << module.c_str();
    }

    // Each library's licence text, recognised by its copyright holders.
    const struct {
        // Used only in the failure message; holder is the text searched for.
        const char* library;
        const char* holder;
    } notices[] = {{"zlib", "Jean-loup Gailly and Mark Adler"},
                   {"libjpeg-turbo", "D. R. Commander"},
                   {"the IJG's libjpeg", "Thomas G. Lane"},
                   {"libwebp", "Copyright (c) 2010, Google Inc."},
                   {"libdeflate", "Eric Biggers"},
                   {"libheif", "2017 struktur AG, Joachim Bauch"},
                   {"libde265", "openHEVC contributors"},
                   {"libheif's and libde265's LGPL", "GNU LESSER GENERAL PUBLIC LICENSE"},
                   {"dav1d", "VideoLAN and dav1d authors"},
                   {"the MinGW-w64 runtime", "the mingw-w64 project"}};
    // One file may satisfy several notices, but each holder must stand unbroken within a single
    // file.
    for (const auto& notice : notices) {
        bool present = false;
        for (const std::wstring& name : licences)
            present = present || text_of_file(file(name)).find(notice.holder) != std::string::npos;
        EXPECT_TRUE(present) << "no licence text of " << notice.library;
    }

    // The IJG's licence asks binary distributions to say this in their documentation.
    std::string readMe = text_of_file(file(L"ReadMe.txt"));
    // The search is byte for byte, so the sentence must not be wrapped across two lines in
    // ReadMe.txt.
    EXPECT_NE(readMe.find("based in part on the work of the Independent JPEG Group"), std::string::npos);
    // The LGPL lets users put a libheif of their own in: heif.spi is that part.
    EXPECT_NE(readMe.find("replace heif.spi"), std::string::npos);
    EXPECT_NE(readMe.find("Dorvex " DORVEX_VERSION_STRING), std::string::npos);
    size_t lineEnds = std::count(readMe.begin(), readMe.end(), '\n');
    // Keeps the comparison below from passing on a text with no line ends at all, where both
    // counts would be 0.
    EXPECT_GT(lineEnds, 10u);
    EXPECT_EQ(lineEnds, (size_t)std::count(readMe.begin(), readMe.end(), '\r')) << "lines must end in CR LF";
}

std::wstring version_string(const std::vector<uint8_t>& info, const wchar_t* name) {
    void* value = nullptr;
    UINT length = 0;
    // The string table is looked up by language and code page: 0409 is US English, 04B0 is code
    // page 1200, Unicode.
    std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    // A missing entry gives a text of its own, so that it can be told from an empty one; the
    // FileDescription check depends on this.
    if (!VerQueryValueW(info.data(), key.c_str(), &value, &length) || !value) return L"(none)";
    // The length counts the closing null, which is dropped here. The copy matters because value
    // points into info.
    return std::wstring((const wchar_t*)value, length ? length - 1 : 0);
}

TEST_F(Package, ExecutableCarriesTheProductNameAndVersion) {
    std::wstring exe = file(L"Dorvex.exe");
    DWORD handle = 0, size = GetFileVersionInfoSizeW(exe.c_str(), &handle);
    ASSERT_GT(size, 0u);
    std::vector<uint8_t> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, size, info.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", (void**)&fixed, &length));
    // Makes sure the whole structure is there before its fields are read.
    ASSERT_GE(length, sizeof *fixed);
    // MAKELONG takes the low word first. Version 2.5.3 would give high 0x00020005 and low
    // 0x00030000, that is 2.5.3.0.
    const DWORD high = MAKELONG(DORVEX_VERSION_MINOR, DORVEX_VERSION_MAJOR), low = MAKELONG(0, DORVEX_VERSION_PATCH);
    EXPECT_EQ(high, fixed->dwFileVersionMS);
    EXPECT_EQ(low, fixed->dwFileVersionLS);
    EXPECT_EQ(high, fixed->dwProductVersionMS);
    EXPECT_EQ(low, fixed->dwProductVersionLS);
    EXPECT_EQ((DWORD)VFT_APP, fixed->dwFileType);
    EXPECT_EQ(L"Dorvex", version_string(info, L"ProductName"));
    EXPECT_EQ(DORVEX_VERSION_TEXT, version_string(info, L"ProductVersion"));
    EXPECT_EQ(DORVEX_VERSION_TEXT, version_string(info, L"FileVersion"));
    EXPECT_EQ(L"Dorvex.exe", version_string(info, L"OriginalFilename"));
    EXPECT_NE(L"(none)", version_string(info, L"FileDescription"));
    // The zip, and so the folder it unpacks to, is named after the same version.
    EXPECT_EQ(L"Dorvex-" DORVEX_VERSION_TEXT L"-win64", folder.substr(folder.find_last_of(L'\\') + 1));
}

std::wstring app_data_path() {
    wchar_t path[MAX_PATH] = {};
    return SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path) == S_OK ? path : L"";
}

// Portable: with the empty Dorvex.ini beside it, a scheduled change applies a
// WebP picture through the package's plug-in, and the store, the wallpaper
// and everything else it writes stay in the package folder.
TEST_F(Package, RunsPortableAndAppliesWebpThroughItsPlugIn) {
    ASSERT_TRUE(file_exists(file(L"Dorvex.ini")));
    // This test needs the store untouched. The HEIC and AVIF test writes to the same file, so it
    // must stay below this one, as gtest runs tests in declaration order by default.
    ASSERT_EQ(0u, read_file(file(L"Dorvex.ini")).size()) << "the run script puts an empty store beside Dorvex.exe";
    // Taken before anything runs. It already contains Dorvex.ini, so save_wp.bmp is the one name
    // the change may add.
    std::vector<std::wstring> before = list_tree(folder);
    std::wstring appData = app_data_path();
    ASSERT_FALSE(appData.empty());
    std::vector<std::wstring> appDataBefore = list_tree(appData);

    TempFolder pictures;
    // A picture of exactly the screen's size can be compared with the wallpaper pixel by pixel.
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    std::vector<uint8_t> bgra = webp_test_pixels(width, height, 5, true);
    uint8_t* encoded = nullptr;
    // Quality 85 is lossy, so the wallpaper is later compared with a reference made from these
    // encoded bytes, not with bgra.
    std::string webp = take_webp(encoded, WebPEncodeBGRA(bgra.data(), width, height, width * 4, 85, &encoded));
    ASSERT_FALSE(webp.empty());
    std::wstring picture = pictures.file(L"holiday.webp");
    ASSERT_TRUE(write_file(picture, webp.data(), webp.size()));

    // List 0 holds the picture, the plug-in folder is the package's; no calendar.
    RunResult set = run_dorvexini(L"set " + quoted(file(L"Dorvex.ini")) + L" 36=7 101=1 23=0 " +
                                  quoted(L"109=l:" + picture) + L" " + quoted(L"4=s:" + file(L"plugins")));
    ASSERT_TRUE(set.finished);
    ASSERT_EQ(0u, set.exitCode) << set.output;

    // Started from elsewhere, as a shortcut starts it.
    RunResult change = run(file(L"Dorvex.exe"), L"/s /z", RUN_TIMEOUT, L"C:\\");
    ASSERT_TRUE(change.finished);
    EXPECT_EQ(0u, change.exitCode);

    Bitmap shown = read_bmp(file(L"save_wp.bmp"));
    ASSERT_EQ(width, shown.width);
    EXPECT_EQ("", picture_difference(shown, webp_reference(webp)));
    // Points the settings at the package's store before the stored values are checked.
    assign(&settingsPath, file(L"Dorvex.ini").c_str());
    EXPECT_EQ(0, stored_int(36));  // the change moved on to list 0
    EXPECT_EQ(0, stored_int(93));  // and showed its entry 0
    EXPECT_EQ(1, stored_int(37));
    EXPECT_TRUE(equals_ascii_nocase(file(L"save_wp.bmp").c_str(), desktop_value(L"Wallpaper").text().c_str()))
        << desktop_value(L"Wallpaper").text().c_str();

    std::vector<std::wstring> after = list_tree(folder), expectedAfter = before;
    expectedAfter.push_back(L"save_wp.bmp");
    // The new name was added at the end; sorting puts it where list_tree reports it.
    std::sort(expectedAfter.begin(), expectedAfter.end());
    EXPECT_EQ(expectedAfter, after);
    EXPECT_EQ(appDataBefore, list_tree(appData));
    // Also catches a Dorvex folder that was there before the run, which the comparison of the two
    // listings would let through.
    EXPECT_FALSE(directory_exists(appData + L"\\Dorvex"));
}

// A HEIC and an AVIF photo of the screen's size, made by Debian's encoders,
// shown by "/s /z" through the package's heif.spi as libheif decodes them.
TEST_F(Package, AppliesHeicAndAvifThroughItsPlugIn) {
    // An ASSERT leaves the whole test, so a fatal failure on the HEIC picture means the AVIF one
    // is not tried.
    for (const wchar_t* name : {L"screen.heic", L"screen.avif"}) {
        SCOPED_TRACE(name);
        HeifDecode decode = read_heif_decode(name);
        // The loop below reads channels 0, 1 and 2 of each pixel as red, green and blue.
        ASSERT_EQ(decode.channels, 3u) << "no decode beside the picture: run the heif_pictures test first";
        ASSERT_EQ((int)decode.width, GetSystemMetrics(SM_CXSCREEN));
        ASSERT_EQ((int)decode.height, GetSystemMetrics(SM_CYSCREEN));
        Bitmap expected;
        expected.width = decode.width, expected.height = decode.height;
        for (uint32_t y = 0; y < decode.height; ++y)
            for (uint32_t x = 0; x < decode.width; ++x)
                expected.pixels.push_back(RGB(decode.at(x, y)[0], decode.at(x, y)[1], decode.at(x, y)[2]));
        TempFolder pictures;
        std::wstring picture = pictures.file(name);
        ASSERT_TRUE(CopyFileW(heif_picture_path(name).c_str(), picture.c_str(), FALSE));
        // Each pass sets list and position again, because the change before it moved the store on:
        // 36 goes from 7 to 0, as the WebP test shows.
        RunResult set = run_dorvexini(L"set " + quoted(file(L"Dorvex.ini")) + L" 36=7 101=1 23=0 " +
                                      quoted(L"109=l:" + picture) + L" " + quoted(L"4=s:" + file(L"plugins")));
        ASSERT_TRUE(set.finished);
        ASSERT_EQ(0u, set.exitCode) << set.output;
        RunResult change = run(file(L"Dorvex.exe"), L"/s /z", RUN_TIMEOUT, L"C:\\");
        ASSERT_TRUE(change.finished);
        EXPECT_EQ(0u, change.exitCode);
        EXPECT_EQ("", picture_difference(read_bmp(file(L"save_wp.bmp")), expected));
    }
}

}  // namespace
