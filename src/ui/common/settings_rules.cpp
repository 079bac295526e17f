#include "ui/common/settings_rules.h"

int clamp_start_delay(int seconds) {
    if (seconds < 0) return 0;
    return seconds > MAX_START_DELAY ? MAX_START_DELAY : seconds;
}

ShortcutPlan plan_shortcuts(ShortcutRequests* requests, bool sendToChecked, bool sendToExists) {
    ShortcutPlan plan = {SHORTCUT_KEEP, requests->wantStart, requests->wantDate};
    if (sendToChecked != requests->sendTo) {
        requests->sendTo = sendToChecked;
        if (sendToChecked && !sendToExists) plan.sendTo = SHORTCUT_CREATE;
        if (!sendToChecked && sendToExists) plan.sendTo = SHORTCUT_DELETE;
    }
    requests->wantStart = false;
    requests->wantDate = false;
    return plan;
}

bool is_plugin_disabled(const StringNode* disabled, const wchar_t* name) {
    for (const StringNode* node = disabled; node; node = node->next)
        if (equals_ascii_nocase(text_of(&node->text), name)) return true;
    return false;
}

StringNode* unchecked_plugin_names(const StringNode* names, const bool* checked) {
    StringNode* result = nullptr;
    StringNode** last = &result;
    for (const StringNode* node = names; node; node = node->next, ++checked) {
        if (*checked) continue;
        StringNode* added = append_string_node(last, text_of(&node->text), node->text.length);
        if (added) last = &added->next;
    }
    return result;
}

// An empty choice counts as a change (the main window is refreshed) but
// names nothing to take.
static bool changed(const wchar_t* chosen, const wchar_t* current) {
    return !chosen[0] || !equals_ascii_nocase(chosen, current);
}

AppearancePlan plan_appearance(const AppearanceChoice& chosen, const wchar_t* language, const wchar_t* face, int height,
                               int weight) {
    AppearancePlan plan = {};
    bool languageChanged = changed(chosen.language, language);
    bool faceChanged = changed(chosen.face, face);
    plan.reloadLanguage = languageChanged && chosen.language[0];
    plan.takeFace = faceChanged && chosen.face[0];
    plan.refresh = languageChanged || faceChanged || chosen.height != height || chosen.weight != weight;
    return plan;
}

int ui_font_height_for(bool small, bool medium) { return small ? -12 : medium ? -14 : -16; }

int ui_font_weight_for(bool normal) { return normal ? 400 : 700; }
