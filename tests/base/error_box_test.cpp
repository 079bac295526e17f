#include <gtest/gtest.h>
#include <string>
#include "base/app_state.h"
#include "base/error_box.h"
#include "base/language.h"
#include "support/dialog_watch.h"

namespace {

TEST(ErrorBox, ShowsTheModuleTexts) {
    WideString name = {};
    assign(&name, L"English");
    ASSERT_TRUE(load_language_module(&name));
    WideString expected = {};
    load_text(30004, &expected);
    DialogWatch watch;
    watch.expect(dialog_query(), pressing(L"OK"));
    show_error_message(30004);
    ASSERT_EQ(watch.seen().size(), 1u);
    EXPECT_EQ(watch.seen()[0].title, L"Error");
    EXPECT_EQ(watch.seen()[0].message, text_of(&expected));
    free_wide_string(&expected);
    free_wide_string(&name);
    free_language_module();
}

// A box raised from a modal dialog belongs to that dialog: closing it must
// not enable the main window under the dialog that is still open.
TEST(ErrorBox, BelongsToTheActiveDialogAndKeepsItModal) {
    WideString name = {};
    assign(&name, L"English");
    ASSERT_TRUE(load_language_module(&name));
    HWND main = CreateWindowExW(0, L"STATIC", L"main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                                nullptr, nullptr, nullptr, nullptr);
    HWND dialog = CreateWindowExW(WS_EX_DLGMODALFRAME, L"STATIC", L"dialog", WS_POPUP | WS_CAPTION | WS_VISIBLE,
                                  40, 40, 200, 100, main, nullptr, nullptr, nullptr);
    ASSERT_TRUE(main && dialog);
    HWND savedMain = mainWindow;
    mainWindow = main;
    EnableWindow(main, FALSE);  // as a modal dialog's loop does
    SetActiveWindow(dialog);
    for (HWND owner : {dialog, static_cast<HWND>(nullptr)}) {
        // The second round: the program is not in front; the box still goes to the open dialog.
        if (!owner) SetActiveWindow(nullptr);
        DialogWatch watch;
        watch.expect(dialog_query(L"Error"), pressing(L"OK"));
        show_error_message(30004);
        ASSERT_EQ(watch.seen().size(), 1u);
        EXPECT_EQ(watch.seen()[0].owner, dialog);
        EXPECT_FALSE(IsWindowEnabled(main)) << "the main window was enabled under its modal dialog";
    }
    mainWindow = savedMain;
    DestroyWindow(dialog);
    DestroyWindow(main);
    free_wide_string(&name);
    free_language_module();
}

// A headless run has no window: the box has no owner.
TEST(ErrorBox, HasNoOwnerWithoutWindows) {
    WideString name = {};
    assign(&name, L"English");
    ASSERT_TRUE(load_language_module(&name));
    HWND savedMain = mainWindow;
    mainWindow = nullptr;
    DialogWatch watch;
    watch.expect(dialog_query(L"Error"), pressing(L"OK"));
    show_error_message(30004);
    ASSERT_EQ(watch.seen().size(), 1u);
    EXPECT_EQ(watch.seen()[0].owner, nullptr);
    mainWindow = savedMain;
    free_wide_string(&name);
    free_language_module();
}

}  // namespace
