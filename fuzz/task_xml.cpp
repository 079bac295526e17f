// Fuzz target: reading a registered task's document, which the Task Scheduler
// hands back after anyone may have edited it. The bytes are UTF-16LE units in
// an exactly sized buffer (reads past the end are caught); the result must
// stay in its limits, and a document Dorvex builds from what was read must be
// read back the same.
#include <stddef.h>
#include <stdint.h>
#include <string.h>
#include <vector>
#include "base/task_xml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint16_t> units(size / 2);
    if (!units.empty()) memcpy(units.data(), data, units.size() * 2);
    FoundChangeTask found;
    bool ok = read_change_task_xml(units.data(), (uint32_t)units.size(), &found);
    if (found.program.length > TASK_TEXT_MAX_UNITS) __builtin_trap();
    if (!ok && (found.intervalSeconds || found.onUnlock || found.program.length)) __builtin_trap();
    if (ok && found.program.length) {
        static const uint16_t user[] = {'P', 'C', '\\', 'u'};
        ChangeTaskSpec spec = {};
        TaskIntervalChoice choice = interval_choice(found.intervalSeconds);
        spec.intervalMinutes = interval_minutes(choice.count, choice.unit);
        spec.onUnlock = found.onUnlock;
        spec.program = TaskText{found.program.units, found.program.length};
        spec.user = TaskText{user, 4};
        spec.description = TaskText{user, 4};
        spec.start = TaskTime{2027, 1, 3, 5, 7, 0};
        TaskXml xml;
        if (build_change_task_xml(&spec, &xml)) {
            FoundChangeTask again;
            if (!read_change_task_xml(xml.units, xml.length, &again)) __builtin_trap();
            if (again.intervalSeconds != spec.intervalMinutes * 60 || again.onUnlock != spec.onUnlock ||
                task_runs_other_program(TaskText{again.program.units, again.program.length}, spec.program) ||
                again.program.length != spec.program.length)
                __builtin_trap();
            free_task_xml(&again.program);
            free_task_xml(&xml);
        }
    }
    free_task_xml(&found.program);
    return 0;
}
