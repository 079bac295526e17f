// A monitor layout put straight into the monitor table, as enumeration would
// leave it: monitors as {left, top, right, bottom}, monitor 0 first; the work
// areas equal the monitors unless given.
#pragma once
#include <windows.h>
#include <vector>

void set_monitors(const std::vector<RECT>& monitors, const std::vector<RECT>& workAreas = {});
