// Holiday.txt as the calendar settings dialog opens it for editing.
#pragma once

// Creates Holiday.txt from the template when it is missing and opens it with
// the shell's default action; error 30002 when that fails.
void open_holiday_file();
