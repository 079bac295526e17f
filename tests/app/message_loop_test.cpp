// The message loop's exit code: WM_QUIT's wParam, and 0 when taking a message fails.
#include <gtest/gtest.h>
#include <windows.h>
#include "app/startup.h"

namespace {

// A message source that hands out one message of the thread (wParam 77), then
// fails as GetMessageW does on an invalid argument.
int handedOut;

BOOL WINAPI one_message_then_failure(MSG* message, HWND, UINT, UINT) {
    if (handedOut++ > 0) return -1;
    *message = MSG{nullptr, WM_USER, 77, 0};
    return TRUE;
}

}  // namespace

TEST(MessageLoop, EndsWithTheQuitMessagesCode) {
    PostQuitMessage(9);
    EXPECT_EQ(9, run_message_loop());
}

TEST(MessageLoop, FailureToTakeAMessageEndsWithZero) {
    handedOut = 0;
    EXPECT_EQ(0, run_message_loop(one_message_then_failure));
    EXPECT_EQ(2, handedOut);
}
