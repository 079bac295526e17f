// The rename dialog of the shown list: its caption, which is also its tab's text.
#pragma once

void show_rename_list_dialog();
