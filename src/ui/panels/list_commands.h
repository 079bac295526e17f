// The list panel's editing commands on the shown list. Each is the handler of
// one button (or of the Delete key and dropped files).
#pragma once
#include <windows.h>
#include <shellapi.h>
#include "base/wide_string.h"

// The folder of the last saved list file; empty at start. The save dialog
// opens there (in lastFolder while it is empty).
extern WideString lastListFolder;

void rename_list();            // 1030
void load_list_file();         // 1035
void save_list_file();         // 1036
void add_files();              // 1031
void remove_selected();        // 1033 and the Delete key in a list box
void clear_list();             // 1034
void move_selected_up();       // 1042
void move_selected_down();     // 1043
void sort_list();              // 1044
void shuffle_list();           // 1045
void show_current_entries();   // 1046
void add_dropped(HDROP drop);  // files and folders dropped on the main window
