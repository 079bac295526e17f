// The settings dialog opened with the options panel's button of the running
// main window and driven as a user does: typing, leaving fields, ticking
// boxes, choosing from the drop-downs, pressing Apply, OK and Cancel; then
// what the settings and the store hold.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>
#include <taskschd.h>
#include "base/app_state.h"
#include "base/change_task.h"
#include "base/desktop_verb.h"
#include "base/language.h"
#include "base/settings.h"
#include "ui/common/control_ids.h"
#include "ui/common/ui_measures.h"
#include "ui/dialogs/settings_dialog.h"
#include "ui/folder_tree/context_menu.h"
#include "ui/folder_tree/folder_browser.h"
#include "ui/lists/list_boxes.h"
#include "support/dialog_watch.h"
#include "ui/ui_session.h"

using namespace ui_test;

namespace {

// Folder of the running test program, without a trailing backslash, so callers put one before the
// name they append. GetModuleFileNameW returns the length without the terminator, which is what
// the string constructor needs.
std::wstring bin_folder() {
    wchar_t exe[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring path(exe, n);
    return path.substr(0, path.rfind(L'\\'));
}

// A control of the dialog or of one of its pages.
HWND item(HWND dialog, int id) {
    // GetDlgItem looks only at direct children, and the controls of a page are children of the
    // page. A miss on the dialog itself therefore goes on to the pages, which are child windows of
    // the dialog class #32770. The first match ends the loop, and the result is null when no page
    // has the id.
    HWND found = GetDlgItem(dialog, id);
    for (HWND page = FindWindowExW(dialog, nullptr, L"#32770", nullptr); !found && page;
         page = FindWindowExW(dialog, page, L"#32770", nullptr))
        found = GetDlgItem(page, id);
    return found;
}

// The text is cut at MAX_PATH - 1 characters. The buffer starts zeroed, so a control that is not
// found reads as an empty string rather than as an error.
std::wstring text_of_item(HWND dialog, int id) {
    wchar_t text[MAX_PATH] = {};
    GetWindowTextW(item(dialog, id), text, MAX_PATH);
    return text;
}

// BM_CLICK acts like a press and release of the mouse, so the parent gets its BN_CLICKED, which
// setting the check state by message would not send. It is sent, not posted: the handler has run
// when this returns.
void click(HWND dialog, int id) { SendMessageW(item(dialog, id), BM_CLICK, 0, 0); }

// Typing into a field and moving on with the focus.
void type_and_leave(HWND dialog, int id, const std::wstring& text) {
    HWND field = item(dialog, id);
    // The field must own the focus before it can lose it: moving on to OK is what sends
    // EN_KILLFOCUS, and the tests check what the dialog does at that moment. OK only receives the
    // focus here and is not pressed.
    SetFocus(field);
    SetWindowTextW(field, text.c_str());
    SetFocus(GetDlgItem(dialog, IDOK));
}

void choose(HWND dialog, int id, const std::wstring& entry) {
    HWND combo = item(dialog, id);
    // Starting at -1 searches the whole list. The match covers the full entry but ignores case. If
    // there is none, the ASSERT leaves only this helper and the calling test goes on with the old
    // choice, already marked as failed.
    LRESULT index = SendMessageW(combo, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)entry.c_str());
    ASSERT_GE(index, 0) << "no entry for the choice";
    // CB_SETCURSEL changes the selection without notifying anybody, so the CBN_SELCHANGE a user's
    // choice would cause is sent by hand. It goes to the combo's parent, which is the page when
    // the combo sits on one.
    SendMessageW(combo, CB_SETCURSEL, (WPARAM)index, 0);
    SendMessageW(GetParent(combo), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), (LPARAM)combo);
}

// The rows in display order, each as its name followed by " on" or " off", so that one comparison
// checks order, names and boxes together.
std::vector<std::wstring> plugin_rows(HWND dialog) {
    HWND list = item(dialog, ID_PLUGIN_LIST);
    std::vector<std::wstring> rows;
    int n = (int)SendMessageW(list, LVM_GETITEMCOUNT, 0, 0);
    for (int row = 0; row < n; ++row) {
        wchar_t name[MAX_PATH] = {};
        LVITEMW read = {};
        read.pszText = name;
        read.cchTextMax = MAX_PATH;
        SendMessageW(list, LVM_GETITEMTEXTW, (WPARAM)row, (LPARAM)&read);
        // A list view with check boxes keeps the tick as a state image index: 1 is unticked, 2 is
        // ticked. The index sits in bits 12 to 15, so a ticked row reads 0x2000 under the mask.
        bool on = (SendMessageW(list, LVM_GETITEMSTATE, row, LVIS_STATEIMAGEMASK) & LVIS_STATEIMAGEMASK) ==
                  INDEXTOSTATEIMAGEMASK(2);
        rows.push_back(std::wstring(name) + (on ? L" on" : L" off"));
    }
    return rows;
}

// A user's click on a row's box.
void set_row_box(HWND dialog, int row, bool on) {
    LVITEMW state = {};
    // The mask limits the change to the state image bits, so the row's selection and focus stay as
    // they are. The list view reports the change to its parent with LVN_ITEMCHANGED, as it does
    // after a real click.
    state.stateMask = LVIS_STATEIMAGEMASK;
    state.state = INDEXTOSTATEIMAGEMASK(on ? 2 : 1);
    SendMessageW(item(dialog, ID_PLUGIN_LIST), LVM_SETITEMSTATE, (WPARAM)row, (LPARAM)&state);
}

