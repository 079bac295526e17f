// The "/s" change as Dorvex.exe makes it once its start-up is done, from the
// open settings reader (closed here): the settings load, the step and the
// list counts, the change and its record. Shared by the change benchmark and
// the headless start benchmark.
#pragma once
#include "base/settings.h"
#include "base/settings_format.h"
#include "base/settings_store.h"
#include "wallpaper/selection.h"

inline void make_scheduled_change(SettingsReader* reader) {
    load_settings(reader);
    int32_t step = read_int_slot(reader, slot::lastChangeImageCount, 1);
    int32_t counts[LIST_COUNT];
    for (int i = 0; i < LIST_COUNT; ++i) counts[i] = read_int_slot(reader, slot::listCounts + i, 0);
    close_settings_reader(reader);
    run_scheduled_change(counts, step);
}
