// The layout rule applied to the controls of a window: each control's text is
// measured in its own font, what it needs is set against its design box
// scaled for the window's DPI and font, and the controls are placed.
#pragma once
#include <windows.h>
#include "ui/common/layout_rules.h"
#include "ui/common/ui_measures.h"

// What a control's text needs besides its own width.
enum ControlKind : unsigned char {
    CONTROL_PLAIN,   // nothing measured
    CONTROL_BUTTON,  // push button: the text and its margins
    CONTROL_CHECK,   // check box: the box, a gap and the text
    CONTROL_GROUP,   // group box: its caption and the frame's indents
    CONTROL_LABEL,   // static text
    CONTROL_LIST,    // drop-down list: the widest item and the drop-down button
};

// Design heights that are the control height h of the measures (and h + 2).
enum { ROW_HEIGHT = -1, ROW_HEIGHT_PLUS_2 = -2 };

struct ControlPlace {
    int id;
    ControlKind kind;
    int x, y, width, height;  // design pixels (96 dpi, 12-pixel font)
};

// The width a control's text needs in it, in the control's font.
int text_need(HWND control, ControlKind kind, const UiMeasures& m);

// Places the controls of parent (a drop-down list with its open height of 400
// design pixels) and returns the size of the frame (design frameWidth x
// frameHeight) they need.
SIZE place_controls(HWND parent, const ControlPlace* places, int count, int frameWidth, int frameHeight,
                    const UiMeasures& m);

// A dialog made from a template (and the pages it holds) laid out again by the
// same rule for the texts its controls show in their fonts: what needs more
// room grows and moves its neighbours, the dialog grows with them.
void fit_dialog_to_texts(HWND dialog);
