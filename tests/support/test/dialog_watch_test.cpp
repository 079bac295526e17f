// The dialog watch answers message boxes, dialogs and common dialogs from
// inside their modal loops, and turns every unexpected or unanswered one into
// a test failure instead of a hang.
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>
#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>
#include <functional>
#include <string>
#include <vector>
#include "support/dialog_watch.h"
#include "support/temp_folder.h"

namespace {

// The failures that run reports, caught instead of failing this test.
std::vector<std::string> failures_of(const std::function<void()>& run) {
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter catcher(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        run();
    }
    std::vector<std::string> messages;
    for (int i = 0; i < results.size(); i++) messages.push_back(results.GetTestPartResult(i).message());
    return messages;
}

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// A dialog made in code: an edit control (id 100) holding "start" and an OK
// button; OK asks "Sure?" in a message box first and ends the dialog with
// IDOK only on Yes, keeping the edit's text.
const int EDIT_ID = 100;
std::wstring confirmedText;

INT_PTR CALLBACK form_procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        SetDlgItemTextW(dialog, EDIT_ID, L"start");
        return TRUE;
    }
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        if (LOWORD(wParam) == IDOK && MessageBoxW(dialog, L"Sure?", L"Confirm", MB_YESNO) != IDYES) return TRUE;
        wchar_t text[64];
        GetDlgItemTextW(dialog, EDIT_ID, text, 64);
        confirmedText = text;
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

// The in-memory template: DLGTEMPLATE, then per item DLGITEMTEMPLATE, each
// followed by menu, class and title arrays and aligned to DWORDs.
struct TemplateBuilder {
    std::vector<WORD> words;
    void align() {
        if (words.size() % 2) words.push_back(0);
    }
    void text(const wchar_t* s) {
        for (; *s; s++) words.push_back(*s);
        words.push_back(0);
    }
    void raw(const void* data, size_t size) {
        const WORD* w = (const WORD*)data;
        words.insert(words.end(), w, w + size / 2);
    }
    void item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD classAtom, const wchar_t* title) {
        align();
        DLGITEMTEMPLATE item = {style | WS_CHILD | WS_VISIBLE, 0, x, y, cx, cy, id};
        raw(&item, sizeof item);
        words.push_back(0xFFFF);
        words.push_back(classAtom);
        text(title);
        words.push_back(0);  // no creation data
    }
};

INT_PTR show_form(HWND owner) {
    TemplateBuilder b;
    DLGTEMPLATE dialog = {WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE, 0, 2, 10, 10, 160, 60};
    b.raw(&dialog, sizeof dialog);
    b.words.push_back(0);  // no menu
    b.words.push_back(0);  // the dialog class
    b.text(L"Form");
    b.item(ES_AUTOHSCROLL | WS_BORDER, 5, 5, 150, 14, EDIT_ID, 0x0081, L"");
    b.item(BS_DEFPUSHBUTTON, 55, 30, 50, 14, IDOK, 0x0080, L"OK");
    b.align();
    return DialogBoxIndirectW(GetModuleHandleW(nullptr), (LPCDLGTEMPLATEW)b.words.data(), owner, form_procedure);
}

TEST(DialogWatch, PressesTheNamedButtonAndReportsTheBox) {
    struct Case {
        UINT type;
        const wchar_t* caption;
        int result;
    } cases[] = {{MB_OK, L"OK", IDOK}, {MB_YESNO, L"No", IDNO}, {MB_OKCANCEL, L"&Cancel", IDCANCEL}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.caption);
        DialogWatch watch;
        watch.expect(dialog_query(L"Title"), pressing(c.caption));
        EXPECT_EQ(MessageBoxW(nullptr, L"The text", L"Title", c.type), c.result);
        ASSERT_EQ(watch.seen().size(), 1u);
        EXPECT_EQ(watch.seen()[0].message, L"The text");
        EXPECT_EQ(watch.seen()[0].className, L"#32770");
        EXPECT_TRUE(watch.seen()[0].button(c.caption));
    }
}

