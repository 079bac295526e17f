/*
 * Finds the windows of the test's own thread and answers, cancels or ignores them. A timer tick,
 * wait() and the destructor lead to look(), which hands visible windows not yet in known to
 * answer(), then cancels answered windows that outlived their deadline and forgets destroyed ones.
 * It runs on one thread and needs no locks, but it is re-entrant: an answer or a cancel can start
 * a message loop whose timer tick calls look() again inside the outer call. The lists are
 * therefore updated before control passes to a window.
 */
#include "support/dialog_watch.h"
#include <gtest/gtest.h>
#include <algorithm>

namespace {

// The callback of a thread timer gets no pointer of ours, so on_timer finds its watch here.
thread_local DialogWatch* threadWatch;

BOOL CALLBACK collect_window(HWND window, LPARAM param) {
    ((std::vector<HWND>*)param)->push_back(window);
    // TRUE keeps the enumeration going.
    return TRUE;
}

std::vector<HWND> thread_windows() {
    std::vector<HWND> windows;
    EnumThreadWindows(GetCurrentThreadId(), collect_window, (LPARAM)&windows);
    return windows;
}

// A hidden window counts as closed, even if its handle is still valid.
bool is_open(HWND window) { return IsWindow(window) && IsWindowVisible(window); }

bool is_dialog(HWND window) { return lstrcmpiW(class_name(window).c_str(), L"#32770") == 0; }

// A titled window that keeps its owner disabled runs a modal loop of its own,
// whatever its class.
bool is_modal_window(HWND window) {
    HWND owner = GetWindow(window, GW_OWNER);
    // WS_CAPTION is made of two style bits, so the whole mask is compared; a window with only a
    // border has one of them and no title.
    return owner && !IsWindowEnabled(owner) && (GetWindowLongW(window, GWL_STYLE) & WS_CAPTION) == WS_CAPTION;
}

// What Escape does to a dialog (one that ignores it is ended all the same),
// and the close box to any other window.
void cancel(HWND window) {
    if (!is_dialog(window)) {
        SendMessageW(window, WM_CLOSE, 0, 0);
        return;
    }
    SendMessageW(window, WM_COMMAND, IDCANCEL, 0);
    // The command has usually closed the dialog by now, so this is for one that is still showing.
    if (is_open(window)) EndDialog(window, IDCANCEL);
}

bool press(const ControlReport* button) {
    if (!button) return false;
    SendMessageW(GetParent(button->window), WM_COMMAND, MAKEWPARAM(button->id, BN_CLICKED), (LPARAM)button->window);
    return true;
}

}  // namespace

DialogWatch::DialogWatch(DWORD timeoutMs) : timeoutMs(timeoutMs), known(thread_windows()) {
    EXPECT_EQ(threadWatch, nullptr) << "one dialog watch per thread";
    threadWatch = this;
    // Without a window the timer gets an id chosen by the system, and KillTimer needs that
    // returned value.
    timer = SetTimer(nullptr, 0, 25, on_timer);
}

DialogWatch::~DialogWatch() {
    KillTimer(nullptr, timer);
    look();  // what came after the last tick
    threadWatch = nullptr;
    for (const Expectation& e : expectations) {
        EXPECT_TRUE(e.met) << "no dialog came for the expectation of class \"" << e.query.className << "\", title \""
                           << e.query.title << "\"";
    }
}

void DialogWatch::expect(const WindowQuery& query, DialogAnswer answer) {
    expectations.push_back(Expectation{query, std::move(answer), false});
}

bool DialogWatch::met() const {
    return std::all_of(expectations.begin(), expectations.end(), [](const Expectation& e) { return e.met; });
}