// Apply is a direct child of the dialog, so the pages need not be searched. The tests read it as
// the sign of changes not yet applied.
bool apply_enabled(HWND dialog) { return IsWindowEnabled(GetDlgItem(dialog, ID_SETTINGS_APPLY)) != FALSE; }

// Opens the dialog with the options panel's button; answer drives it and must end it.
void run_dialog(UiSession& ui, const DialogAnswer& answer) {
    // The answer has to be registered before the click, because the click returns only after the
    // dialog has ended. Code after run_dialog thus sees the state the closed dialog left behind.
    DialogWatch watch;
    watch.expect(dialog_query(L"Settings", ui.main()), answer);
    ui.click(ID_SETTINGS);
    EXPECT_TRUE(watch.met());
}

// Copies the linked list in its order; a null list gives an empty vector.
std::vector<std::wstring> names(const StringNode* list) {
    std::vector<std::wstring> out;
    for (; list; list = list->next) out.push_back(text_of(&list->text));
    return out;
}

// Puts a test plug-in into a subfolder of the session's folder under a name of the test's choice,
// and returns the subfolder, not the file. Calls with the same sub add to one folder, so a single
// built plug-in can stand for several.
std::wstring plugin_copy(const TempFolder& folder, const std::wstring& sub, const wchar_t* from, const wchar_t* to) {
    std::wstring target = folder.subfolder(sub);
    CopyFileW((bin_folder() + L"\\test_plugins\\" + from).c_str(), (target + L"\\" + to).c_str(), FALSE);
    return target;
}

// The range is 0 to 300: 500 becomes 300 and -3 becomes 0. Leaving the field already writes
// startDelay, without Apply, which is why Cancel does not bring back the 10 and closing the
// program stores 0.
TEST(SettingsDialog, DelayIsClampedWhenTheFieldIsLeftAndHoldsAfterCancel) {
    UiSession ui;
    ui.write_store(StoreBuilder().integer(slot::startDelay, 10));
    ASSERT_TRUE(ui.start());
    run_dialog(ui, [&](const WindowReport& dialog) {
        EXPECT_EQ(text_of_item(dialog.window, ID_DELAY), L"10");
        EXPECT_FALSE(apply_enabled(dialog.window));
        type_and_leave(dialog.window, ID_DELAY, L"500");
        EXPECT_EQ(text_of_item(dialog.window, ID_DELAY), L"300");
        EXPECT_EQ(startDelay, 300);
        type_and_leave(dialog.window, ID_DELAY, L"-3");
        EXPECT_EQ(text_of_item(dialog.window, ID_DELAY), L"0");
        EXPECT_EQ(startDelay, 0);
        EXPECT_TRUE(press_button(dialog, IDCANCEL));
    });
    EXPECT_EQ(startDelay, 0);
    ASSERT_TRUE(ui.close());
    EXPECT_TRUE(ui.stored().has_int(slot::startDelay, 0));
}

TEST(SettingsDialog, ApplyStoresTheUncheckedPluginsAndANewFolderStartsAllChecked) {
    UiSession ui;
    std::wstring plugins = plugin_copy(ui.folder, L"plugins", L"picture.spi", L"p10.spi");
    plugin_copy(ui.folder, L"plugins", L"picture.spi", L"p9.spi");
    plugin_copy(ui.folder, L"plugins", L"two_lists.spi", L"Alpha.spi");
    std::wstring other = plugin_copy(ui.folder, L"other", L"picture.spi", L"q.spi");
    // The store lists the plug-ins that are switched off, not those in use. The capitals in P9.SPI
    // differ from the file's name on purpose, to test the match without case.
    ui.write_store(StoreBuilder().string(slot::pluginFolder, plugins).list(slot::disabledPlugins, {L"P9.SPI"}));
    ASSERT_TRUE(ui.start());
    run_dialog(ui, [&](const WindowReport& dialog) {
        click(dialog.window, ID_PAGE_PLUGINS);
        EXPECT_EQ(text_of_item(dialog.window, ID_PLUGIN_FOLDER), plugins);
        // Natural order, the stored name matched without case.
        EXPECT_EQ(plugin_rows(dialog.window),
                  (std::vector<std::wstring>{L"Alpha.spi on", L"p9.spi off", L"p10.spi on"}));
        // Every box is flipped: Alpha goes off, p9 on, p10 off. Apply must then replace the stored
        // list by Alpha and p10, in row order and with the spelling of the files.
        set_row_box(dialog.window, 0, false);
        set_row_box(dialog.window, 1, true);
        set_row_box(dialog.window, 2, false);
        EXPECT_TRUE(apply_enabled(dialog.window));
        EXPECT_TRUE(press_button(dialog, ID_SETTINGS_APPLY));
        EXPECT_FALSE(apply_enabled(dialog.window));
        EXPECT_EQ(names(disabledPlugins), (std::vector<std::wstring>{L"Alpha.spi", L"p10.spi"}));
        // Page 1 is the plug-ins page opened at the start of this answer; the dialog remembers the
        // page last shown.
        EXPECT_EQ(optionsPage, 1);
        // Leaving the field lists the new folder at once. The disabled list still names Alpha and
        // p10 at this point, neither of which is in that folder, so q.spi shows as on. OK then
        // stores an empty list, which in memory is a null pointer.
        type_and_leave(dialog.window, ID_PLUGIN_FOLDER, other);
        EXPECT_EQ(plugin_rows(dialog.window), (std::vector<std::wstring>{L"q.spi on"}));
        EXPECT_TRUE(press_button(dialog, IDOK));
    });
    EXPECT_EQ(disabledPlugins, nullptr);
    ASSERT_TRUE(ui.close());
    ParsedStore stored = ui.stored();
    EXPECT_TRUE(stored.list(slot::disabledPlugins).empty());
    EXPECT_EQ(stored.string(slot::pluginFolder), other);
    EXPECT_TRUE(stored.has_int(slot::optionsPage, 1));
}

