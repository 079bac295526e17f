// Holiday.txt as the calendar settings dialog opens it for editing.
#pragma once

// Creates Holiday.txt from the template when it is missing and opens it with
// the shell's default action; TEXT_CANNOT_OPEN when that fails.
void open_holiday_file();