bool DialogWatch::wait(DWORD waitMs) {
    ULONGLONG deadline = GetTickCount64() + waitMs;
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                // PeekMessageW has taken the quit message off the queue, so it is posted again.
                PostQuitMessage((int)message.wParam);  // for the loop it was meant for
                EXPECT_TRUE(met()) << "the message loop ended before every expected dialog came";
                return met();
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        // Looking here as well means that a wait of 0 ms still checks the windows once before it
        // gives up.
        look();
        if (met()) return true;
        ULONGLONG now = GetTickCount64();
        if (now >= deadline) break;
        // Sleeps until input arrives, but for no more than 25 ms or the time left: with 10 ms to
        // go it waits 10. The check above ensures that the subtraction cannot wrap.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, (DWORD)std::min<ULONGLONG>(deadline - now, 25), QS_ALLINPUT);
    }
    ADD_FAILURE() << "an expected dialog did not come within " << waitMs << " ms";
    return false;
}

void CALLBACK DialogWatch::on_timer(HWND, UINT, UINT_PTR, DWORD) {
    // A timer message already queued when the timer was killed can still arrive after the watch
    // has ended.
    if (threadWatch) threadWatch->look();
}

void DialogWatch::look() {
    // An answer can open a dialog of its own, whose modal loop comes back here:
    // every window is marked known before its answer runs.
    for (HWND window : thread_windows()) {
        // A window not yet visible is not marked known, so it is looked at again once it shows.
        if (std::find(known.begin(), known.end(), window) != known.end() || !IsWindowVisible(window)) continue;
        answer(window);
    }
    ULONGLONG now = GetTickCount64();
    for (size_t i = 0; i < answered.size();) {
        // A copy, because the entry is erased before the window is cancelled. Cancelling can
        // re-enter look(), which would otherwise find the same overdue entry again.
        Answered a = answered[i];
        if (!is_open(a.window)) {
            answered.erase(answered.begin() + i);
        } else if (now >= a.deadline) {
            answered.erase(answered.begin() + i);
            ADD_FAILURE() << "still open " << timeoutMs << " ms after its answer:\n" << describe(read_window(a.window));
            cancel(a.window);
        } else {
            i++;
        }
    }
    // Closed windows leave the lists, so that a new window with a reused handle is looked at.
    for (std::vector<HWND>* list : {&known, &passing})
        list->erase(std::remove_if(list->begin(), list->end(), [](HWND w) { return !IsWindow(w); }), list->end());
}

void DialogWatch::answer(HWND window) {
    for (size_t i = 0; i < expectations.size(); i++) {
        if (expectations[i].met || !window_matches(window, expectations[i].query)) continue;
        known.push_back(window);
        // Set before the answer runs, so that a dialog opened by the answer cannot meet the same
        // expectation again.
        expectations[i].met = true;
        // Copies: the answer may add expectations, and dialogs it opens add reports.
        WindowReport report = read_window(window);
        reports.push_back(report);
        DialogAnswer answer = expectations[i].answer;
        answer(report);
        // The time limit starts when the answer has returned, so a slow answer does not use it up.
        if (is_open(window)) answered.push_back(Answered{window, GetTickCount64() + timeoutMs});
        return;
    }
    // Comes after the expectations, so one added later can still take such a window; if none fits,
    // it is not judged again.
    if (std::find(passing.begin(), passing.end(), window) != passing.end()) return;
    if (!is_dialog(window) && !is_modal_window(window)) {
        passing.push_back(window);
        return;
    }
    // Known before it is cancelled, so that a nested look() does not report it a second time.
    known.push_back(window);
    reports.push_back(read_window(window));
    ADD_FAILURE() << "a dialog nobody expected:\n" << describe(reports.back());
    cancel(window);
}

bool press_button(const WindowReport& dialog, const std::wstring& caption) { return press(dialog.button(caption)); }

bool press_button(const WindowReport& dialog, int id) { return press(dialog.control(id)); }

bool set_control_text(const WindowReport& dialog, int id, const std::wstring& text) {
    const ControlReport* control = dialog.control(id);
    return control && SendMessageW(control->window, WM_SETTEXT, 0, (LPARAM)text.c_str());
}

DialogAnswer pressing(const std::wstring& caption) {
    // The caption is captured by value, because the answer runs long after this function has
    // returned.
    return [caption](const WindowReport& dialog) {
        EXPECT_TRUE(press_button(dialog, caption)) << "no button \"" << caption << "\":\n" << describe(dialog);
    };
}