// The folder chooser says which folder is in use now: the one typed into the
// field, also when Alt+B reaches the button with the focus still there.
TEST(SettingsDialog, TheFolderChooserNamesTheFolderInUse) {
    UiSession ui;
    std::wstring stored = plugin_copy(ui.folder, L"stored", L"picture.spi", L"one.spi");
    std::wstring plugins = plugin_copy(ui.folder, L"plugins", L"picture.spi", L"one.spi");
    // Page 1 makes the dialog open on the plug-ins page, so the folder field is visible and can
    // take the focus. The stored folder differs from the one typed below; otherwise the chooser
    // could name the right folder without having looked at the field.
    ui.write_store(StoreBuilder().string(slot::pluginFolder, stored).integer(slot::optionsPage, 1));
    ASSERT_TRUE(ui.start());
    DialogWatch watch;
    // Set by the first answer before it opens the chooser and read by the second to check the
    // owner, so it has to live outside both lambdas.
    HWND settings = nullptr;
    watch.expect(dialog_query(L"Settings", ui.main()), [&](const WindowReport& dialog) {
        settings = dialog.window;
        HWND field = item(dialog.window, ID_PLUGIN_FOLDER), browse = item(dialog.window, ID_BROWSE_PLUGINS);
        SetFocus(field);
        SetWindowTextW(field, plugins.c_str());
        // The command is sent straight to the page, as a keyboard shortcut would do it. The focus
        // stays in the field, no EN_KILLFOCUS arrives, and the button's handler must take up the
        // typed text itself. The call returns once the chooser is closed, so the Cancel after it
        // finds the dialog in charge again.
        SendMessageW(GetParent(browse), WM_COMMAND, MAKEWPARAM(ID_BROWSE_PLUGINS, BN_CLICKED), (LPARAM)browse);
        EXPECT_TRUE(press_button(dialog, IDCANCEL));
    });
    WindowQuery chooser = dialog_query();
    watch.expect(chooser, [&](const WindowReport& browse) {
        EXPECT_EQ(browse.owner, settings);
        bool named = false;
        // The line with the folder may be in whichever control the chooser uses for it, so all of
        // them are searched for the text.
        for (const ControlReport& c : browse.controls) named |= c.text.find(L"Now: " + plugins) != std::wstring::npos;
        EXPECT_TRUE(named) << describe(browse);
        // Posted rather than sent, so that this answer returns before the chooser starts to close.
        PostMessageW(browse.window, WM_COMMAND, IDCANCEL, 0);
    });
    ui.click(ID_SETTINGS);
    EXPECT_TRUE(watch.met());
}

// Double-clicking a plug-in opens its own settings, or says it has none.
TEST(SettingsDialog, APluginWithoutSettingsSaysSo) {
    UiSession ui;
    std::wstring plugins = plugin_copy(ui.folder, L"plugins", L"picture.spi", L"plain.spi");
    ui.write_store(StoreBuilder().string(slot::pluginFolder, plugins).integer(slot::optionsPage, 1));
    ASSERT_TRUE(ui.start());
    DialogWatch watch;
    HWND settings = nullptr;
    watch.expect(dialog_query(L"Settings", ui.main()), [&](const WindowReport& dialog) {
        settings = dialog.window;
        HWND list = item(dialog.window, ID_PLUGIN_LIST);
        LVITEMW selected = {};
        // State and mask get the same bits, so the row becomes both selected and focused, as the
        // first click of a real double-click would leave it.
        selected.stateMask = selected.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(list, LVM_SETITEMSTATE, 0, (LPARAM)&selected);
        SendMessageW(list, LVM_SETSELECTIONMARK, 0, 0);
        NMITEMACTIVATE click = {};
        click.hdr = {list, (UINT_PTR)ID_PLUGIN_LIST, (UINT)NM_DBLCLK};
        click.iItem = 0;
        // A list view reports a double-click to its parent through WM_NOTIFY, so the hand-made
        // notification goes to the page. The header carries the list's window and id, which is how
        // a handler tells which control it came from.
        SendMessageW(GetParent(list), WM_NOTIFY, ID_PLUGIN_LIST, (LPARAM)&click);
        EXPECT_TRUE(press_button(dialog, IDCANCEL));
    });
    watch.expect(dialog_query(L"Dorvex"), [&](const WindowReport& box) {
        EXPECT_EQ(box.owner, settings);
        EXPECT_EQ(box.message, L"This plug-in has no settings of its own.");
        EXPECT_TRUE(press_button(box, L"OK"));
    });
    ui.click(ID_SETTINGS);
    EXPECT_TRUE(watch.met());
}

