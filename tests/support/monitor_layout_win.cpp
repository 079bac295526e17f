/*
 * Clears the monitor table, refills it in index order and only then updates the desktop box.
 */
#include "support/monitor_layout.h"
#include "base/monitors.h"

void set_monitors(const std::vector<RECT>& monitors, const std::vector<RECT>& workAreas) {
    clear_monitor_table();
    for (size_t i = 0; i < monitors.size(); i++)
        add_monitor(&monitors[i], i < workAreas.size() ? &workAreas[i] : &monitors[i]);
    update_desktop_box();
}
