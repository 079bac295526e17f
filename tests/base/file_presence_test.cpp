#include <gtest/gtest.h>
#include <shlwapi.h>
#include <string>
#include <vector>
#include "base/file_presence.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace {

// Every answer equals the system's, asked in an order that lists the folders
// (each asked many times), for names present, missing, in other letter case,
// with a trailing dot, the folder itself, and paths the listing cannot take.
TEST(FilePresence, AnswersAsTheSystemDoes) {
    TempFolder temp;
    std::wstring small = temp.subfolder(L"small"), other = temp.subfolder(L"other");
    for (int k = 0; k < 40; ++k) ASSERT_TRUE(write_file(small + L"\\photo" + std::to_wstring(k) + L".jpg", "x"));
    for (int k = 0; k < 10; ++k) ASSERT_TRUE(write_file(other + L"\\f" + std::to_wstring(k), ""));
    std::vector<std::wstring> paths;
    for (int round = 0; round < 3; ++round)
        for (int k = 0; k < 60; ++k) {
            paths.push_back(small + L"\\photo" + std::to_wstring(k) + L".jpg");  // 40..59 missing
            paths.push_back(other + L"\\f" + std::to_wstring(k % 20));           // 10..19 missing
        }
    const std::wstring odd[] = {
        small + L"\\PHOTO3.JPG",
        small + L"\\photo4.jpg.",
        small + L"\\photo5.jpg ",
        small,
        small + L"\\",
        temp.path + L"\\missing\\photo1.jpg",
        L"photo1.jpg",
        small + L"/photo1.jpg",
        small + L"\\..\\small\\photo2.jpg",
        L"\\\\?\\" + small + L"\\photo6.jpg",
    };
    for (const std::wstring& p : odd)
        for (int k = 0; k < 3; ++k) paths.push_back(p);

    FilePresence* presence = open_file_presence();
    ASSERT_NE(presence, nullptr);
    int present = 0;
    for (const std::wstring& p : paths) {
        bool system = PathFileExistsW(p.c_str()) != FALSE;
        EXPECT_EQ(file_present(presence, p.c_str(), (uint32_t)p.size()), system) << std::string(p.begin(), p.end());
        present += system;
    }
    close_file_presence(presence);
    EXPECT_GT(present, 150);
    EXPECT_LT(present, (int)paths.size());
}

}  // namespace
