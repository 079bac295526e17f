#include "ui/lists/folder_adding.h"
#include "base/image_lists.h"
#include "base/settings.h"
#include "ui/lists/list_boxes.h"
#include "wallpaper/folder_scan.h"

WideString lastFolder;

void add_folder(const wchar_t* folder, bool includeSubfolders) {
    if (shownList < 0 || shownList >= IMAGE_LIST_COUNT) return;
    // A large folder takes a moment: the wait cursor until the list box is drawn anew.
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    int32_t first = imageLists[shownList].count;
    add_folder_images(folder, includeSubfolders, &imageLists[shownList]);
    widen_list(shownList, first);
    assign(&lastFolder, folder);
    refresh_list_box(shownList);
    if (listBoxes[shownList]) {
        SetFocus(listBoxes[shownList]);
        UpdateWindow(listBoxes[shownList]);
    }
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
}