TEST(DialogWatch, MatchesByOwnerAndTitleInTheOrderGiven) {
    HWND owner = CreateWindowExW(0, L"Static", L"owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(owner);
    DialogWatch watch;
    watch.expect(dialog_query(L"", owner), pressing(L"Yes"));
    watch.expect(dialog_query(L"Second"), pressing(L"No"));
    EXPECT_EQ(MessageBoxW(owner, L"first", L"First", MB_YESNO), IDYES);
    EXPECT_EQ(MessageBoxW(nullptr, L"second", L"Second", MB_YESNO), IDNO);
    EXPECT_TRUE(watch.met());
    // An owned box that does not fit the remaining expectation's title is unexpected.
    watch.expect(dialog_query(L"Other", owner), pressing(L"OK"));
    std::vector<std::string> failures = failures_of([&] { MessageBoxW(owner, L"third", L"Third", MB_OK); });
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_TRUE(contains(failures[0], "nobody expected")) << failures[0];
    EXPECT_TRUE(contains(failures[0], "message=third")) << failures[0];
    EXPECT_FALSE(watch.met());
    failures = failures_of([&] { MessageBoxW(owner, L"other", L"Other", MB_OK); });
    EXPECT_TRUE(failures.empty());
    DestroyWindow(owner);
}

TEST(DialogWatch, AnUnexpectedBoxFailsTheTestAndIsCancelled) {
    int result = 0;
    std::vector<std::string> failures = failures_of([&] {
        DialogWatch watch;
        result = MessageBoxW(nullptr, L"Surprise", L"Unasked", MB_YESNOCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_TRUE(contains(failures[0], "title=Unasked")) << failures[0];
}

TEST(DialogWatch, AnAnswerDrivesADialogThroughTheBoxItOpens) {
    DialogWatch watch;
    watch.expect(dialog_query(L"Form"), [](const WindowReport& form) {
        ASSERT_TRUE(form.control(EDIT_ID));
        EXPECT_EQ(form.control(EDIT_ID)->text, L"start");
        EXPECT_TRUE(set_control_text(form, EDIT_ID, L"typed"));
        EXPECT_TRUE(press_button(form, IDOK));  // returns once the confirmation is answered
        EXPECT_FALSE(IsWindowVisible(form.window));
    });
    watch.expect(dialog_query(L"Confirm"), pressing(L"Yes"));
    EXPECT_EQ(show_form(nullptr), IDOK);
    EXPECT_EQ(confirmedText, L"typed");
    ASSERT_EQ(watch.seen().size(), 2u);
    EXPECT_EQ(watch.seen()[1].message, L"Sure?");
}

TEST(DialogWatch, ADialogLeftOpenIsCancelledAfterTheTimeout) {
    INT_PTR result = 0;
    ULONGLONG start = GetTickCount64();
    std::vector<std::string> failures = failures_of([&] {
        DialogWatch watch(300);
        watch.expect(dialog_query(L"Form"), [](const WindowReport&) {});
        result = show_form(nullptr);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_GE(GetTickCount64() - start, 300u);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_TRUE(contains(failures[0], "still open 300 ms")) << failures[0];
}

TEST(DialogWatch, WaitPumpsUntilAPostedDialogIsAnswered) {
    HWND window = CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(window);
    // A timer message of the window's thread opens the box once messages are pumped.
    int result = 0;
    static int* resultOf;
    resultOf = &result;
    SetTimer(window, 1, 10, [](HWND w, UINT, UINT_PTR id, DWORD) {
        KillTimer(w, id);
        *resultOf = MessageBoxW(w, L"later", L"Posted", MB_OKCANCEL);
    });
    {
        DialogWatch watch;
        watch.expect(dialog_query(L"Posted", window), pressing(L"OK"));
        EXPECT_TRUE(watch.wait(5000));
        EXPECT_EQ(result, IDOK);
    }
    std::vector<std::string> failures = failures_of([] {
        DialogWatch watch;
        watch.expect(dialog_query(L"Never"), pressing(L"OK"));
        EXPECT_FALSE(watch.wait(100));
    });
    ASSERT_EQ(failures.size(), 2u);  // the wait, and the unmet expectation at the end
    EXPECT_TRUE(contains(failures[0], "did not come within 100 ms")) << failures[0];
    EXPECT_TRUE(contains(failures[1], "title \"Never\"")) << failures[1];
    DestroyWindow(window);
}

// Dispatches this thread's messages for ms milliseconds, or until done says so.
void pump(
    DWORD ms, const std::function<bool()>& done = [] { return false; }) {
    ULONGLONG deadline = GetTickCount64() + ms;
    while (!done() && GetTickCount64() < deadline) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    }
}

// A titled window of its own class that disables its owner and runs its own
// loop until it is closed (at most ten seconds); whether it was closed.
bool run_modal_window(HWND owner) {
    EnableWindow(owner, FALSE);
    HWND window = CreateWindowExW(0, L"Static", L"Own loop", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 200, 100, owner,
                                  nullptr, nullptr, nullptr);
    pump(10000, [window] { return !IsWindow(window); });
    EnableWindow(owner, TRUE);
    bool closed = !IsWindow(window);
    if (!closed) DestroyWindow(window);
    return closed;
}

TEST(DialogWatch, AModalWindowOfAnyClassCountsAsADialog) {
    HWND owner = CreateWindowExW(0, L"Static", L"owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(owner);
    {
        DialogWatch watch;
        watch.expect({L"Static", L"Own loop", 0, owner},
                     [](const WindowReport& window) { SendMessageW(window.window, WM_CLOSE, 0, 0); });
        EXPECT_TRUE(run_modal_window(owner));
    }
    std::vector<std::string> failures = failures_of([&] {
        DialogWatch watch;
        EXPECT_TRUE(run_modal_window(owner));
    });
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_TRUE(contains(failures[0], "title=Own loop")) << failures[0];
    // A titled window that came while its owner was enabled is not modal, even
    // when the owner is disabled later on.
    failures = failures_of([&] {
        DialogWatch watch;
        HWND beside = CreateWindowExW(0, L"Static", L"Beside", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 200, 100,
                                      owner, nullptr, nullptr, nullptr);
        pump(100);
        EnableWindow(owner, FALSE);
        pump(100);
        EXPECT_TRUE(IsWindowVisible(beside));
        EnableWindow(owner, TRUE);
        DestroyWindow(beside);
    });
    EXPECT_TRUE(failures.empty());
    DestroyWindow(owner);
}

TEST(DialogWatch, AnswersTheCommonSaveDialog) {
    TempFolder folder;
    std::wstring chosen = folder.file(L"chosen.txt");
    wchar_t file[MAX_PATH] = L"";
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFilter = L"Text\0*.txt\0";
    ofn.lpstrFile = file;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrTitle = L"Save as";
    ofn.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT;
    DialogWatch watch;
    watch.expect(dialog_query(L"Save as"), [&](const WindowReport& dialog) {
        EXPECT_TRUE(set_control_text(dialog, cmb13, chosen));
        EXPECT_TRUE(press_button(dialog, IDOK));
    });
    EXPECT_TRUE(GetSaveFileNameW(&ofn));
    EXPECT_EQ(std::wstring(file), chosen);
}

}  // namespace
