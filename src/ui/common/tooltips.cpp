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

// Tools by panel: the main window's children, the list panel's, the options panel's.
static const Tool mainWindowTools[] = {{ID_TABS, 1000}};
static const Tool listPanelTools[] = {
    {ID_RENAME_LIST, 20012},    {ID_LOAD_LIST, 20013}, {ID_SAVE_LIST, 20014}, {ID_ADD_FILES, 20020},
    {ID_FOLDER_BROWSER, 20021}, {ID_REMOVE, 20022},    {ID_CLEAR, 20023},     {ID_RANDOM_ORDER, 20030},
    {ID_MOVE_UP, 20031},        {ID_MOVE_DOWN, 20032}, {ID_SORT, 20033},      {ID_SHUFFLE, 20034},
    {ID_SHOW_CURRENT, 20040},
};
static const Tool optionsPanelTools[] = {
    {ID_PREVIEW, 1020},           {ID_APPLY, 20010},        {ID_FULL_PREVIEW, 20011},  {ID_CALENDAR, 20050},
    {ID_ENLARGE, 1061},           {ID_SHRINK, 1064},        {ID_SAME_IMAGE, 20070},    {ID_WORK_AREA, 20073},
    {ID_STARTUP_SHORTCUT, 20080}, {ID_ONCE_PER_DAY, 20081}, {ID_CALENDAR_ONLY, 20082}, {ID_FIXED_LIST, 20090},
    {ID_TOOLTIPS, 20091},
};
static const Tool folderBrowserTools[] = {{ID_ADD_FOLDER, 20110}, {ID_MIN_SIZE, 20111}};
static const UINT LIST_BOX_TIP = 1010;

// One tool by window handle; the tooltip control subclasses it to see the mouse.
static void send_tool(UINT message, HWND tool, UINT textId) {
    if (!tool) return;
    wchar_t text[TEXT_BUFFER];
    load_text_buffer(textId, text);
    TOOLINFOW info = {};
    info.cbSize = sizeof info;
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = mainWindow;
    info.uId = (UINT_PTR)tool;
    info.lpszText = text;
    SendMessageW(tooltipControl, message, 0, (LPARAM)&info);
}

static void send_tools(UINT message, HWND parent, const Tool* tools, size_t n) {
    for (size_t i = 0; i < n; ++i) send_tool(message, GetDlgItem(parent, tools[i].control), tools[i].text);
}

void register_tooltips(UINT message) {
    if (!tooltipControl) return;
    send_tools(message, mainWindow, mainWindowTools, sizeof mainWindowTools / sizeof *mainWindowTools);
    for (int i = 0; i < IMAGE_LIST_COUNT; ++i)
        send_tool(message, GetDlgItem(mainWindow, ID_FIRST_LIST_BOX + i), LIST_BOX_TIP);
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
    register_tooltips(TTM_ADDTOOLW);
    activate_tooltips(showTooltips);
}
