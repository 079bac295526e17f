/*
 * Leads a window-less thread timer to the BoxWatch constructed last, through the static pointer
 * active, since the callback carries no object. The box's own modal loop dispatches the timer;
 * look then records the box in boxes, takes the front of answers, and presses that button.
 * Destruction stops the timer before clearing active, and fails the test for answers left over.
 */
#include "ui/box_watch.h"
#include <gtest/gtest.h>
#include <wchar.h>

namespace ui_test {

static BoxWatch* active;

BoxWatch::BoxWatch() {
    active = this;
    timer = SetTimer(nullptr, 0, 25, on_timer);
}

BoxWatch::~BoxWatch() {
    KillTimer(nullptr, timer);
    active = nullptr;
    EXPECT_TRUE(answers.empty()) << answers.size() << " box(es) expected did not come";
}

void BoxWatch::expect_box(int button) { answers.push_back(button); }

void CALLBACK BoxWatch::on_timer(HWND, UINT, UINT_PTR, DWORD) {
    if (active) active->look();
}

static BOOL CALLBACK find_box(HWND window, LPARAM found) {
    wchar_t name[16];
    if (!IsWindowVisible(window) || !GetClassNameW(window, name, 16) || lstrcmpW(name, L"#32770") != 0) return TRUE;
    *(HWND*)found = window;
    return FALSE;
}

// A message box's text is its static control 0xFFFF.
static std::wstring box_message(HWND box) {
    wchar_t text[512] = {};
    GetDlgItemTextW(box, 0xFFFF, text, 512);
    return text;
}

void BoxWatch::look() {
    HWND box = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), find_box, (LPARAM)&box);
    if (!box) return;
    wchar_t title[256] = {};
    GetWindowTextW(box, title, 256);
    // Recorded before anything is answered, because the failure text below reads the message back
    // from boxes.
    boxes.push_back(SeenBox{title, box_message(box), GetWindow(box, GW_OWNER)});
    int button = IDCANCEL;
    if (answers.empty()) {
        ADD_FAILURE() << "an unexpected box: " << std::string(title, title + wcslen(title)) << ": "
                      << std::string(boxes.back().message.begin(), boxes.back().message.end());
    } else {
        button = answers.front();
        answers.erase(answers.begin());
    }
    // Hidden at once, so that the next look does not take it for a new box.
    ShowWindow(box, SW_HIDE);
    // Posted, not sent: the box handles it in its modal loop after this callback has returned.
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
}

}  // namespace ui_test
