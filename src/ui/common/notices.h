// The messages that carry notices between the program's windows: the part
// that changed something tells the main window, which hands the news to the
// parts it concerns.
#pragma once
#include <windows.h>

enum : UINT {
    // Sent to the main window by a panel whose check box changed a setting
    // that decides which controls can be used: the main window enables the
    // controls of both panels anew.
    MSG_OPTION_CHANGED = WM_APP + 0x10,
    // Sent to the main window by the settings dialog's Apply and OK once the
    // choices are in force; wParam holds SETTINGS_NEW_APPEARANCE when the
    // language module or the UI font changed (the menus are rebuilt and every
    // part of the main window and the folder browser labelled again). The
    // main window then draws itself anew.
    MSG_SETTINGS_APPLIED = WM_APP + 0x11,
    // Sent to the main window by a panel whose drop-down list shows another
    // item: the main window lays its parts out again, since the chosen item
    // may need a wider field.
    MSG_CHOICE_SHOWN = WM_APP + 0x20,
};

enum : WPARAM { SETTINGS_NEW_APPEARANCE = 1 };
