// The shared drawing routines and subclasses, drawn into a bitmap of this
// process (or onto a window) and read back pixel by pixel.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <algorithm>
#include <string>
#include "base/app_state.h"
#include "base/fonts.h"
#include "base/image_lists.h"
#include "base/language.h"
#include "ui/common/controls.h"
#include "ui/common/drawing.h"
#include "ui/common/subclasses.h"
#include "ui/common/ui_measures.h"
#include "ui/lists/entry_width.h"

namespace {

const COLORREF MARKER = RGB(1, 2, 3);  // the background before drawing
// A COLORREF holds blue in its high byte, then green, then red: 0xFFFFE8 is red 232, green 255 and
// blue 255.
const COLORREF HIGHLIGHT_FILL = 0xFFFFE8, CHECK_MARK_FILL = 0xFFE0FF;

// A 24-bit memory bitmap filled with MARKER, with the UI font at hand.
struct Canvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    RECT rect = {0, 0, 160, 24};
    Canvas() {
        BITMAPINFO info = {};
        // The negative height makes row 0 the top one. With 24 bits a pixel the colours are stored
        // exactly, so GetPixel gives back the very value drawn; a coarser format could round
        // MARKER.
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), rect.right, -rect.bottom, 1, 24, BI_RGB};
        void* bits = nullptr;
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        // The former bitmap is kept for the destructor, because a bitmap should not be deleted
        // while it is selected into a device context.
        old = SelectObject(dc, bitmap);
        HBRUSH marker = CreateSolidBrush(MARKER);
        FillRect(dc, &rect, marker);
        DeleteObject(marker);
    }
    ~Canvas() {
        // The order matters: first the old bitmap goes back, then ours can be deleted, and the
        // device context goes last.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    // Counts exact matches, so the blended edge pixels of smoothed text are not included.
    int count(COLORREF colour) const {
        int n = 0;
        for (int y = 0; y < rect.bottom; ++y)
            for (int x = 0; x < rect.right; ++x) n += GetPixel(dc, x, y) == colour;
        return n;
    }
    // All 160 * 24 = 3840 pixels as one text, so that two canvases can be compared with a single
    // EXPECT_EQ.
    std::string pixels() const {
        std::string all;
        for (int y = 0; y < rect.bottom; ++y)
            for (int x = 0; x < rect.right; ++x) all += std::to_string(GetPixel(dc, x, y)) + ",";
        return all;
    }
};

class DrawingTest : public ::testing::Test {
protected:
    HWND combo = nullptr;
    void SetUp() override {
        WideString name = {};
        assign(&name, L"English");
        // The drawing routines take their texts from the language module, so it has to be loaded
        // before anything is drawn.
        ASSERT_TRUE(load_language_module(&name));
        free_wide_string(&name);
        // The font is shared by the whole program and made once; TearDown leaves it for the tests
        // that follow.
        if (!uiFont) uiFont = create_font(L"Tahoma", -12, 400, false);
        // CBS_HASSTRINGS makes an owner-drawn box keep the texts itself. The item data is then
        // free for a string number and is 0 for an item that was given none.
        combo = CreateWindowExW(0, L"COMBOBOX", L"", WS_POPUP | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                                0, 0, 100, 200, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(combo, nullptr);
        SendMessageW(combo, WM_SETFONT, (WPARAM)uiFont, FALSE);
        SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)L"As is");  // item 0: its own text
        SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)L"Other");  // item 1
        SendMessageW(combo, CB_SETITEMDATA, 1, 20060);           // shows string 20060 ("As is")
    }
    void TearDown() override {
        DestroyWindow(combo);
        free_language_module();
    }
    // One combo-box item drawn onto a fresh canvas.
    void draw_item(Canvas& canvas, UINT index, UINT state) {
        // Filled in as the system would for WM_DRAWITEM, so the routine can be called without a
        // parent window or a message.
        DRAWITEMSTRUCT item = {};
        item.CtlType = ODT_COMBOBOX;
        item.itemID = index;
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = state;
        item.hwndItem = combo;
        item.hDC = canvas.dc;
        item.rcItem = canvas.rect;
        item.itemData = (ULONG_PTR)SendMessageW(combo, CB_GETITEMDATA, index, 0);
        draw_combo_item(&item);
    }
    void draw_menu(Canvas& canvas, UINT command, UINT state) {
        // Lives on the stack, which is enough because draw_menu_item is called before this
        // function returns.
        MenuItemData data = {command};
        DRAWITEMSTRUCT item = {};
        item.CtlType = ODT_MENU;
        item.itemID = command;
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = state;
        item.hDC = canvas.dc;
        item.rcItem = canvas.rect;
        item.itemData = (ULONG_PTR)&data;
        draw_menu_item(&item);
    }
};

