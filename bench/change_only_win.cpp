// The "/s" change and nothing else in a window program of its own: the store
// beside the executable, the monitors, the change. What Dorvex.exe takes
// beyond this program is its own start-up (headless_start_win.exe).
#include <windows.h>
#include "base/app_state.h"
#include "base/heap.h"
#include "base/monitors.h"
#include "base/paths.h"
#include "scheduled_change_win.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    if (!create_private_heap()) return 1;
    module_path(&settingsPath);
    strip_file_name(&settingsPath);
    path_append(&settingsPath, L"Dorvex.ini", 10);
    enumerate_monitors();
    make_scheduled_change(open_settings_reader());
    destroy_private_heap();
    return 0;
}
