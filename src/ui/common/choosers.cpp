/*
 * Wraps the shell's folder dialog, the colour dialog, font enumeration and a list view comparison
 * in plain calls. Both choosers fill the system's structure, run the dialog and replace the
 * caller's path or colour only after OK. The callbacks receive their context, a start path, a
 * combo box or a list view, through an LPARAM that the system hands back unchanged.
 */
#include "ui/common/choosers.h"
#include <commctrl.h>
#include <commdlg.h>
#include <shlobj.h>
#include <shlwapi.h>

// The path can only be selected once the dialog reports that it is initialised. TRUE as WPARAM
// marks the LPARAM as a path string, not an item list.
static int CALLBACK select_start_folder(HWND dialog, UINT message, LPARAM, LPARAM data) {
    const wchar_t* start = (const wchar_t*)data;
    if (message == BFFM_INITIALIZED && start[0]) SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, (LPARAM)start);
    return 0;
}

bool choose_folder(HWND owner, const wchar_t* title, WideString* path) {
    wchar_t displayName[MAX_PATH] = {};
    BROWSEINFOW browse = {};
    browse.hwndOwner = owner;
    browse.pszDisplayName = displayName;
    browse.lpszTitle = title;
    browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    browse.lpfn = select_start_folder;
    browse.lParam = (LPARAM)text_of(path);
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&browse);
    if (!chosen) return false;
    wchar_t folder[MAX_PATH] = {};
    bool found = SHGetPathFromIDListW(chosen, folder) != FALSE;
    // The item list returned by the shell is the caller's to free, so this runs whether or not a
    // path was found.
    CoTaskMemFree(chosen);
    if (found) assign(path, folder);
    return found;
}

bool choose_colour(HWND owner, COLORREF* colour, COLORREF customColours[16]) {
    CHOOSECOLORW choose = {};
    choose.lStructSize = sizeof choose;
    choose.hwndOwner = owner;
    choose.rgbResult = *colour;
    choose.lpCustColors = customColours;
    choose.Flags = CC_RGBINIT | CC_FULLOPEN;
    if (!ChooseColorW(&choose)) return false;
    *colour = choose.rgbResult;
    return true;
}

static int CALLBACK add_font_family(const LOGFONTW* font, const TEXTMETRICW*, DWORD fontType, LPARAM data) {
    HWND combo = (HWND)data;
    const wchar_t* name = font->lfFaceName;
    // A family comes once per character set it covers.
    if ((fontType & (TRUETYPE_FONTTYPE | DEVICE_FONTTYPE)) && name[0] && name[0] != L'@' &&
        SendMessageW(combo, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)name) == CB_ERR)
        SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)name);
    return 1;
}

void fill_font_families(HWND combo, const wchar_t* currentFace) {
    HDC screen = GetDC(nullptr);
    LOGFONTW every = {};
    // DEFAULT_CHARSET with an empty face name lists the families of every character set, which is
    // why the callback meets the same name repeatedly.
    every.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExW(screen, &every, add_font_family, (LPARAM)combo, 0);
    ReleaseDC(nullptr, screen);
    // A face that is not in the list gives CB_ERR, which is -1, and CB_SETCURSEL with -1 clears
    // the selection.
    SendMessageW(combo, CB_SETCURSEL, SendMessageW(combo, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)currentFace), 0);
}

static void first_column_text(HWND listView, LPARAM item, wchar_t* text) {
    LVITEMW read = {};
    read.iSubItem = 0;
    read.pszText = text;
    read.cchTextMax = MAX_PATH;
    // Emptied first so that a failed read compares as an empty string.
    text[0] = 0;
    SendMessageW(listView, LVM_GETITEMTEXTW, (WPARAM)item, (LPARAM)&read);
}

// LVM_SORTITEMSEX passes item indexes instead of item data, so the texts can be fetched by index.
// Digits compare as numbers: "file2" comes before "file10".
int CALLBACK compare_list_view_items(LPARAM item1, LPARAM item2, LPARAM listView) {
    wchar_t first[MAX_PATH], second[MAX_PATH];
    first_column_text((HWND)listView, item1, first);
    first_column_text((HWND)listView, item2, second);
    return StrCmpLogicalW(first, second);
}