TEST_F(DrawingTest, ComboItems) {
    // Each state gets a canvas of its own, since pixels left by one drawing would spoil the counts
    // of the next.
    Canvas plain, selected, disabled, byData;
    draw_item(plain, 0, 0);
    draw_item(selected, 0, ODS_SELECTED);
    draw_item(disabled, 0, ODS_DISABLED | ODS_SELECTED);
    draw_item(byData, 1, 0);
    EXPECT_EQ(plain.count(MARKER), 0) << "an item paints its background";
    EXPECT_EQ(plain.count(HIGHLIGHT_FILL), 0);
    EXPECT_GT(plain.count(GetSysColor(COLOR_WINDOW)), 0);
    EXPECT_GT(selected.count(HIGHLIGHT_FILL), 0) << "the selection is highlighted";
    // Disabled: grey text, nothing behind it, no highlight even when selected.
    EXPECT_GT(disabled.count(MARKER), 0);
    EXPECT_EQ(disabled.count(HIGHLIGHT_FILL), 0);
    EXPECT_GT(disabled.count(GetSysColor(COLOR_GRAYTEXT)), 0);
    // Item data 20060 shows that string: the same picture as the item whose own text it is.
    EXPECT_EQ(byData.pixels(), plain.pixels());
    wchar_t text[TEXT_BUFFER];
    // The comparison of pictures above rests on string 20060 having the same text as item 0. If
    // the language changes that text, this shows the reason.
    load_text_buffer(20060, text);
    ASSERT_STREQ(text, L"As is");
}

TEST_F(DrawingTest, MenuItems) {
    // The counts rely on the fills being distinct: MARKER left over means that nothing was painted
    // there, and the two fill colours tell the check mark from the highlight.
    Canvas plain, selectedChecked, disabledChecked, checked;
    draw_menu(plain, 5000, 0);
    draw_menu(checked, 5020, ODS_CHECKED);
    draw_menu(selectedChecked, 5020, ODS_CHECKED | ODS_SELECTED);
    draw_menu(disabledChecked, 5020, ODS_CHECKED | ODS_DISABLED);
    EXPECT_EQ(plain.count(CHECK_MARK_FILL), 0);
    EXPECT_GT(plain.count(GetSysColor(COLOR_MENU)), 0);
    EXPECT_GT(checked.count(CHECK_MARK_FILL), 0);
    EXPECT_GT(selectedChecked.count(CHECK_MARK_FILL), 0) << "the mark shows while selected";
    EXPECT_GT(selectedChecked.count(HIGHLIGHT_FILL), 0);
    EXPECT_EQ(disabledChecked.count(CHECK_MARK_FILL), 0) << "a disabled item shows no mark";
    EXPECT_EQ(disabledChecked.count(HIGHLIGHT_FILL), 0);
    EXPECT_GT(disabledChecked.count(MARKER), 0) << "and nothing behind its text";

    // The item is its two strings side by side, measured in the UI font.
    MenuItemData data = {5000};
    MEASUREITEMSTRUCT measure = {};
    measure.CtlType = ODT_MENU;
    measure.itemID = 5000;
    measure.itemData = (ULONG_PTR)&data;
    measure_menu_item(&measure, nullptr);
    wchar_t first[TEXT_BUFFER], second[TEXT_BUFFER];
    // The second string has the command's number plus 10000, here 15000. load_text_buffer returns
    // the length, which the string constructor takes.
    std::wstring whole =
        std::wstring(first, load_text_buffer(5000, first)) + std::wstring(second, load_text_buffer(15000, second));
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, uiFont);
    RECT extent = {};
    // DT_CALCRECT measures without drawing. DT_HIDEPREFIX leaves out the ampersand that marks a
    // shortcut letter, so it adds nothing to the width.
    DrawTextW(dc, whole.c_str(), (int)whole.size(), &extent, DT_SINGLELINE | DT_HIDEPREFIX | DT_CALCRECT);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // The item adds 14 to the width and 6 to the height of its text: a text of 90 by 13 gives an
    // item of 104 by 19.
    EXPECT_EQ((LONG)measure.itemWidth, extent.right + 14);
    EXPECT_EQ((LONG)measure.itemHeight, extent.bottom + 6);
}

