/*
 * Gives the program's controls their tips through a single tooltip control, held in
 * tooltipControl. Static tables pair a control identifier with a string identifier; the register
 * functions walk them and send one message per control, so the same walk adds the tools or
 * refreshes their texts, depending on the message passed in. create_tooltips needs mainWindow and
 * must come first: while tooltipControl is null, registering and activating do nothing. The folder
 * browser's tools go through a separate call that takes its window.
 */
#include "ui/common/tooltips.h"
#include <commctrl.h>
#include "base/app_state.h"
#include "base/image_lists.h"
#include "base/language.h"
#include "base/settings.h"
#include "ui/common/control_ids.h"

HWND tooltipControl;

struct Tool {
    int control;  // identifier of the tool in its panel (or of the main window's child)
    UINT text;    // string identifier of its tip
};

// The tips' strings; a few controls show their own caption's string as tip.
enum : UINT {
    TIP_TABS = ID_TABS,
    TIP_LIST_BOX = ID_FIRST_LIST_BOX,
    TIP_APPLY = 20010,
    TIP_FULL_PREVIEW = 20011,
    TIP_RENAME_LIST = 20012,
    TIP_LOAD_LIST = 20013,
    TIP_SAVE_LIST = 20014,
    TIP_ADD_FILES = 20020,
    TIP_FOLDER_BROWSER = 20021,
    TIP_REMOVE = 20022,
    TIP_CLEAR = 20023,
    TIP_RANDOM_ORDER = 20030,
    TIP_MOVE_UP = 20031,
    TIP_MOVE_DOWN = 20032,
    TIP_SORT = 20033,
    TIP_SHUFFLE = 20034,
    TIP_SHOW_CURRENT = 20040,
    TIP_CALENDAR = 20050,
    TIP_SAME_IMAGE = 20070,
    TIP_WORK_AREA = 20073,
    TIP_STARTUP_SHORTCUT = 20080,
    TIP_ONCE_PER_DAY = 20081,
    TIP_CALENDAR_ONLY = 20082,
    TIP_FIXED_LIST = 20090,
    TIP_TOOLTIPS = 20091,
    TIP_ADD_FOLDER = 20110,
    TIP_MIN_SIZE = 20111,
};

// Tools by panel: the main window's children, the list panel's, the options panel's.
static const Tool mainWindowTools[] = {{ID_TABS, TIP_TABS}};
static const Tool listPanelTools[] = {
    {ID_RENAME_LIST, TIP_RENAME_LIST},
    {ID_LOAD_LIST, TIP_LOAD_LIST},
    {ID_SAVE_LIST, TIP_SAVE_LIST},
    {ID_ADD_FILES, TIP_ADD_FILES},
    {ID_FOLDER_BROWSER, TIP_FOLDER_BROWSER},
    {ID_REMOVE, TIP_REMOVE},
    {ID_CLEAR, TIP_CLEAR},
    {ID_RANDOM_ORDER, TIP_RANDOM_ORDER},
    {ID_MOVE_UP, TIP_MOVE_UP},
    {ID_MOVE_DOWN, TIP_MOVE_DOWN},
    {ID_SORT, TIP_SORT},
    {ID_SHUFFLE, TIP_SHUFFLE},
    {ID_SHOW_CURRENT, TIP_SHOW_CURRENT},
};
// ID_PREVIEW, ID_ENLARGE and ID_SHRINK stand in both columns: the control's identifier also names
// its tip string, so renumbering the control means renumbering the string.
static const Tool optionsPanelTools[] = {
    {ID_PREVIEW, ID_PREVIEW},
    {ID_APPLY, TIP_APPLY},
    {ID_FULL_PREVIEW, TIP_FULL_PREVIEW},
    {ID_CALENDAR, TIP_CALENDAR},
    {ID_ENLARGE, ID_ENLARGE},
    {ID_SHRINK, ID_SHRINK},
    {ID_SAME_IMAGE, TIP_SAME_IMAGE},
    {ID_WORK_AREA, TIP_WORK_AREA},
    {ID_STARTUP_SHORTCUT, TIP_STARTUP_SHORTCUT},
    {ID_ONCE_PER_DAY, TIP_ONCE_PER_DAY},
    {ID_CALENDAR_ONLY, TIP_CALENDAR_ONLY},
    {ID_FIXED_LIST, TIP_FIXED_LIST},
    {ID_TOOLTIPS, TIP_TOOLTIPS},
};
static const Tool folderBrowserTools[] = {{ID_ADD_FOLDER, TIP_ADD_FOLDER}, {ID_MIN_SIZE, TIP_MIN_SIZE}};

