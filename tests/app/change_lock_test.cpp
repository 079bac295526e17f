#include <gtest/gtest.h>
#include <windows.h>
#include "app/command_line.h"

namespace {

DWORD WINAPI hold_lock(void* parameter) {
    HANDLE* events = (HANDLE*)parameter;  // [0] set once held, [1] set to let go
    ChangeLock lock;
    bool held = take_change_lock(&lock, 1000);
    SetEvent(events[0]);
    WaitForSingleObject(events[1], 10000);
    return held ? 0 : 1;
}

}  // namespace

// A lock held by another change is waited for up to the timeout and then
// given up; once free it is had at once.
TEST(ChangeLock, GivenUpAfterTheTimeoutAndHadOnceFree) {
    HANDLE events[2] = {CreateEventW(nullptr, TRUE, FALSE, nullptr), CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    HANDLE thread = CreateThread(nullptr, 0, hold_lock, events, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(events[0], 10000));
    {
        ChangeLock lock;
        ULONGLONG start = GetTickCount64();
        EXPECT_FALSE(take_change_lock(&lock, 300));
        EXPECT_GE(GetTickCount64() - start, 250u);
    }
    SetEvent(events[1]);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 10000));
    DWORD code = 1;
    GetExitCodeThread(thread, &code);
    EXPECT_EQ(0u, code);
    ChangeLock lock;
    EXPECT_TRUE(take_change_lock(&lock, 0));
    CloseHandle(thread);
    CloseHandle(events[0]);
    CloseHandle(events[1]);
}