TEST_F(DrawingTest, CheckMarkIsADiamondAtTheMenusLeft) {
    Canvas canvas;
    draw_check_mark(canvas.dc, &canvas.rect);
    // The mark is 9 rows high and centred in 24: 15 / 2 gives 7 in whole numbers. Its rows are 7
    // to 15, the centre is row 11, and row 16 is the first one below it.
    int a = (24 - 9) / 2;
    EXPECT_EQ(GetPixel(canvas.dc, 7, a + 4), CHECK_MARK_FILL);  // the centre
    EXPECT_EQ(GetPixel(canvas.dc, 7, a + 9), MARKER);           // below the lowest point
    EXPECT_EQ(GetPixel(canvas.dc, 13, a + 4), MARKER);          // right of the rightmost point
}

// A visible window's pixels as the screen shows them.
int window_pixels(HWND window, COLORREF colour) {
    // The client rectangle starts at 0, 0, so right and bottom serve as width and height. Where
    // GetPixel cannot read it returns CLR_INVALID, which matches none of the colours asked for.
    RECT r;
    GetClientRect(window, &r);
    HDC dc = GetDC(window);
    int n = 0;
    for (int y = 0; y < r.bottom; ++y)
        for (int x = 0; x < r.right; ++x) n += GetPixel(dc, x, y) == colour;
    ReleaseDC(window, dc);
    return n;
}

// Five rounds with pauses of 20 ms give windows about a tenth of a second to paint. Messages of
// all windows of this thread are handled.
void pump() {
    MSG message;
    for (int i = 0; i < 5; ++i) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        Sleep(20);
    }
}

// A report-view list with rows, visible; a blot drawn straight onto it, as a
// scroll that leaves stale rows behind would, with nothing left to repaint.
HWND list_with_blot(bool subclassed) {
    HWND list = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_POPUP | WS_VISIBLE | LVS_REPORT | LVS_NOCOLUMNHEADER, 10, 100,
                                200, 80, nullptr, nullptr, nullptr, nullptr);
    if (!list) return nullptr;
    if (subclassed) SetWindowSubclass(list, repaint_after_scroll, 1, 0);
    LVCOLUMNW column = {LVCF_WIDTH};
    column.cx = 180;
    SendMessageW(list, LVM_INSERTCOLUMNW, 0, (LPARAM)&column);
    // Thirty rows are far more than 80 pixels can show, so the list really can scroll.
    for (int i = 0; i < 30; ++i) {
        wchar_t text[16];
        wsprintfW(text, L"row %d", i);
        LVITEMW item = {LVIF_TEXT, i};
        item.pszText = text;
        SendMessageW(list, LVM_INSERTITEMW, 0, (LPARAM)&item);
    }
    // The first painting has to be over before the blot is drawn, or it would cover the blot
    // later.
    pump();
    HDC dc = GetDC(list);
    HBRUSH blot = CreateSolidBrush(MARKER);
    RECT r = {0, 0, 40, 40};
    FillRect(dc, &r, blot);
    DeleteObject(blot);
    ReleaseDC(list, dc);
    // Clears whatever is still waiting to be repainted. From here on the blot disappears only if
    // something asks for a new drawing.
    ValidateRect(list, nullptr);
    return list;
}

TEST_F(DrawingTest, ListIsDrawnAgainWhenItsScrollingEnds) {
    // The list without the subclass is the control: it shows that the blot does not vanish by
    // itself.
    HWND plain = list_with_blot(false), subclassed = list_with_blot(true);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(subclassed, nullptr);
    // Nothing is pumped between this and the counting, so the subclass has to repaint before the
    // message returns; merely marking the list for a later repaint would not pass.
    for (HWND list : {plain, subclassed}) SendMessageW(list, WM_VSCROLL, SB_ENDSCROLL, 0);
    EXPECT_GT(window_pixels(plain, MARKER), 0) << "without the subclass the blot stays";
    EXPECT_EQ(window_pixels(subclassed, MARKER), 0) << "the end of a scroll repaints the whole list";
    // Other messages go through to the list itself.
    SendMessageW(subclassed, WM_VSCROLL, SB_LINEDOWN, 0);
    // One line down from the top makes row 1 the first visible one, which shows that the list
    // still got the message.
    EXPECT_EQ(SendMessageW(subclassed, LVM_GETTOPINDEX, 0, 0), 1);
    DestroyWindow(plain);
    DestroyWindow(subclassed);
}

