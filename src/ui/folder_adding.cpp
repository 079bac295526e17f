#include "ui/folder_adding.h"
#include "base/image_lists.h"
#include "base/settings.h"
#include "ui/list_boxes.h"

void add_folder(const wchar_t* folder, bool includeSubfolders) {
    if (shownList < 0 || shownList >= IMAGE_LIST_COUNT) return;
    // The folder scan itself comes with the list panel's folder reading.
    (void)includeSubfolders;
    assign(&lastFolder, folder);
    refresh_list_box(shownList);
    if (listBoxes[shownList]) SetFocus(listBoxes[shownList]);
}
