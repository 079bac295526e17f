// Answers the message boxes and dialogs that code under test shows on this
// thread, from inside their own modal loop, so that the call that showed them
// returns; a dialog nobody expected fails the test.
//
//   DialogWatch watch;                                     // watches this thread from here on
//   watch.expect(dialog_query(L"Error"), pressing(L"OK"));  // the next box titled "Error": OK
//   show_error_message(30004);                             // returns once OK is pressed
//   EXPECT_EQ(watch.seen()[0].message, L"...");             // what the box showed
//
//   watch.expect(dialog_query(L"Open", mainWindow), [&](const WindowReport& dialog) {
//       EXPECT_TRUE(set_control_text(dialog, cmb13, path));  // drive it as a user would
//       EXPECT_TRUE(press_button(dialog, IDOK));
//   });
//   SendMessageW(mainWindow, WM_COMMAND, ID_OPEN, 0);
//
// - Expectations are met in the order given, one window each; a window
//   matches the first unmet expectation whose query it fits (class, title,
//   owner: see WindowQuery). The answer runs on this thread while the dialog's
//   modal loop runs, with the dialog read as it came (seen() keeps every
//   report); gtest assertions inside it work as anywhere in the test.
// - Every top-level dialog (class "#32770") of this thread that no
//   expectation fits fails the test and is cancelled (IDCANCEL, as Escape
//   does); so does any titled window of another class that keeps its owner
//   disabled, a modal window with its own loop (closed with WM_CLOSE). That
//   is judged when a window first shows; other windows are left alone unless
//   an expectation names them. Windows already open when the watch starts are
//   not looked at.
// - Timeouts: a window still open timeoutMs after its answer fails the test
//   and is cancelled, so no test waits for a click nobody makes.
//   A dialog that comes while this thread is outside any modal loop (a
//   modeless one, one opened by a posted message) is answered when messages
//   are pumped: wait(ms) pumps until every expectation is met, or fails.
// - When the watch ends, every expectation not met fails the test.
// - The watch looks at this thread's windows every 25 ms on a thread timer,
//   which runs inside any message loop of the thread; windows of other
//   threads are not seen. One watch per thread at a time.
#pragma once
#include <windows.h>
#include <functional>
#include <string>
#include <vector>
#include "support/window_report.h"

using DialogAnswer = std::function<void(const WindowReport& dialog)>;

struct DialogWatch {
    explicit DialogWatch(DWORD timeoutMs = 10000);
    ~DialogWatch();
    DialogWatch(const DialogWatch&) = delete;
    DialogWatch& operator=(const DialogWatch&) = delete;

    void expect(const WindowQuery& query, DialogAnswer answer);
    // Pumps this thread's messages until every expectation is met; a failure after timeoutMs.
    bool wait(DWORD timeoutMs);
    bool met() const;
    // Every window the watch answered or cancelled, as it was when it came.
    const std::vector<WindowReport>& seen() const { return reports; }

private:
    struct Expectation {
        WindowQuery query;
        DialogAnswer answer;
        bool met;
    };
    struct Answered {
        HWND window;
        ULONGLONG deadline;
    };
    DWORD timeoutMs;
    UINT_PTR timer;
    std::vector<Expectation> expectations;
    std::vector<HWND> known;    // open when the watch started, or already answered
    std::vector<HWND> passing;  // neither dialog nor modal when first seen: only an expectation may take them
    std::vector<Answered> answered;
    std::vector<WindowReport> reports;

    static void CALLBACK on_timer(HWND, UINT, UINT_PTR, DWORD);
    void look();
    void answer(HWND window);
};

// Presses the button (by caption, '&' ignored, or by control id): the
// command goes to the button's parent and is handled before this returns.
// False when there is no such button.
bool press_button(const WindowReport& dialog, const std::wstring& caption);
bool press_button(const WindowReport& dialog, int id);
// Sets a control's text with WM_SETTEXT (an edit or a combo box's edit field).
bool set_control_text(const WindowReport& dialog, int id, const std::wstring& text);
// An answer that presses the button with this caption, and fails the test when it is missing.
DialogAnswer pressing(const std::wstring& caption);
