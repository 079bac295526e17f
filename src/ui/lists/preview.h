// The preview image of the options panel: the shown list's caret entry,
// decoded and kept with its size text beside it.
#pragma once

// Previews the caret entry of the shown list box (selecting it when the caret
// lies outside the selection); an entry already previewed is not loaded again.
void show_preview_of_selected_item();
// Drops the preview image and empties the preview and its size text.
void release_preview_image();