// Every text of the dialog's pages fits its control: a label wrapped within
// its box (no line beyond its height), the folder field's cue on its line.
TEST(SettingsDialog, TheHintsFitTheirControls) {
    UiSession ui;
    ASSERT_TRUE(ui.start());
    run_dialog(ui, [&](const WindowReport& dialog) {
        for (HWND page = FindWindowExW(dialog.window, nullptr, L"#32770", nullptr); page;
             page = FindWindowExW(dialog.window, page, L"#32770", nullptr)) {
            for (HWND c = GetWindow(page, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
                std::wstring text = window_text(c);
                // Pictures and separators can be Static controls too; those without text have
                // nothing to measure.
                bool label = class_name(c) == L"Static" && !text.empty();
                bool field = GetDlgCtrlID(c) == ID_PLUGIN_FOLDER;
                if (!label && !field) continue;
                // A cue is not part of the edit control's window text, so it is loaded from the
                // language module, where it has the same id as the field.
                if (field) text = loaded_text(ID_PLUGIN_FOLDER);
                RECT room = {};
                GetClientRect(c, &room);
                HDC dc = GetDC(c);
                // A DC from GetDC starts with the system's default font. Without selecting the
                // control's own font the measured size would say nothing about what is drawn.
                HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageW(c, WM_GETFONT, 0, 0));
                // The width is given and DT_CALCRECT works out the rest. With word breaking the
                // height grows line by line, and the right edge moves out only for a word too wide
                // for the box. On a single line the right edge becomes the width of the text. Both
                // edges therefore need checking below.
                RECT need = {0, 0, room.right, 0};
                DrawTextW(dc, text.c_str(), (int)text.size(), &need,
                          DT_CALCRECT | (field ? DT_SINGLELINE : DT_WORDBREAK) | DT_NOPREFIX);
                SelectObject(dc, old);
                ReleaseDC(c, dc);
                EXPECT_LE(need.right, room.right) << key_value_line("text", text);
                EXPECT_LE(need.bottom, room.bottom) << key_value_line("text", text);
            }
        }
        EXPECT_TRUE(press_button(dialog, IDCANCEL));
    });
}

TEST(SettingsDialog, ClearingTheFolderEmptiesTheListAndTheSetting) {
    UiSession ui;
    std::wstring plugins = plugin_copy(ui.folder, L"plugins", L"picture.spi", L"one.spi");
    ui.write_store(StoreBuilder().string(slot::pluginFolder, plugins).integer(slot::optionsPage, 1));
    ASSERT_TRUE(ui.start());
    run_dialog(ui, [&](const WindowReport& dialog) {
        // The list's parent is its page, so this checks that the stored page number really brought
        // the plug-ins page to the front.
        EXPECT_TRUE(IsWindowVisible(GetParent(item(dialog.window, ID_PLUGIN_LIST))));
        EXPECT_EQ(plugin_rows(dialog.window).size(), 1u);
        click(dialog.window, ID_CLEAR_PLUGINS);
        EXPECT_EQ(text_of_item(dialog.window, ID_PLUGIN_FOLDER), L"");
        EXPECT_TRUE(plugin_rows(dialog.window).empty());
        EXPECT_TRUE(press_button(dialog, IDOK));
    });
    EXPECT_EQ(pluginFolder.length, 0u);
}

// The desktop's "Dorvex Start" shortcut of the test program.
std::wstring start_shortcut() {
    wchar_t desktop[MAX_PATH] = {};
    // CSIDL_DESKTOPDIRECTORY is the folder on disk that holds the desktop's files, while
    // CSIDL_DESKTOP would stand for the virtual root of the shell. The buffer has to hold MAX_PATH
    // characters.
    SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, 0, desktop);
    return std::wstring(desktop) + L"\\Dorvex Start.lnk";
}

// Loads the .lnk file through the shell and returns its arguments. Each failure, from creating the
// object to a missing file, gives an empty string, which cannot equal the arguments a test
// expects. The calling thread needs COM initialised.
std::wstring shortcut_arguments(const std::wstring& link) {
    IShellLinkW* shell = nullptr;
    wchar_t arguments[MAX_PATH] = {};
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, (void**)&shell)))
        return L"";
    // The shell link object is filled from disk through its second interface. QueryInterface adds
    // a reference of its own, so both pointers are released.
    IPersistFile* file = nullptr;
    if (SUCCEEDED(shell->QueryInterface(IID_IPersistFile, (void**)&file))) {
        if (SUCCEEDED(file->Load(link.c_str(), STGM_READ))) shell->GetArguments(arguments, MAX_PATH);
        file->Release();
    }
    shell->Release();
    return arguments;
}

TEST(SettingsDialog, TheStartShortcutAskedForTwiceIsMadeOnceByApply) {
    const std::wstring link = start_shortcut();
    // A shortcut left by an earlier run would fail the check that nothing is made before Apply.
    DeleteFileW(link.c_str());
    UiSession ui;
    ASSERT_TRUE(ui.start());
    run_dialog(ui, [&](const WindowReport& dialog) {
        click(dialog.window, ID_START_SHORTCUT);
        click(dialog.window, ID_START_SHORTCUT);
        EXPECT_EQ(GetFileAttributesW(link.c_str()), INVALID_FILE_ATTRIBUTES) << "made before Apply";
        EXPECT_TRUE(press_button(dialog, ID_SETTINGS_APPLY));
        EXPECT_EQ(shortcut_arguments(link), L"/s /z");
        // The request was carried out: a second Apply makes nothing.
        EXPECT_TRUE(DeleteFileW(link.c_str()));
        // Ticking another option gives the second Apply something to do. If the request for the
        // shortcut were still pending, this Apply would create the file again.
        click(dialog.window, ID_WHEEL_MOVES);
        EXPECT_TRUE(press_button(dialog, ID_SETTINGS_APPLY));
        EXPECT_EQ(GetFileAttributesW(link.c_str()), INVALID_FILE_ATTRIBUTES);
        EXPECT_TRUE(press_button(dialog, IDCANCEL));
    });
    // The option was taken over by the second Apply, so the Cancel that followed does not undo it.
    EXPECT_TRUE(wheelMovesSelection);
    DeleteFileW(link.c_str());
}

