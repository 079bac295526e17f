// The settings dialog's decisions as tables: the delay's range, the shortcut
// plan, the switched-off plug-ins, and what counts as an appearance change.
#include <gtest/gtest.h>
#include <vector>
#include "ui/common/settings_rules.h"

namespace {

TEST(SettingsRules, DelayIsBroughtIntoRange) {
    // The rows sit on both edges of the range: 0 and 300 come back unchanged, while -3 becomes 0
    // and 301 becomes 300. The last input is the smallest int, written as a subtraction because
    // 2147483648 on its own does not fit an int.
    const int cases[][2] = {{-3, 0},    {0, 0},     {1, 1},     {299, 299},
                            {300, 300}, {301, 300}, {500, 300}, {-2147483647 - 1, 0}};
    for (const auto& c : cases) EXPECT_EQ(clamp_start_delay(c[0]), c[1]) << c[0];
}

TEST(SettingsRules, ShortcutPlan) {
    // A file is created or deleted only when the box differs from what was remembered and the disk
    // does not already agree. With remembered false, checked true and no file the plan is to
    // create; with the file already there it is to keep.
    struct Case {
        bool remembered, checked, exists;
        ShortcutAction action;
    } cases[] = {
        {false, true, false, SHORTCUT_CREATE},
        {false, true, true, SHORTCUT_KEEP},
        {true, false, true, SHORTCUT_DELETE},
        {true, false, false, SHORTCUT_KEEP},
        // Unchanged since last seen: the file is left as it is, even if it went.
        {true, true, false, SHORTCUT_KEEP},
        {false, false, true, SHORTCUT_KEEP},
    };
    for (const Case& c : cases) {
        ShortcutRequests requests = {c.remembered, false, false};
        ShortcutPlan plan = plan_shortcuts(&requests, c.checked, c.exists);
        EXPECT_EQ(plan.sendTo, c.action) << c.remembered << c.checked << c.exists;
        // The box's state is remembered whatever the action was, so the next plan with the same
        // box finds no change.
        EXPECT_EQ(requests.sendTo, c.checked);
    }
}

TEST(SettingsRules, DesktopRequestsAreCarriedOutOnce) {
    ShortcutRequests requests = {false, true, false};
    ShortcutPlan first = plan_shortcuts(&requests, false, false);
    EXPECT_TRUE(first.createStart);
    EXPECT_FALSE(first.createDate);
    // The same requests object goes in again: the first call has used up the start request, so
    // nothing is created a second time.
    ShortcutPlan second = plan_shortcuts(&requests, false, false);
    EXPECT_FALSE(second.createStart);
    requests.wantDate = true;
    EXPECT_TRUE(plan_shortcuts(&requests, false, false).createDate);
}

// Keeps the address of the link to fill next, so the first node needs no special case and the
// order of the texts is kept. An empty vector gives null. The caller frees the list.
StringNode* list_of(const std::vector<const wchar_t*>& texts) {
    StringNode* first = nullptr;
    StringNode** last = &first;
    for (const wchar_t* text : texts) last = &append_string_node(last, text, (uint32_t)wcslen(text))->next;
    return first;
}

std::vector<std::wstring> texts_of(const StringNode* list) {
    std::vector<std::wstring> out;
    for (; list; list = list->next) out.push_back(text_of(&list->text));
    return out;
}

TEST(SettingsRules, UncheckedRowsGiveTheSwitchedOffNamesInRowOrder) {
    StringNode* rows = list_of({L"b.spi", L"a.spi", L"c.sph", L"d.spi"});
    // One flag per row, in row order: rows 0 and 2 are off, which gives b.spi and c.sph.
    const bool checked[] = {false, true, false, true};
    StringNode* off = unchecked_plugin_names(rows, checked);
    EXPECT_EQ(texts_of(off), (std::vector<std::wstring>{L"b.spi", L"c.sph"}));
    // Names are compared without regard to case, and a null list disables nothing.
    EXPECT_TRUE(is_plugin_disabled(off, L"B.SPI"));
    EXPECT_FALSE(is_plugin_disabled(off, L"a.spi"));
    EXPECT_FALSE(is_plugin_disabled(nullptr, L"a.spi"));
    const bool allOn[] = {true, true, true, true};
    EXPECT_EQ(unchecked_plugin_names(rows, allOn), nullptr);
    // Both lists are freed, so the result must have nodes of its own and not share those of the
    // rows.
    free_string_list(off);
    free_string_list(rows);
}

TEST(SettingsRules, AppearancePlan) {
    struct Case {
        const wchar_t *language, *face;
        int height, weight;
        bool reload, takeFace, refresh;
    } cases[] = {
        {L"English", L"Tahoma", -12, 400, false, false, false},
        {L"eNGLISH", L"tahoma", -12, 400, false, false, false},
        {L"Japanese", L"Tahoma", -12, 400, true, false, true},
        {L"English", L"Arial", -12, 400, false, true, true},
        {L"English", L"Tahoma", -14, 400, false, false, true},
        {L"English", L"Tahoma", -12, 700, false, false, true},
        // Nothing chosen counts as a change, but names nothing to take.
        {L"", L"Tahoma", -12, 400, false, false, true},
        {L"English", L"", -12, 400, false, false, true},
    };
    for (const Case& c : cases) {
        // Each row is compared with the same current state: English, Tahoma, -12, 400. A changed
        // height or weight alone asks only for a refresh.
        AppearancePlan plan =
            plan_appearance({c.language, c.face, c.height, c.weight}, L"English", L"Tahoma", -12, 400);
        EXPECT_EQ(plan.reloadLanguage, c.reload) << c.language << L" " << c.face;
        EXPECT_EQ(plan.takeFace, c.takeFace) << c.language << L" " << c.face;
        EXPECT_EQ(plan.refresh, c.refresh) << c.language << L" " << c.face << c.height << c.weight;
    }
    EXPECT_EQ(ui_font_height_for(true, false), -12);
    EXPECT_EQ(ui_font_height_for(false, true), -14);
    EXPECT_EQ(ui_font_height_for(false, false), -16);
    EXPECT_EQ(ui_font_weight_for(true), 400);
    EXPECT_EQ(ui_font_weight_for(false), 700);
}

}  // namespace
