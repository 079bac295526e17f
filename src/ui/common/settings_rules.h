// The decisions of the settings dialog, free of windows: the start-up delay's
// range, which shortcut files Apply makes or removes, which plug-ins end up
// switched off, and whether the appearance changed.
#pragma once
#include "base/wide_string.h"

enum { MAX_START_DELAY = 300 };

// The delay the user typed, brought into 0 .. 300 seconds.
int clamp_start_delay(int seconds);

enum ShortcutAction { SHORTCUT_KEEP, SHORTCUT_CREATE, SHORTCUT_DELETE };

// What the dialog knows about the shortcuts between two Applies.
struct ShortcutRequests {
    bool sendTo;     // last known state of the Send To check box
    bool wantStart;  // the "Dorvex Start" desktop shortcut was asked for
    bool wantDate;   // the "Dorvex Date" desktop shortcut was asked for
};

struct ShortcutPlan {
    ShortcutAction sendTo;
    bool createStart, createDate;
};

// Apply's shortcut step: the Send To file follows the check box only when the
// box changed since it was last seen, and never makes a file that exists or
// removes one that does not; each desktop request is carried out once and
// then forgotten.
ShortcutPlan plan_shortcuts(ShortcutRequests* requests, bool sendToChecked, bool sendToExists);

// Whether name is one of the switched-off plug-ins (ASCII case ignored).
bool is_plugin_disabled(const StringNode* disabled, const wchar_t* name);
// The names of the rows whose box is cleared, in row order (checked[i] for
// the i-th name). free_string_list the result.
StringNode* unchecked_plugin_names(const StringNode* names, const bool* checked);

// The appearance page's choice against the settings in force.
struct AppearanceChoice {
    const wchar_t* language;  // the drop-down's text, possibly empty
    const wchar_t* face;
    int height, weight;
};
struct AppearancePlan {
    bool reloadLanguage;  // another module, by more than the case of its name
    bool takeFace;        // another font face
    bool refresh;         // menus rebuilt and the main window re-labelled
};
AppearancePlan plan_appearance(const AppearanceChoice& chosen, const wchar_t* language, const wchar_t* face, int height,
                               int weight);

// The font height and weight the radio buttons stand for.
int ui_font_height_for(bool small, bool medium);
int ui_font_weight_for(bool normal);
