// Dorvex.exe started from a temporary copy of the output folder: the name
// check, where the settings live, the language module and the handover to a
// running instance.
#include <gtest/gtest.h>
#include "support/e2e_support.h"

using namespace e2e;

namespace {

const DWORD RUN_TIMEOUT = 30000;

struct Outcome {
    bool exited = false;
    DWORD exitCode = 0;
    bool boxShown = false;
    std::string title, message, report;
};

// Runs the program and answers the windows it shows: an error box is noted
// and confirmed, a main window is closed, so that nothing blocks the test.
Outcome run_app(const TempFolder& folder, const std::wstring& exeName, const std::wstring& arguments = L"") {
    Outcome outcome;
    Child app;
    if (!start(&app, folder.file(exeName), arguments, folder.path)) return outcome;
    const std::wstring pid = std::to_wstring(app.pid);
    ULONGLONG deadline = GetTickCount64() + RUN_TIMEOUT;
    while (GetTickCount64() < deadline) {
        if (WaitForSingleObject(app.process, 50) == WAIT_OBJECT_0) break;
        if (find_window({L"Dorvex_main_class", L"", app.pid})) {
            outcome.report +=
                run_winwatch(L"wait --class Dorvex_main_class --pid " + pid + L" --close --timeout 5000", 15000).output;
        } else if (!outcome.boxShown && find_window({L"#32770", L"", app.pid})) {
            RunResult watch = run_winwatch(L"wait --class #32770 --pid " + pid + L" --press OK --timeout 5000", 15000);
            auto facts = parse_facts(watch.output);
            outcome.boxShown = true;
            outcome.title = facts["title"];
            outcome.message = facts["message"];
            outcome.report += watch.output;
        }
    }
    if (!wait(&app, 1000, &outcome.exitCode)) {
        outcome.report += "still running; windows:\n" + describe_windows(app.pid);
        return outcome;
    }
    outcome.exited = true;
    return outcome;
}

// True when one line of the watcher's report (its line ends "\r\n") is line.
bool has_line(const std::string& report, const std::string& line) {
    for (size_t at = report.find(line); at != std::string::npos; at = report.find(line, at + 1)) {
        size_t end = at + line.size();
        if ((at == 0 || report[at - 1] == '\n') && (end == report.size() || report[end] == '\r' || report[end] == '\n'))
            return true;
    }
    return false;
}

void expect_clean_run(const Outcome& o) {
    EXPECT_TRUE(o.exited) << o.report;
    EXPECT_EQ(o.exitCode, 0u);
    EXPECT_FALSE(o.boxShown) << o.report;
}

void expect_error_box(const Outcome& o, const char* message) {
    EXPECT_TRUE(o.boxShown);
    EXPECT_EQ(o.title, "Error") << o.report;
    EXPECT_EQ(o.message, message) << o.report;
    EXPECT_TRUE(o.exited) << o.report;
    EXPECT_EQ(o.exitCode, 0u);
}

// The application-data "Dorvex" folder is moved aside for the test and the
// previous state put back afterwards, so the test sees whether the program
// creates it.
struct AppDataFolderAside {
    std::wstring folder, aside;
    bool existed = false;
    AppDataFolderAside() {
        std::wstring appData = app_data_folder();
        if (appData.empty()) return;
        folder = appData + L"\\Dorvex";
        aside = appData + L"\\Dorvex.e2e-" + std::to_wstring(GetCurrentProcessId());
        existed = directory_exists(folder);
        if (existed && !MoveFileW(folder.c_str(), aside.c_str())) folder.clear();
    }
    ~AppDataFolderAside() {
        if (folder.empty()) return;
        remove_tree(folder);
        if (existed) MoveFileW(aside.c_str(), folder.c_str());
    }
};

TEST(Startup, RunsOnlyUnderItsOwnName) {
    struct Case {
        const wchar_t* exeName;
        bool runs;
    } cases[] = {{L"DORVEX.EXE", true}, {L"dorvex.exe", true}, {L"Dorvex2.exe", false}, {L"Dorvex.x.exe", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.exeName);
        TempFolder folder;
        ASSERT_TRUE(make_app_folder(folder, c.exeName, true));
        ASSERT_TRUE(write_file(folder.file(L"Dorvex.ini"), ""));  // keeps the run inside the folder
        Outcome o = run_app(folder, c.exeName);
        if (c.runs) {
            expect_clean_run(o);
        } else {
            expect_error_box(o, "Failed to execute file.");
        }
    }
}

TEST(Startup, StoreBesideTheExecutableKeepsAppDataUntouched) {
    AppDataFolderAside aside;
    ASSERT_FALSE(aside.folder.empty());
    ASSERT_FALSE(directory_exists(aside.folder));
    TempFolder folder;
    ASSERT_TRUE(make_app_folder(folder, L"Dorvex.exe", true));
    ASSERT_TRUE(write_file(folder.file(L"Dorvex.ini"), ""));
    expect_clean_run(run_app(folder, L"Dorvex.exe"));
    EXPECT_FALSE(directory_exists(aside.folder));
}

TEST(Startup, WithoutAStoreBesideItTheAppDataFolderIsCreated) {
    AppDataFolderAside aside;
    ASSERT_FALSE(aside.folder.empty());
    ASSERT_FALSE(directory_exists(aside.folder));
    TempFolder folder;
    ASSERT_TRUE(make_app_folder(folder, L"Dorvex.exe", true));
    expect_clean_run(run_app(folder, L"Dorvex.exe"));
    EXPECT_TRUE(directory_exists(aside.folder));
    EXPECT_FALSE(file_exists(folder.file(L"Dorvex.ini")));
}

// A file where the "Dorvex" folder belongs: the folder cannot be made, so the
// program has no place for its settings and refuses to run.
TEST(Startup, AppDataFolderThatCannotBeMadeIsAnError) {
    AppDataFolderAside aside;
    ASSERT_FALSE(aside.folder.empty());
    ASSERT_TRUE(write_file(aside.folder, "not a folder"));
    TempFolder folder;
    ASSERT_TRUE(make_app_folder(folder, L"Dorvex.exe", true));
    expect_error_box(run_app(folder, L"Dorvex.exe"), "Failed to execute file.");
    EXPECT_FALSE(directory_exists(aside.folder));
}

TEST(Startup, LanguageModules) {
    // English.dll with its marker spoilt: a library that loads but is no module.
    // The caption of the main window's wallpaper group (1050) tells which
    // module the texts came from.
    struct Case {
        const char* name;
        bool english, spoiltEnglish, japanese;
        const wchar_t* chosen;  // languageModule in the store; null: none stored
        const char* groupCaption;  // null: no module, the start fails
    } cases[] = {
        {"none", false, false, false, nullptr, nullptr},
        {"English without marker", false, true, false, nullptr, nullptr},
        {"English without marker, Japanese fine", false, true, true, nullptr, nullptr},  // no fallback after a refusal
        {"only Japanese", false, false, true, nullptr, "壁紙"},  // fallback when English is missing
        {"English", true, false, false, nullptr, "Wallpaper"},
        {"both, Japanese chosen", true, false, true, L"Japanese", "壁紙"},
        {"both, English chosen", true, false, true, L"English", "Wallpaper"},
        {"Japanese chosen, only English", true, false, false, L"Japanese", "Wallpaper"},
        {"English chosen, only Japanese", false, false, true, L"English", "壁紙"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        ASSERT_TRUE(make_app_folder(folder, L"Dorvex.exe", c.english));
        if (c.chosen) {
            RunResult made = run(output_folder() + L"\\dorvexini.exe",
                                 L"make " + quoted(folder.file(L"Dorvex.ini")) + L" languageModule=s:" + c.chosen,
                                 RUN_TIMEOUT);
            ASSERT_TRUE(made.finished);
            ASSERT_EQ(made.exitCode, 0u) << made.output;
        } else {
            ASSERT_TRUE(write_file(folder.file(L"Dorvex.ini"), ""));
        }
        std::wstring english = output_folder() + L"\\English.dll";
        if (c.spoiltEnglish) {
            ASSERT_TRUE(copy_file_replacing(english, folder.file(L"English.dll"), std::string("Dorvex\0", 7),
                                            std::string("Dorvez\0", 7)));
        }
        if (c.japanese) {
            ASSERT_TRUE(copy_from_output(L"Japanese.dll", folder));
        }
        Outcome o = run_app(folder, L"Dorvex.exe");
        if (c.groupCaption) {
            expect_clean_run(o);
            EXPECT_TRUE(has_line(o.report, std::string("control=Button|1050|") + c.groupCaption)) << o.report;
        } else {
            expect_error_box(o, "Language file not found.");
        }
    }
}

TEST(Startup, SecondStartRestoresTheRunningWindowAndExits) {
    Child host;
    ASSERT_TRUE(start(&host, output_folder() + L"\\winwatch.exe",
                      L"host --class Dorvex_main_class --minimized --until-restored --timeout 20000", L"", true));
    ASSERT_NE(wait_for_window({L"Dorvex_main_class", L"", host.pid}, 10000), nullptr);

    TempFolder folder;
    ASSERT_TRUE(make_app_folder(folder, L"Dorvex.exe", true));
    ASSERT_TRUE(write_file(folder.file(L"Dorvex.ini"), ""));
    // A headless switch changes nothing while an interactive instance runs,
    // and leaves its window as it is (the Task Scheduler may start one every
    // few minutes); a start without one brings the window back.
    expect_clean_run(run_app(folder, L"Dorvex.exe", L"/s /z"));
    EXPECT_FALSE(file_exists(folder.file(L"save_wp.bmp")));
    HWND hostWindow = find_window({L"Dorvex_main_class", L"", host.pid});
    ASSERT_NE(hostWindow, nullptr);
    EXPECT_TRUE(IsIconic(hostWindow)) << "a \"/s\" restored the running window";
    expect_clean_run(run_app(folder, L"Dorvex.exe"));

    DWORD exitCode = 1;
    EXPECT_TRUE(wait(&host, 25000, &exitCode)) << host.captured;
    auto facts = parse_facts(host.captured);
    EXPECT_EQ(facts["restored"], "1") << host.captured;
    EXPECT_EQ(facts["foreground"], "1") << host.captured;
    EXPECT_EQ(exitCode, 0u) << host.captured;
}

}  // namespace

namespace {

const wchar_t VERB_KEY[] = L"Software\\Classes\\DesktopBackground\\Shell\\DorvexNextBackground";

std::wstring verb_value(const std::wstring& sub, const wchar_t* name) {
    wchar_t value[1024] = {};
    DWORD size = sizeof value;
    std::wstring key = std::wstring(VERB_KEY) + sub;
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        return L"<missing>";
    return value;
}

bool set_verb_value(const std::wstring& sub, const wchar_t* name, const std::wstring& value) {
    std::wstring key = std::wstring(VERB_KEY) + sub;
    return RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), name, REG_SZ, value.c_str(),
                           (DWORD)((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

}  // namespace

// A portable Dorvex moved to another folder: its first interactive start
// points the desktop's menu entry at the new place; without an entry it
// makes none.
TEST(Startup, AMovedDorvexTakesTheDesktopVerbAlong) {
    RegDeleteTreeW(HKEY_CURRENT_USER, VERB_KEY);
    TempFolder folder;
    ASSERT_TRUE(make_app_folder(folder, L"Dorvex.exe", true));
    ASSERT_TRUE(write_file(folder.file(L"Dorvex.ini"), ""));
    expect_clean_run(run_app(folder, L"Dorvex.exe"));
    EXPECT_EQ(verb_value(L"", L"MUIVerb"), L"<missing>");

    const std::wstring old = L"C:\\Old place\\Dorvex.exe";
    ASSERT_TRUE(set_verb_value(L"", nullptr, L"Next desktop background"));
    ASSERT_TRUE(set_verb_value(L"", L"MUIVerb", L"Next desktop background"));
    ASSERT_TRUE(set_verb_value(L"", L"Icon", old + L",0"));
    ASSERT_TRUE(set_verb_value(L"\\command", nullptr, L"\"" + old + L"\" /s /z"));
    expect_clean_run(run_app(folder, L"Dorvex.exe"));
    const std::wstring exe = folder.file(L"Dorvex.exe");
    EXPECT_EQ(verb_value(L"\\command", nullptr), L"\"" + exe + L"\" /s /z");
    EXPECT_EQ(verb_value(L"", L"Icon"), exe + L",0");
    EXPECT_EQ(verb_value(L"", L"MUIVerb"), L"Next desktop background");
    RegDeleteTreeW(HKEY_CURRENT_USER, VERB_KEY);
}
