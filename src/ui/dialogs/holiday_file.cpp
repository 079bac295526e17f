#include "ui/dialogs/holiday_file.h"
#include <windows.h>
#include "render/holidays.h"
#include "ui/common/shell_open.h"

void open_holiday_file() {
    WideString path = {};
    holiday_file_path(&path);
    if (GetFileAttributesW(text_of(&path)) == INVALID_FILE_ATTRIBUTES) write_holiday_template(text_of(&path));
    open_with_associated_program(&path);
    free_wide_string(&path);
}