TEST(SettingsDialog, AppearanceUnchangedOrTheSameModuleInOtherCaseRebuildsNothing) {
    UiSession ui;
    ASSERT_TRUE(ui.start());
    // Only the stored name changes here; the loaded module stays. From now on the setting and the
    // drop-down's "English" differ in case alone.
    assign(&languageModule, L"eNGLISH");
    // The handles are kept to be compared later: a rebuild would create new objects, so an equal
    // handle shows that the old one is still in use.
    HMENU menu = contextMenu;
    HFONT font = uiFont;
    HMODULE module = languageModuleHandle;
    run_dialog(ui, [&](const WindowReport& dialog) {
        click(dialog.window, ID_WHEEL_MOVES);
        EXPECT_EQ(text_of_item(dialog.window, ID_FONT_FACE), std::wstring(text_of(&uiFontFace)));
        EXPECT_TRUE(press_button(dialog, ID_SETTINGS_APPLY));
        EXPECT_EQ(contextMenu, menu);
        EXPECT_EQ(uiFont, font);
        click(dialog.window, ID_PAGE_APPEARANCE);
        // Choosing an entry enables Apply even though it names the module already loaded. Applying
        // it must keep the spelling eNGLISH as well as the module, the menu and the font.
        choose(dialog.window, ID_LANGUAGE, L"English");
        EXPECT_TRUE(apply_enabled(dialog.window));
        EXPECT_TRUE(press_button(dialog, ID_SETTINGS_APPLY));
        EXPECT_EQ(std::wstring(text_of(&languageModule)), L"eNGLISH");
        EXPECT_EQ(languageModuleHandle, module);
        EXPECT_EQ(contextMenu, menu);
        EXPECT_EQ(uiFont, font);
        // A real change does rebuild them.
        click(dialog.window, ID_FONT_BOLD);
        EXPECT_TRUE(press_button(dialog, IDOK));
    });
    EXPECT_EQ(uiFontWeight, 700);
    EXPECT_NE(contextMenu, menu);
    // The new font must also have been handed to the controls of the main window; one button
    // stands for them here.
    EXPECT_EQ((HFONT)SendMessageW(ui.control(ID_SETTINGS), WM_GETFONT, 0, 0), uiFont);
    ASSERT_TRUE(ui.close());
    EXPECT_TRUE(ui.stored().has_int(slot::uiFontWeight, 700));
}

// Every control the main window labels from the language module, with the
// string it shows.
struct Label {
    // The control's id in the main window.
    int id;
    // The id of the string in the language module.
    UINT text;
};
// The test below walks this table, so a newly labelled control is checked only once it has a row
// here. The two options buttons share string 20063.
const Label mainWindowLabels[] = {
    {ID_RENAME_LIST, 1030},
    {ID_ADD_FILES, 1031},
    {ID_FOLDER_BROWSER, 1032},
    {ID_REMOVE, 1033},
    {ID_CLEAR, 1034},
    {ID_LOAD_LIST, 1035},
    {ID_SAVE_LIST, 1036},
    {ID_ORDER_GROUP, 1040},
    {ID_RANDOM_ORDER, 1041},
    {ID_MOVE_UP, 1042},
    {ID_MOVE_DOWN, 1043},
    {ID_SORT, 1044},
    {ID_SHUFFLE, 1045},
    {ID_SHOW_CURRENT, 1046},
    {ID_APPLY, 1022},
    {ID_FULL_PREVIEW, 1023},
    {ID_CALENDAR_GROUP, 1050},
    {ID_CALENDAR, 1051},
    {ID_CALENDAR_SETTINGS, 1052},
    {ID_ENLARGE_LABEL, 1060},
    {ID_ENLARGE_OPTIONS, 20063},
    {ID_SHRINK_LABEL, 1063},
    {ID_SHRINK_OPTIONS, 20063},
    {ID_TILE, 1066},
    {ID_SAME_IMAGE, 1067},
    {ID_WORK_AREA, 1068},
    {ID_STARTUP_GROUP, 1070},
    {ID_STARTUP_SHORTCUT, 1071},
    {ID_ONCE_PER_DAY, 1072},
    {ID_CALENDAR_ONLY, 1073},
    {ID_GENERAL_GROUP, 1080},
    {ID_FIXED_LIST, 1081},
    {ID_SETTINGS, 1082},
    {ID_TOOLTIPS, 1083},
    {ID_CLOSE, 1090},
    {ID_HELP, 1091},
    {ID_ABOUT, 1092},
};

// Within this namespace this function hides the one of the same name in ui_test. The tests after
// the namespace would find both, so they write ui_test::loaded_text.
std::wstring loaded_text(UINT id) {
    wchar_t text[TEXT_BUFFER];
    load_text_buffer(id, text);
    return text;
}