// One tool by window handle; the tooltip control subclasses it to see the mouse.
static void send_tool(UINT message, HWND tool, UINT textId) {
    // GetDlgItem yields null for a control that does not exist, or when the panel itself is
    // missing; such a row is skipped.
    if (!tool) return;
    wchar_t text[TEXT_BUFFER];
    load_text_buffer(textId, text);
    TOOLINFOW info = {};
    info.cbSize = sizeof info;
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    // The pair of hwnd and uId identifies a tool, so mainWindow stands here even for the folder
    // browser's controls; an update finds its tool only if it sends the same pair as the add did.
    info.hwnd = mainWindow;
    info.uId = (UINT_PTR)tool;
    // A local buffer is enough: the tooltip control copies the text while it handles the message.
    info.lpszText = text;
    SendMessageW(tooltipControl, message, 0, (LPARAM)&info);
}

static void send_tools(UINT message, HWND parent, const Tool* tools, size_t n) {
    for (size_t i = 0; i < n; ++i) send_tool(message, GetDlgItem(parent, tools[i].control), tools[i].text);
}

void register_tooltips(UINT message) {
    if (!tooltipControl) return;
    send_tools(message, mainWindow, mainWindowTools, sizeof mainWindowTools / sizeof *mainWindowTools);
    // The list boxes have consecutive identifiers from ID_FIRST_LIST_BOX and share one tip.
    for (int i = 0; i < IMAGE_LIST_COUNT; ++i)
        send_tool(message, GetDlgItem(mainWindow, ID_FIRST_LIST_BOX + i), TIP_LIST_BOX);
    send_tools(message, GetDlgItem(mainWindow, ID_LIST_PANEL), listPanelTools,
               sizeof listPanelTools / sizeof *listPanelTools);
    send_tools(message, GetDlgItem(mainWindow, ID_OPTIONS_PANEL), optionsPanelTools,
               sizeof optionsPanelTools / sizeof *optionsPanelTools);
}

void register_folder_browser_tooltips(UINT message, HWND folderBrowser) {
    if (tooltipControl && folderBrowser)
        send_tools(message, folderBrowser, folderBrowserTools, sizeof folderBrowserTools / sizeof *folderBrowserTools);
}

void activate_tooltips(bool on) {
    if (tooltipControl) SendMessageW(tooltipControl, TTM_ACTIVATE, on ? TRUE : FALSE, 0);
}

void create_tooltips() {
    if (!mainWindow) return;
    tooltipControl =
        CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, mainWindow, nullptr, moduleInstance, nullptr);
    if (!tooltipControl) return;
    SendMessageW(tooltipControl, TTM_SETDELAYTIME, TTDT_INITIAL, 300);
    SendMessageW(tooltipControl, TTM_SETTIPBKCOLOR, RGB(255, 255, 255), 0);
    // Long tips wrap instead of running across the screen.
    SendMessageW(tooltipControl, TTM_SETMAXTIPWIDTH, 0, 400);
    // The tools are registered even when showTooltips is false, so a later activate_tooltips(true)
    // is enough to bring the tips back.
    register_tooltips(TTM_ADDTOOLW);
    activate_tooltips(showTooltips);
}
