// The Task Scheduler task that changes the wallpaper on a schedule, as XML,
// free of the platform: the document Dorvex registers (Task Scheduler 2.0
// schema, version 1.2), and the few things Dorvex reads back from a
// registered task's document, which may have been changed in the Task
// Scheduler or written by another implementation of it.
//
// Text is UTF-16 throughout, as the Task Scheduler takes and gives it.
#pragma once
#include <stddef.h>
#include <stdint.h>

enum {
    // The interval the settings offer: 5 minutes to 24 hours.
    TASK_INTERVAL_MIN_MINUTES = 5,
    TASK_INTERVAL_MAX_MINUTES = 24 * 60,
    // A change takes seconds; a run that hangs is stopped after this.
    TASK_TIME_LIMIT_MINUTES = 5,
    // Shown when no interval is known (no task, or none found in it).
    TASK_INTERVAL_DEFAULT_MINUTES = 60,
    // Longer texts are not paths or names Windows can have.
    TASK_TEXT_MAX_UNITS = 32767,
};

struct TaskText {
    const uint16_t* units;
    uint32_t length;
};

// Local time, without a time zone: the Task Scheduler reads it as the
// machine's local time.
struct TaskTime {
    uint16_t year, month, day, hour, minute, second;
};

struct ChangeTaskSpec {
    uint32_t intervalMinutes;  // TASK_INTERVAL_MIN_MINUTES..TASK_INTERVAL_MAX_MINUTES
    bool onUnlock;             // also when this user unlocks the computer
    TaskText program;          // full path of Dorvex.exe, unquoted
    TaskText user;             // the account it runs for (DOMAIN\name)
    TaskText description;      // shown in the Task Scheduler
    TaskTime start;            // first repetition
};

// A growable UTF-16 text on the private heap, kept terminated.
struct TaskXml {
    uint16_t* units;
    uint32_t length;
    uint32_t capacity;  // units allocated, terminator included
    bool failed;        // an allocation failed: the text is incomplete
};
void free_task_xml(TaskXml* xml);

// The task's document: a time trigger from spec.start repeating every
// interval indefinitely, the unlock trigger when asked, run with the user's
// interactive token and least privilege, one instance at a time, on batteries
// too, no catch-up start, stopped after TASK_TIME_LIMIT_MINUTES, the action
// "<program>" /s /z. False (and nothing in xml) when the interval is out of
// range, a text is empty or too long, holds a character XML cannot carry
// (controls, unpaired surrogates, U+FFFE/U+FFFF) or memory runs out.
bool build_change_task_xml(const ChangeTaskSpec* spec, TaskXml* xml);

// An ISO 8601 duration of whole minutes as the Task Scheduler writes them
// ("PT5M", "PT1H30M", "PT24H"); returns the length, out holds 16 characters.
uint32_t format_task_duration(uint32_t minutes, uint16_t* out);
// Parses an xs:duration of days, hours, minutes and seconds ("P1DT2H",
// "PT90M", "PT30S"); years and months, a sign, fractions and anything
// malformed are refused. False, or true and the length in seconds.
bool parse_task_duration(const uint16_t* text, uint32_t length, uint32_t* seconds);

// What a registered task's document says about the schedule.
struct FoundChangeTask {
    uint32_t intervalSeconds;  // the first enabled repeating time trigger's interval; 0 none
    bool onUnlock;             // an enabled session-unlock trigger
    bool enabled;              // the task's own Enabled setting
    TaskXml program;           // the first Exec action's command, unquoted; empty when none
};
// Reads the document leniently (prefixes, comments, CDATA, character
// references, a bare "&"); never reads outside it. False when it is not a
// Task document. free_task_xml(&found->program) afterwards in either case.
bool read_change_task_xml(const uint16_t* xml, uint32_t length, FoundChangeTask* found);

// Whether a task's program (as read back) is another than this one (a moved
// Dorvex.exe), ASCII case ignored. A task without a command is left alone.
bool task_runs_other_program(TaskText found, TaskText program);

// The interval as the settings show it: whole hours in hours, anything else
// in minutes, kept in the offered range; 0 (none known) gives the default.
enum TaskIntervalUnit { TASK_UNIT_MINUTES, TASK_UNIT_HOURS };
struct TaskIntervalChoice {
    uint32_t count;
    TaskIntervalUnit unit;
};
TaskIntervalChoice interval_choice(uint32_t seconds);
// The minutes a count in a unit means, kept in the offered range.
uint32_t interval_minutes(uint32_t count, TaskIntervalUnit unit);
// The count brought into the unit's part of the range: 5 to 1440 minutes,
// 1 to 24 hours.
uint32_t clamp_interval_count(uint32_t count, TaskIntervalUnit unit);