// A second module beside the program, a copy of English: the texts are the
// same, so every control is made to show something else first.
TEST(SettingsDialog, ALanguageChangeRelabelsEveryControlOfTheMainWindowAndTheFolderBrowser) {
    const std::wstring second = bin_folder() + L"\\Second.dll";
    ASSERT_TRUE(CopyFileW((bin_folder() + L"\\English.dll").c_str(), second.c_str(), FALSE));
    {
        // The session has a scope of its own so that it is gone before the DLL is deleted at the
        // end: Windows does not delete a module that is still loaded.
        UiSession ui;
        // Index 1 instead of the first entry, so that a drop-down refilled without restoring its
        // choice is noticed below.
        ui.write_store(StoreBuilder().integer(slot::enlargeSmall, 1));
        ASSERT_TRUE(ui.start());
        for (const Label& label : mainWindowLabels) SetWindowTextW(ui.control(label.id), L"stale");
        SetWindowTextW(folderBrowser, L"stale");
        SetDlgItemTextW(folderBrowser, ID_ADD_FOLDER, L"stale");
        SetDlgItemTextW(folderBrowser, ID_INCLUDE_SUBFOLDERS, L"stale");
        HWND tree = GetDlgItem(folderBrowser, ID_FOLDER_TREE);
        wchar_t staleRoot[] = L"stale";
        TVITEMW root = {};
        root.mask = TVIF_TEXT;
        root.hItem = TreeView_GetNextSibling(tree, TreeView_GetRoot(tree));  // Favourites, after the desktop
        root.pszText = staleRoot;
        SendMessageW(tree, TVM_SETITEMW, 0, (LPARAM)&root);
        // Taken before the change and used after it: the controls are relabelled in place, and the
        // same window must still answer.
        HWND enlarge = ui.control(ID_ENLARGE);
        run_dialog(ui, [&](const WindowReport& dialog) {
            click(dialog.window, ID_PAGE_APPEARANCE);
            choose(dialog.window, ID_LANGUAGE, L"Second");
            click(dialog.window, ID_FONT_16);
            EXPECT_TRUE(press_button(dialog, IDOK));
        });
        EXPECT_EQ(std::wstring(text_of(&languageModule)), L"Second");
        // A negative font height asks for the height of the characters rather than of the whole
        // line cell.
        EXPECT_EQ(uiFontHeight, -16);
        for (const Label& label : mainWindowLabels) {
            EXPECT_EQ(ui.text(label.id), loaded_text(label.text)) << label.id;
            EXPECT_EQ((HFONT)SendMessageW(ui.control(label.id), WM_GETFONT, 0, 0), uiFont) << label.id;
        }
        // The drop-down lists are refilled and keep their choice.
        EXPECT_EQ(SendMessageW(enlarge, CB_GETCOUNT, 0, 0), 2);
        EXPECT_EQ(SendMessageW(enlarge, CB_GETCURSEL, 0, 0), 1);
        EXPECT_EQ((HFONT)SendMessageW(listBoxes[0], WM_GETFONT, 0, 0), uiFont);
        EXPECT_NE(window_text(folderBrowser), L"stale");
        EXPECT_EQ(window_text(GetDlgItem(folderBrowser, ID_ADD_FOLDER)), loaded_text(ID_ADD_FOLDER));
        EXPECT_EQ(window_text(GetDlgItem(folderBrowser, ID_INCLUDE_SUBFOLDERS)), loaded_text(ID_INCLUDE_SUBFOLDERS));
        EXPECT_EQ((HFONT)SendDlgItemMessageW(folderBrowser, ID_FOLDER_TREE, WM_GETFONT, 0, 0), uiFont);
        // The browser's Favourites root, sub-folder box and size drop-down follow too.
        wchar_t rootText[TEXT_BUFFER] = {};
        // The structure still holds the mask and the item's handle from setting the stale text.
        // Reading needs only a buffer that can be written to and its size.
        root.pszText = rootText;
        root.cchTextMax = TEXT_BUFFER;
        SendMessageW(tree, TVM_GETITEMW, 0, (LPARAM)&root);
        EXPECT_EQ(std::wstring(rootText), loaded_text(20401));
        HWND subfolders = GetDlgItem(folderBrowser, ID_INCLUDE_SUBFOLDERS);
        HDC dc = GetDC(subfolders);
        HGDIOBJ old = SelectObject(dc, uiFont);
        std::wstring label = loaded_text(ID_INCLUDE_SUBFOLDERS);
        RECT extent = {};
        // Without DT_NOPREFIX an ampersand counts as the mark for the access key and adds no
        // width, as in the label of a check box. The control must be exactly this wide plus the
        // allowance for the box.
        DrawTextW(dc, label.c_str(), (int)label.size(), &extent, DT_CALCRECT | DT_SINGLELINE);
        SelectObject(dc, old);
        ReleaseDC(subfolders, dc);
        RECT box = {};
        GetWindowRect(subfolders, &box);
        EXPECT_EQ(box.right - box.left, extent.right + uiMeasures.checkAllowance);
        // Item 0 asks for the height of a list row. It and the calendar's height below follow
        // uiMeasures, so they show that the measures taken from the new font reached the controls.
        EXPECT_EQ(SendDlgItemMessageW(folderBrowser, ID_MIN_SIZE, CB_GETITEMHEIGHT, 0, 0), uiMeasures.textHeight + 2);
        RECT calendar = ui.place(ID_CALENDAR);
        EXPECT_EQ(calendar.bottom - calendar.top, uiMeasures.controlHeight);
        ASSERT_TRUE(ui.close());
        EXPECT_EQ(ui.stored().string(slot::languageModule), L"Second");
    }
    // Fails if the program still holds the module after closing, and keeps the copy from showing
    // up as a language in later runs.
    EXPECT_TRUE(DeleteFileW(second.c_str()));
}

}  // namespace

// ---- Changes on a schedule and the desktop verb ---------------------------
// Wine's Task Scheduler keeps the task but drops its triggers and action, so
// a task found there shows the default interval (1 hour) and no unlock; the
// document's content is the host tests' part.

