// The list panel's editing commands.
#include "ui/list_commands.h"

void rename_list() {
    // The rename dialog: the shown list's caption and its tab text.
}

void load_list_file() {
    // Reading a list file into the shown list.
}

void save_list_file() {
    // Writing the shown list to a list file.
}

void add_files() {
    // The open-file dialog for image files, added to the shown list.
}

void remove_selected() {
    // Removing the selected entries from the shown list.
}

void clear_list() {
    // Emptying the shown list after asking.
}

void move_selected_up() {
    // Moving the selected entries up by one.
}

void move_selected_down() {
    // Moving the selected entries down by one.
}

void sort_list() {
    // Sorting the shown list in the shell's natural order.
}

void shuffle_list() {
    // Shuffling the shown list.
}

void show_current_entries() {
    // Selecting the current entry of every list and showing currentList.
}

void add_dropped(HDROP drop) {
    // Adding the dropped files and folders to the shown list comes here;
    // the drop is always finished.
    DragFinish(drop);
}
