// Every string and dialog template the program asks the language module for.
// A language module must hold each of them: the user-interface tests check
// the built modules against this table. Whoever makes the code load a new
// text or template adds its identifier here, in the block of its area.
#pragma once
#include <stdint.h>

enum LanguageResourceKind : uint8_t { LANG_STRING, LANG_DIALOG };

struct LanguageResource {
    LanguageResourceKind kind;
    uint16_t id;
};

#define DORVEX_STRING(id)                                                                                              \
    LanguageResource { LANG_STRING, id }
#define DORVEX_DIALOG(id)                                                                                              \
    LanguageResource { LANG_DIALOG, id }

inline constexpr LanguageResource LANGUAGE_RESOURCES[] = {
    // Error box: title, "cannot open", "cannot compose"; a change whose
    // wallpaper could not be saved, or whose record could not be
    DORVEX_STRING(30000),
    DORVEX_STRING(30002),
    DORVEX_STRING(30003),
    DORVEX_STRING(30100),
    DORVEX_STRING(30101),

    // Main window: the tab control's and the list boxes' tips
    DORVEX_STRING(1000),
    DORVEX_STRING(1010),
    // List panel: captions, then tips
    DORVEX_STRING(1030),
    DORVEX_STRING(1031),
    DORVEX_STRING(1032),
    DORVEX_STRING(1033),
    DORVEX_STRING(1034),
    DORVEX_STRING(1035),
    DORVEX_STRING(1036),
    DORVEX_STRING(1040),
    DORVEX_STRING(1041),
    DORVEX_STRING(1042),
    DORVEX_STRING(1043),
    DORVEX_STRING(1044),
    DORVEX_STRING(1045),
    DORVEX_STRING(1046),
    DORVEX_STRING(20012),
    DORVEX_STRING(20013),
    DORVEX_STRING(20014),
    DORVEX_STRING(20020),
    DORVEX_STRING(20021),
    DORVEX_STRING(20022),
    DORVEX_STRING(20023),
    DORVEX_STRING(20030),
    DORVEX_STRING(20031),
    DORVEX_STRING(20032),
    DORVEX_STRING(20033),
    DORVEX_STRING(20034),
    DORVEX_STRING(20040),
    // Options panel: the preview's tip, captions, drop-down items, then tips
    DORVEX_STRING(1020),
    DORVEX_STRING(1022),
    DORVEX_STRING(1023),
    DORVEX_STRING(1050),
    DORVEX_STRING(1051),
    DORVEX_STRING(1052),
    DORVEX_STRING(1060),
    DORVEX_STRING(1061),
    DORVEX_STRING(1063),
    DORVEX_STRING(1064),
    DORVEX_STRING(1066),
    DORVEX_STRING(1067),
    DORVEX_STRING(1068),
    DORVEX_STRING(1070),
    DORVEX_STRING(1071),
    DORVEX_STRING(1072),
    DORVEX_STRING(1073),
    DORVEX_STRING(1080),
    DORVEX_STRING(1081),
    DORVEX_STRING(1082),
    DORVEX_STRING(1083),
    DORVEX_STRING(1090),
    DORVEX_STRING(1091),
    DORVEX_STRING(1092),
    DORVEX_STRING(20060),
    DORVEX_STRING(20061),
    DORVEX_STRING(20062),
    DORVEX_STRING(20063),
    DORVEX_STRING(20010),
    DORVEX_STRING(20011),
    DORVEX_STRING(20050),
    DORVEX_STRING(20070),
    DORVEX_STRING(20073),
    DORVEX_STRING(20080),
    DORVEX_STRING(20081),
    DORVEX_STRING(20082),
    DORVEX_STRING(20090),
    DORVEX_STRING(20091),
    // The preview of an entry that cannot be read: the size line's reasons,
    // then the error box's sentences
    DORVEX_STRING(30210),
    DORVEX_STRING(30211),
    DORVEX_STRING(30212),
    DORVEX_STRING(30213),
    DORVEX_STRING(30214),
    DORVEX_STRING(30220),
    DORVEX_STRING(30221),
    DORVEX_STRING(30222),
    DORVEX_STRING(30223),
    DORVEX_STRING(30224),
    // Filling and editing the lists: the open-file filter's file types, the
    // list-file filter, the list files' errors, the rename dialog
    DORVEX_STRING(21000),
    DORVEX_STRING(21001),
    DORVEX_STRING(21002),
    DORVEX_STRING(21003),
    DORVEX_STRING(21004),
    DORVEX_STRING(21005),
    DORVEX_STRING(21006),
    DORVEX_STRING(21007),
    DORVEX_STRING(21008),
    DORVEX_STRING(30004),
    DORVEX_STRING(30005),
    DORVEX_DIALOG(2000),
    // Folder browser: the tips of its two tools
    DORVEX_STRING(20110),
    DORVEX_STRING(20111),
    // Folder browser: its tools, the drop-down's last item, the Favourites
    // root, and the minimum-size presets dialog
    DORVEX_STRING(1101),
    DORVEX_STRING(1102),
    DORVEX_STRING(1103),
    DORVEX_STRING(20112),
    DORVEX_STRING(20401),
    DORVEX_DIALOG(2500),
    // Folder tree context menu: each item and its second half
    DORVEX_STRING(5000),
    DORVEX_STRING(15000),
    DORVEX_STRING(5010),
    DORVEX_STRING(15010),
    DORVEX_STRING(5011),
    DORVEX_STRING(15011),
    DORVEX_STRING(5020),
    DORVEX_STRING(15020),
    DORVEX_STRING(5030),
    DORVEX_STRING(15030),
    DORVEX_STRING(5040),
    DORVEX_STRING(15040),
    // Settings dialog: the dialog, its pages, the folder field's cue, the
    // plug-in list's column headings, the plug-in folder chooser's title, the
    // notice of a plug-in without settings of its own
    DORVEX_DIALOG(3000),
    DORVEX_DIALOG(3010),
    DORVEX_DIALOG(3011),
    DORVEX_DIALOG(3012),
    DORVEX_STRING(3100),
    DORVEX_STRING(20300),
    DORVEX_STRING(20301),
    DORVEX_STRING(20302),
    DORVEX_STRING(20400),
    DORVEX_STRING(30200),
    // Calendar settings dialog: the template, the positions, the two labels
    // of the numbers, the dimming steps
    DORVEX_DIALOG(2100),
    DORVEX_STRING(20200),
    DORVEX_STRING(20201),
    DORVEX_STRING(20202),
    DORVEX_STRING(20203),
    DORVEX_STRING(20204),
    DORVEX_STRING(20205),
    DORVEX_STRING(20206),
    DORVEX_STRING(20207),
    DORVEX_STRING(20208),
    DORVEX_STRING(20210),
    DORVEX_STRING(20211),
    DORVEX_STRING(20212),
    DORVEX_STRING(20213),
    // Enlargement and reduction options
    DORVEX_DIALOG(2300),
    DORVEX_DIALOG(2350),
    // About window: its caption
    DORVEX_STRING(20100),
    // Scheduled change and desktop verb: the verb's text, the two errors, the
    // task's description, the interval's units
    DORVEX_STRING(31000),
    DORVEX_STRING(31001),
    DORVEX_STRING(31002),
    DORVEX_STRING(31003),
    DORVEX_STRING(31004),
    DORVEX_STRING(31005),
};

#undef DORVEX_STRING
#undef DORVEX_DIALOG
