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

}  // namespace