namespace {

// A class id under which no COM object is registered. With taskSchedulerClass pointing at it, the
// Task Scheduler cannot be created.
const CLSID NO_SUCH_SERVICE = {0x5d1e0f4c, 0x2b7a, 0x4c1e, {0x9a, 0x55, 0x11, 0x3e, 0x70, 0x28, 0xd0, 0x77}};

// False both when there is no task and when the Task Scheduler could not be asked, so a false says
// something only while taskSchedulerClass is the real one. The state starts zeroed because it is
// freed even after a failed read.
bool task_registered() {
    ChangeTaskState state = {};
    bool registered = read_change_task(&state) && state.registered;
    free_change_task_state(&state);
    return registered;
}

bool is_checked(HWND dialog, int id) { return SendMessageW(item(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
bool is_enabled(HWND dialog, int id) { return IsWindowEnabled(item(dialog, id)) != FALSE; }

std::wstring verb_command() {
    wchar_t value[1024] = {};
    // RegGetValueW counts in bytes, not characters. The null value name reads the key's default
    // value, where the shell looks for a verb's command.
    DWORD size = sizeof value;
    std::wstring key = std::wstring(DESKTOP_VERB_KEY) + L"\\command";
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        return L"<missing>";
    return value;
}

std::wstring test_program() {
    wchar_t exe[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
    return std::wstring(exe, n);
}

// No task and no verb before and after each test.
struct CleanSchedule {
    // Declared before the UiSession in each test, so it is destroyed after it and the cleanup also
    // runs when an ASSERT leaves the test early.
    CleanSchedule() { clear(); }
    ~CleanSchedule() {
        // The real class has to be back before clearing. A test that ended early with the replaced
        // one would otherwise leave its task registered for the next test.
        taskSchedulerClass = &CLSID_TaskScheduler;
        clear();
    }
    static void clear() {
        delete_change_task();
        remove_desktop_verb();
    }
};

}  // namespace

TEST(SettingsDialog, ScheduleShowsTheTaskAsFoundAndApplyRegistersAndDeletesIt) {
    CleanSchedule clean;
    UiSession ui;
    ASSERT_TRUE(ui.start());
    run_dialog(ui, [&](const WindowReport& dialog) {
        HWND d = dialog.window;
        // Off by default: every hour once switched on.
        EXPECT_FALSE(is_checked(d, ID_SCHEDULE_ON));
        EXPECT_EQ(text_of_item(d, ID_SCHEDULE_COUNT), L"1");
        // String 31005 is the unit hours and 31004 is minutes.
        EXPECT_EQ(text_of_item(d, ID_SCHEDULE_UNIT), ui_test::loaded_text(31005u));
        EXPECT_FALSE(is_enabled(d, ID_SCHEDULE_COUNT));
        EXPECT_FALSE(is_enabled(d, ID_SCHEDULE_UNIT));
        EXPECT_FALSE(is_enabled(d, ID_SCHEDULE_UNLOCK));
        EXPECT_FALSE(is_checked(d, ID_DESKTOP_VERB));
        EXPECT_FALSE(apply_enabled(d));

        click(d, ID_SCHEDULE_ON);
        EXPECT_TRUE(is_enabled(d, ID_SCHEDULE_COUNT));
        EXPECT_TRUE(is_enabled(d, ID_SCHEDULE_UNLOCK));
        EXPECT_TRUE(apply_enabled(d));
        choose(d, ID_SCHEDULE_UNIT, ui_test::loaded_text(31004u));
        type_and_leave(d, ID_SCHEDULE_COUNT, L"15");
        click(d, ID_SCHEDULE_UNLOCK);
        click(d, ID_DESKTOP_VERB);
        EXPECT_FALSE(task_registered()) << "registered before Apply";
        EXPECT_FALSE(desktop_verb_present()) << "written before Apply";
        EXPECT_TRUE(press_button(dialog, ID_SETTINGS_APPLY));
        EXPECT_FALSE(apply_enabled(d));
        EXPECT_TRUE(task_registered());
        // The program's path is quoted because it may contain spaces. The arguments are the same
        // as those of the start shortcut.
        EXPECT_EQ(verb_command(), L"\"" + test_program() + L"\" /s /z");
        EXPECT_TRUE(press_button(dialog, IDOK));
    });

    // Found again when the dialog opens.
    run_dialog(ui, [&](const WindowReport& dialog) {
        HWND d = dialog.window;
        // The first dialog is gone, so the ticks come from asking the Task Scheduler and the
        // registry again.
        EXPECT_TRUE(is_checked(d, ID_SCHEDULE_ON));
        EXPECT_TRUE(is_enabled(d, ID_SCHEDULE_COUNT));
        EXPECT_TRUE(is_checked(d, ID_DESKTOP_VERB));
        EXPECT_TRUE(press_button(dialog, IDCANCEL));
    });

    // Deleted in the Task Scheduler and the registry: shown off.
    CleanSchedule::clear();
    run_dialog(ui, [&](const WindowReport& dialog) {
        HWND d = dialog.window;
        EXPECT_FALSE(is_checked(d, ID_SCHEDULE_ON));
        EXPECT_FALSE(is_checked(d, ID_DESKTOP_VERB));
        // On again, then off by the user: Apply deletes.
        click(d, ID_SCHEDULE_ON);
        click(d, ID_DESKTOP_VERB);
        EXPECT_TRUE(press_button(dialog, ID_SETTINGS_APPLY));
        EXPECT_TRUE(task_registered());
        EXPECT_TRUE(desktop_verb_present());
        // The same two clicks that switched the options on now switch them off. OK has to carry
        // out the deletion itself, without an Apply before it.
        click(d, ID_SCHEDULE_ON);
        click(d, ID_DESKTOP_VERB);
        EXPECT_TRUE(press_button(dialog, IDOK));
    });
    EXPECT_FALSE(task_registered());
    EXPECT_FALSE(desktop_verb_present());
    ASSERT_TRUE(ui.close());
    // The store keeps its table: the task and the verb are the settings.
    EXPECT_EQ(ui.stored().count(), (uint32_t)STORE_SLOTS);
}

// Minutes run from 5 to 1440 and hours from 1 to 24. The number is brought into range both when
// the field is left and when the unit changes.
TEST(SettingsDialog, ScheduleIntervalStaysInTheRangeOfItsUnit) {
    CleanSchedule clean;
    UiSession ui;
    ASSERT_TRUE(ui.start());
    run_dialog(ui, [&](const WindowReport& dialog) {
        HWND d = dialog.window;
        click(d, ID_SCHEDULE_ON);
        choose(d, ID_SCHEDULE_UNIT, ui_test::loaded_text(31004u));
        EXPECT_EQ(text_of_item(d, ID_SCHEDULE_COUNT), L"5") << "1 minute is below the range";
        type_and_leave(d, ID_SCHEDULE_COUNT, L"2");
        EXPECT_EQ(text_of_item(d, ID_SCHEDULE_COUNT), L"5");
        type_and_leave(d, ID_SCHEDULE_COUNT, L"9999");
        EXPECT_EQ(text_of_item(d, ID_SCHEDULE_COUNT), L"1440");
        // An empty field counts as below the range and takes the lower end.
        type_and_leave(d, ID_SCHEDULE_COUNT, L"");
        EXPECT_EQ(text_of_item(d, ID_SCHEDULE_COUNT), L"5");
        // 90 is valid in minutes. Changing the unit keeps the number instead of converting it, so
        // 90 hours are cut to 24.
        type_and_leave(d, ID_SCHEDULE_COUNT, L"90");
        choose(d, ID_SCHEDULE_UNIT, ui_test::loaded_text(31005u));
        EXPECT_EQ(text_of_item(d, ID_SCHEDULE_COUNT), L"24");
        // Neither -1 can be an end of the range, so values the up-down control did not fill in
        // would show. The arrows must follow the unit just as typed numbers do.
        int low = -1, high = -1;
        SendMessageW(item(d, ID_SCHEDULE_UPDOWN), UDM_GETRANGE32, (WPARAM)&low, (LPARAM)&high);
        EXPECT_EQ(low, 1);
        EXPECT_EQ(high, 24);
        EXPECT_TRUE(press_button(dialog, IDCANCEL));
    });
    EXPECT_FALSE(task_registered()) << "Cancel registers nothing";
}

// The Task Scheduler refusing (no such service): one error box over the
// dialog, nothing applied, the dialog stays open, even for OK.
TEST(SettingsDialog, RefusedRegistrationShowsAnErrorAndChangesNothing) {
    CleanSchedule clean;
    UiSession ui;
    ASSERT_TRUE(ui.start());
    // Starting from false, the click below asks for true; the value would show if the other
    // options were applied although the task was refused.
    wheelMovesSelection = false;
    HWND settings = nullptr;
    DialogWatch watch;
    watch.expect(dialog_query(L"Settings", ui.main()), [&](const WindowReport& dialog) {
        HWND d = settings = dialog.window;
        // Replaced only now that the dialog is open, so opening it still read the real state. The
        // refusal comes when Apply tries to register.
        taskSchedulerClass = &NO_SUCH_SERVICE;
        click(d, ID_SCHEDULE_ON);
        click(d, ID_DESKTOP_VERB);
        click(d, ID_WHEEL_MOVES);
        EXPECT_TRUE(press_button(dialog, ID_SETTINGS_APPLY));
        EXPECT_TRUE(apply_enabled(d)) << "nothing was applied";
        // Closing a modal box enables its owner again. With the main window as owner, the user
        // could work in it while the settings dialog is still open. The owner is therefore the
        // dialog, as checked at the end.
        EXPECT_FALSE(IsWindowEnabled(ui.main())) << "the box gave the main window back under the dialog";
        // OK tries to apply the same changes again and is refused again, which is why two error
        // boxes are expected.
        EXPECT_TRUE(press_button(dialog, IDOK));
        EXPECT_TRUE(IsWindow(d)) << "OK closed the dialog though nothing was applied";
        // The real class must be back before asking for the task; with the replaced one the read
        // would fail and the check would pass without having looked.
        taskSchedulerClass = &CLSID_TaskScheduler;
        EXPECT_FALSE(task_registered());
        EXPECT_FALSE(desktop_verb_present());
        EXPECT_FALSE(wheelMovesSelection);
        EXPECT_TRUE(press_button(dialog, IDCANCEL));
    });
    watch.expect(dialog_query(ui_test::loaded_text(30000)), pressing(L"OK"));
    watch.expect(dialog_query(ui_test::loaded_text(30000)), pressing(L"OK"));
    ui.click(ID_SETTINGS);
    EXPECT_TRUE(watch.met());
    // Index 0 is the settings dialog, 1 and 2 are the boxes after Apply and OK. The count has to
    // be asserted before the loop uses those indexes.
    ASSERT_EQ(watch.seen().size(), 3u);
    for (int box : {1, 2}) {
        EXPECT_EQ(watch.seen()[box].owner, settings);
        EXPECT_EQ(watch.seen()[box].message, ui_test::loaded_text(31001));
    }
    EXPECT_FALSE(wheelMovesSelection);
    EXPECT_FALSE(desktop_verb_present());
    EXPECT_FALSE(task_registered());
}
