// A process killed in the middle of a save leaves a complete store: the old
// one or the new one, never a mixture or a truncated file.
#include "base/store_support.h"
#include "helpers/save_loop_generation.h"

using namespace store_test;

namespace {

std::wstring helper_path() {
    wchar_t buffer[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    std::wstring path(buffer, n);
    // The + 1 keeps the backslash, so the helper's name can follow directly.
    return path.substr(0, path.rfind(L'\\') + 1) + L"save_loop.exe";
}

// The store holds every value of one generation and nothing torn.
::testing::AssertionResult holds_one_generation(const std::vector<uint8_t>& file, int32_t* k) {
    ::testing::AssertionResult clean = is_clean_store(file);
    // Structure comes first, so the lookups below work on a store that has already passed as
    // whole.
    if (!clean) return clean;
    ParsedStore s{file};
    // The start delay slot doubles as the generation number, from which all the other expected
    // values are recomputed. A value left over from a different save then shows up as a mismatch.
    if (s.kind(slot::startDelay) != 1) return ::testing::AssertionFailure() << "no generation number";
    *k = (int32_t)s.value(slot::startDelay);
    save_loop::Generation g = save_loop::generation(*k);
    if (s.string(slot::uiFontFace) != g.face) return ::testing::AssertionFailure() << "face of another generation";
    if (s.list(slot::favouriteFolders) != g.favourites)
        return ::testing::AssertionFailure() << "favourites of another generation";
    if (s.string(slot::listNames) != g.caption) return ::testing::AssertionFailure() << "caption of another generation";
    if (s.list(slot::listEntries) != g.entries) return ::testing::AssertionFailure() << "entries of another generation";
    if (!s.has_int(slot::listCounts, (int32_t)g.entries.size()) || !s.has_int(slot::listPositions, g.position))
        return ::testing::AssertionFailure() << "count or position of another generation";
    return ::testing::AssertionSuccess();
}

}  // namespace

class SettingsCrash : public StoreTest {};

TEST_F(SettingsCrash, KilledSaveLeavesTheOldOrTheNewStoreComplete) {
    const std::wstring helper = helper_path();
    ASSERT_TRUE(file_exists(helper)) << "save_loop.exe is built beside the tests";
    // A complete store exists before the first kill, so a helper stopped before finishing any save
    // still leaves generation 0 to be found. previous starts at 0 to match.
    save_loop::apply(save_loop::generation(0));
    ASSERT_TRUE(save_settings());

    std::wstring eventName = L"dorvex_save_loop_" + std::to_wstring(GetCurrentProcessId());
    // The event is manual-reset and stays signalled after a wait, so each round resets it before
    // starting the helper. Otherwise the wait would pass on the last round's signal.
    HANDLE started = CreateEventW(nullptr, TRUE, FALSE, eventName.c_str());
    ASSERT_NE(started, nullptr);
    uint32_t seed = 12345;
    int generationsSeen = 0;
    int32_t previous = 0;
    for (int round = 0; round < 30; round++) {
        ResetEvent(started);
        std::wstring commandLine = L"\"" + helper + L"\" \"" + path + L"\" " + eventName;
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process = {};
        // CreateProcessW may write to the command line, so it gets the string's own buffer and not
        // a constant.
        ASSERT_TRUE(CreateProcessW(helper.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                   &startup, &process));
        ASSERT_EQ(WaitForSingleObject(started, 20000), WAIT_OBJECT_0) << "round " << round;
        // A fixed seed repeats the same delays of 0 to 39 ms in every run. The first step gives
        // 3554416254, whose upper half is 54236, so round 0 sleeps 36 ms.
        seed = seed * 1103515245u + 12345u;
        Sleep((seed >> 16) % 40);
        TerminateProcess(process.hProcess, 9);
        // Termination is asynchronous, and the store may be read only once the process has really
        // ended.
        WaitForSingleObject(process.hProcess, INFINITE);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);

        int32_t k = -1;
        ASSERT_TRUE(holds_one_generation(stored().file, &k)) << "round " << round;
        // This counts changes from one round to the next, not distinct generations: 3, 3, 5 after
        // the initial 0 counts as two.
        if (k != previous) generationsSeen++;
        previous = k;
    }
    CloseHandle(started);
    // The kills fell on different saves, not always on the same one.
    EXPECT_GT(generationsSeen, 10);
}
