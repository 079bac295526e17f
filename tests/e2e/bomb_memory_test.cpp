// Files whose headers claim far more pixels than their bytes hold: each is
// decoded in a child process (peak_memory.exe, the loader and the widening to
// 24 bits of a change) that reports how far its peak memory rose. None may
// take more than 64 MB; a genuine picture shows the measure sees memory.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "support/bomb_files.h"
#include "support/e2e_support.h"
#include "wallpaper/wallpaper_fixture.h"

using namespace e2e;

namespace {

struct Peak {
    DWORD exitCode = 0;
    unsigned long long workingSet = 0, pagefile = 0;
};

Peak decode_in_child(const std::wstring& file) {
    RunResult run = e2e::run(output_folder() + L"\\peak_memory.exe", quoted(file), 60000);
    EXPECT_TRUE(run.finished) << "peak_memory did not end in time";
    Peak peak;
    peak.exitCode = run.exitCode;
    EXPECT_EQ(2, sscanf(run.output.c_str(), "working_set=%llu pagefile=%llu", &peak.workingSet, &peak.pagefile))
        << run.output;
    return peak;
}

const unsigned long long MB = 1024 * 1024;

}  // namespace

TEST(BombMemory, TinyHeadersClaimingHugePicturesTakeNoMemory) {
    TempFolder folder;
    for (const bombs::Bomb& bomb : bombs::every_format()) {
        ASSERT_LT(bomb.bytes.size(), 1024u);
        Peak peak = decode_in_child(folder.write(bomb.name, bomb.bytes));
        EXPECT_EQ(3u, peak.exitCode) << "refused: " << testing::PrintToString(std::wstring(bomb.name));
        EXPECT_LE(peak.workingSet, 64 * MB) << testing::PrintToString(std::wstring(bomb.name));
        EXPECT_LE(peak.pagefile, 64 * MB) << testing::PrintToString(std::wstring(bomb.name));
    }

    // The measure sees what a decode takes: a 2048 x 2048 picture holds 12 MB.
    std::wstring real = folder.file(L"real.bmp");
    ASSERT_TRUE(wallpaper_test::write_solid_bmp(real, 2048, 2048, RGB(10, 20, 30)));
    Peak peak = decode_in_child(real);
    EXPECT_EQ(0u, peak.exitCode);
    EXPECT_GE(peak.workingSet, 12 * MB);
}