TEST_F(DrawingTest, CueTextComesAndGoesWithTheFieldsText) {
    HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_POPUP | WS_VISIBLE | ES_AUTOHSCROLL, 10, 10, 300, 24, nullptr,
                                nullptr, nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    SendMessageW(edit, WM_SETFONT, (WPARAM)uiFont, FALSE);
    // The last argument, the subclass's reference data, is the number of the string shown as the
    // cue.
    SetWindowSubclass(edit, cue_text, 1, 20060);
    const COLORREF cue = 0x808080;
    // The subclass came after the window was made, so the field is marked for painting again to be
    // drawn through it.
    InvalidateRect(edit, nullptr, TRUE);
    pump();
    EXPECT_GT(window_pixels(edit, cue), 0) << "the empty field shows its cue";
    SetFocus(edit);
    SendMessageW(edit, WM_CHAR, 'x', 0);
    pump();
    EXPECT_EQ(window_pixels(edit, cue), 0) << "one character hides it";
    // A real Backspace arrives as a key message and a character message; the edit control deletes
    // on the character, so both are sent.
    SendMessageW(edit, WM_KEYDOWN, VK_BACK, 0);
    SendMessageW(edit, WM_CHAR, VK_BACK, 0);
    pump();
    EXPECT_EQ(GetWindowTextLengthW(edit), 0);
    EXPECT_GT(window_pixels(edit, cue), 0) << "emptied, it shows the cue again";
    DestroyWindow(edit);
}

TEST_F(DrawingTest, SeparatorRunsFromTheLabelsTextToItsRightEdge) {
    HWND label = CreateWindowExW(0, L"STATIC", L"Images", WS_POPUP | WS_VISIBLE | SS_LEFT, 10, 60, 300, 20, nullptr,
                                 nullptr, nullptr, nullptr);
    ASSERT_NE(label, nullptr);
    SendMessageW(label, WM_SETFONT, (WPARAM)uiFont, FALSE);
    SetWindowSubclass(label, separator_after_label, 1, 0);
    // Asks for a fresh drawing, as the label may have been painted before the subclass was there.
    InvalidateRect(label, nullptr, TRUE);
    pump();
    const COLORREF line = 0xE0B0A0;
    HDC dc = GetDC(label);
    // A device context from GetDC starts with the system font, so the label's own font is selected
    // for measuring.
    HGDIOBJ old = SelectObject(dc, uiFont);
    SIZE text;
    GetTextExtentPoint32W(dc, L"Images", 6, &text);
    SelectObject(dc, old);
    // The line is on row 10, the middle of the 20, and is there 5 pixels after the text and still
    // at 298 of 300. Two pixels after the text there is a gap, and row 9 stays free.
    EXPECT_EQ(GetPixel(dc, text.cx + 5, 10), line);
    EXPECT_EQ(GetPixel(dc, 298, 10), line);
    EXPECT_NE(GetPixel(dc, text.cx + 2, 10), line);
    EXPECT_NE(GetPixel(dc, 200, 9), line);
    ReleaseDC(label, dc);
    DestroyWindow(label);
}

}  // namespace

// The widest entry is the system's own measure of the widest path in the UI
// font, for texts the table of widths sums and for those it leaves to the
// system (a combining mark), from the first entry given on.
TEST_F(DrawingTest, WidestEntryIsTheSystemsMeasure) {
    const std::wstring paths[] = {L"C:\\a.jpg", L"C:\\pictures\\e\u0301t\u00e9 long name.gif", L"C:\\b\\c.png"};
    ImageList list = {};
    for (const std::wstring& p : paths) {
        WideString w = {};
        assign(&w, p.c_str());
        ASSERT_TRUE(add_entry(&list, &w));
        free_wide_string(&w);
    }
    // Measured in the same font as the entries, so that the two widths can be compared to the
    // pixel.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, uiFont);
    auto system_width = [&](const std::wstring& p) {
        SIZE size = {};
        GetTextExtentPoint32W(dc, p.c_str(), (int)p.size(), &size);
        return (int32_t)size.cx;
    };
    // Starting at 0 takes in all three paths. Starting at 2 leaves only the last, so the longer
    // second path must no longer count, and starting at 3, just past the end, gives 0.
    EXPECT_EQ(widest_entry(&list, 0),
              std::max({system_width(paths[0]), system_width(paths[1]), system_width(paths[2])}));
    EXPECT_EQ(widest_entry(&list, 2), system_width(paths[2]));
    EXPECT_EQ(widest_entry(&list, 3), 0);
    // The shared font is taken out of the device context before that is deleted, since other tests
    // go on using it.
    SelectObject(dc, old);
    DeleteDC(dc);
    free_list(&list);
}
