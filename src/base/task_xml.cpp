// The change task's document: built in the schema's element order, and read
// back by a small tolerant scanner (the Task Scheduler's own documents, those
// the user edits in it, and Wine's, which leaves "&" unescaped).
#include "base/task_xml.h"
#include "base/heap.h"

#include <string.h>

// Turns a change task's specification into Task Scheduler XML and takes from such a document the
// few facts the program asks for. Writing goes through small append helpers on a growable UTF-16
// buffer whose failure flag sticks, so build_change_task_xml tests it once, at the end. Reading is
// one forward pass: read_change_task_xml gives each tag to read_tag, text gathers in the scan's
// buffer, and end_element judges it by the path of open elements. The last functions compare
// programs and keep intervals within the limits. A built document belongs to the caller and is
// released with free_task_xml.
void free_task_xml(TaskXml* xml) {
    heap_free(xml->units);
    *xml = TaskXml{};
}

// Capacity counts units, and the extra one is for the terminator. It doubles from 1024: with 1000
// units held and 100 more wanted, need is 1101 and capacity becomes 2048. After one failure every
// later call is refused, so no text can follow a gap.
static bool make_room(TaskXml* xml, uint32_t more) {
    if (xml->failed) return false;
    uint64_t need = (uint64_t)xml->length + more + 1;
    if (need <= xml->capacity) return true;
    uint64_t capacity = xml->capacity ? xml->capacity : 1024;
    while (capacity < need) capacity *= 2;
    // The limit keeps the byte count, two per unit, within 32 bits; the sums above are 64-bit so
    // that they cannot wrap before this test.
    void* grown = capacity <= UINT32_MAX / 2 ? heap_realloc(xml->units, capacity * 2) : nullptr;
    if (!grown) {
        xml->failed = true;
        return false;
    }
    // Assigned only on success, so after a failure xml->units still holds the earlier pointer for
    // free_task_xml.
    xml->units = (uint16_t*)grown;
    xml->capacity = (uint32_t)capacity;
    return true;
}

// The source must not lie in xml's own buffer, which may move when it grows. The buffer ends in a
// zero after every append, and the next append overwrites that zero.
static void put_units(TaskXml* xml, const uint16_t* units, uint32_t n) {
    if (!make_room(xml, n)) return;
    memcpy(xml->units + xml->length, units, n * 2);
    xml->length += n;
    xml->units[xml->length] = 0;
}

static void put_unit(TaskXml* xml, uint16_t unit) { put_units(xml, &unit, 1); }

static void put_ascii(TaskXml* xml, const char* text) {
    uint32_t n = (uint32_t)strlen(text);
    if (!make_room(xml, n)) return;
    // The cast to an unsigned byte prevents sign extension when the character is widened to 16
    // bits.
    for (uint32_t i = 0; i < n; i++) xml->units[xml->length + i] = (uint8_t)text[i];
    xml->length += n;
    xml->units[xml->length] = 0;
}

// The digits come out lowest first and are then reversed. The parameter digits is a minimum width:
// 7 with width 2 gives "07", while 123 with width 2 stays "123". Both buffers hold 12 characters,
// so a width above 11 does not fit.
static void put_number(TaskXml* xml, uint32_t value, uint32_t digits) {
    char text[12];
    uint32_t n = 0;
    do {
        text[n++] = (char)('0' + value % 10);
        value /= 10;
    } while (value || n < digits);
    char reversed[12];
    for (uint32_t i = 0; i < n; i++) reversed[i] = text[n - 1 - i];
    reversed[n] = 0;
    put_ascii(xml, reversed);
}

// The characters XML 1.0 can carry (surrogates only in pairs).
static bool text_fits_xml(TaskText text) {
    // An empty text is refused too, so a specification without a description, user or program
    // builds nothing.
    if (text.length == 0 || text.length > TASK_TEXT_MAX_UNITS) return false;
    for (uint32_t i = 0; i < text.length; i++) {
        uint16_t c = text.units[i];
        if (c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D) return false;
        if (c == 0xFFFE || c == 0xFFFF) return false;
        // A low surrogate met here has no partner before it, because the step below skips the
        // second half of each valid pair.
        if (c >= 0xDC00 && c <= 0xDFFF) return false;
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= text.length || text.units[i + 1] < 0xDC00 || text.units[i + 1] > 0xDFFF) return false;
            i++;
        }
    }
    return true;
}

static void put_escaped(TaskXml* xml, TaskText text) {
    for (uint32_t i = 0; i < text.length; i++) {
        switch (text.units[i]) {
            case '&': put_ascii(xml, "&amp;"); break;
            case '<': put_ascii(xml, "&lt;"); break;
            case '>': put_ascii(xml, "&gt;"); break;
            case '"': put_ascii(xml, "&quot;"); break;
            case '\'': put_ascii(xml, "&apos;"); break;
            default: put_unit(xml, text.units[i]);
        }
    }
}

// One line "<name>value</name>" at the indentation.
static void put_element(TaskXml* xml, int indent, const char* name, const char* value) {
    for (int i = 0; i < indent; i++) put_ascii(xml, "  ");
    put_ascii(xml, "<");
    put_ascii(xml, name);
    put_ascii(xml, ">");
    put_ascii(xml, value);
    put_ascii(xml, "</");
    put_ascii(xml, name);
    put_ascii(xml, ">\r\n");
}

// Unlike put_element, which writes its value as it stands and so suits only fixed text without
// markup characters, this escapes the value.
static void put_text_element(TaskXml* xml, int indent, const char* name, TaskText value) {
    for (int i = 0; i < indent; i++) put_ascii(xml, "  ");
    put_ascii(xml, "<");
    put_ascii(xml, name);
    put_ascii(xml, ">");
    put_escaped(xml, value);
    put_ascii(xml, "</");
    put_ascii(xml, name);
    put_ascii(xml, ">\r\n");
}

// Writes an ISO 8601 duration: 90 gives "PT1H30M", 120 gives "PT2H" and 0 gives "PT0M". The buffer
// out must hold 16 units. On failure it receives an empty string and the result is 0.
uint32_t format_task_duration(uint32_t minutes, uint16_t* out) {
    TaskXml text = {};
    put_ascii(&text, "PT");
    if (minutes >= 60) {
        put_number(&text, minutes / 60, 1);
        put_ascii(&text, "H");
    }
    // Zero minutes are written when there is nothing else, since "PT" without a component is not a
    // duration.
    if (minutes % 60 || minutes == 0) {
        put_number(&text, minutes % 60, 1);
        put_ascii(&text, "M");
    }
    uint32_t length = 0;
    if (!text.failed && text.length < 16) {
        memcpy(out, text.units, (text.length + 1) * 2);
        length = text.length;
    } else {
        out[0] = 0;
    }
    free_task_xml(&text);
    return length;
}

// The ranges match what StartBoundary prints: a year of four digits and two digits for every other
// field.
static bool time_is_valid(const TaskTime* t) {
    return t->year >= 1 && t->year <= 9999 && t->month >= 1 && t->month <= 12 && t->day >= 1 && t->day <= 31 &&
           t->hour <= 23 && t->minute <= 59 && t->second <= 59;
}

// All checks come before the first append, so a refused specification leaves xml empty with
// nothing to free. Whatever xml held before is overwritten, not released.
bool build_change_task_xml(const ChangeTaskSpec* spec, TaskXml* xml) {
    *xml = TaskXml{};
    if (spec->intervalMinutes < TASK_INTERVAL_MIN_MINUTES || spec->intervalMinutes > TASK_INTERVAL_MAX_MINUTES)
        return false;
    if (!text_fits_xml(spec->program) || !text_fits_xml(spec->user) || !text_fits_xml(spec->description) ||
        !time_is_valid(&spec->start))
        return false;
    // The command's quotes go into the path itself, as a command line would have them.
    for (uint32_t i = 0; i < spec->program.length; i++)
        if (spec->program.units[i] == '"') return false;

    uint16_t duration[16];
    put_ascii(xml, "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n");
    put_ascii(xml, "<Task version=\"1.2\" xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\">\r\n");

    put_ascii(xml, "  <RegistrationInfo>\r\n");
    put_element(xml, 2, "URI", "\\Dorvex\\Change");
    put_element(xml, 2, "Author", "Dorvex");
    put_text_element(xml, 2, "Description", spec->description);
    put_ascii(xml, "  </RegistrationInfo>\r\n");

    put_ascii(xml, "  <Triggers>\r\n");
    put_ascii(xml, "    <TimeTrigger>\r\n");
    put_element(xml, 3, "Enabled", "true");
    // xs:dateTime without a zone: YYYY-MM-DDThh:mm:ss.
    const TaskTime& t = spec->start;
    // The two arrays run in step: each field is followed by its separator, and the last separator
    // closes the element. 5 March 2024, 07:08:09 becomes 2024-03-05T07:08:09.
    const uint16_t fields[] = {t.year, t.month, t.day, t.hour, t.minute, t.second};
    const char* const after[] = {"-", "-", "T", ":", ":", "</StartBoundary>\r\n"};
    put_ascii(xml, "      <StartBoundary>");
    for (int i = 0; i < 6; i++) {
        put_number(xml, fields[i], i == 0 ? 4 : 2);
        put_ascii(xml, after[i]);
    }
    // No Duration: the repetition goes on indefinitely.
    put_ascii(xml, "      <Repetition>\r\n");
    put_ascii(xml, "        <Interval>");
    // The inner call fills duration and returns its length before put_units starts to copy.
    put_units(xml, duration, format_task_duration(spec->intervalMinutes, duration));
    put_ascii(xml, "</Interval>\r\n");
    put_element(xml, 4, "StopAtDurationEnd", "false");
    put_ascii(xml, "      </Repetition>\r\n");
    put_ascii(xml, "    </TimeTrigger>\r\n");
    if (spec->onUnlock) {
        // No UserId: the task is the user's and runs in the user's session
        // only, and without one the trigger holds a single element after the
        // base ones, so no order of UserId and StateChange can be wrong.
        put_ascii(xml, "    <SessionStateChangeTrigger>\r\n");
        put_element(xml, 3, "Enabled", "true");
        put_element(xml, 3, "StateChange", "SessionUnlock");
        put_ascii(xml, "    </SessionStateChangeTrigger>\r\n");
    }
    put_ascii(xml, "  </Triggers>\r\n");

    put_ascii(xml, "  <Principals>\r\n");
    put_ascii(xml, "    <Principal id=\"Author\">\r\n");
    put_text_element(xml, 3, "UserId", spec->user);
    // With this logon type the task runs only while the user is logged on, and no password has to
    // be stored.
    put_element(xml, 3, "LogonType", "InteractiveToken");
    put_element(xml, 3, "RunLevel", "LeastPrivilege");
    put_ascii(xml, "    </Principal>\r\n");
    put_ascii(xml, "  </Principals>\r\n");

    put_ascii(xml, "  <Settings>\r\n");
    put_element(xml, 2, "AllowStartOnDemand", "true");
    // A trigger that fires while an earlier run is still going is dropped, not queued.
    put_element(xml, 2, "MultipleInstancesPolicy", "IgnoreNew");
    // Both battery settings default to true in the schema, so they must be written out for the
    // task to run on battery power.
    put_element(xml, 2, "DisallowStartIfOnBatteries", "false");
    put_element(xml, 2, "StopIfGoingOnBatteries", "false");
    put_element(xml, 2, "AllowHardTerminate", "true");
    // A start missed while the computer was off is not made up for later.
    put_element(xml, 2, "StartWhenAvailable", "false");
    put_element(xml, 2, "RunOnlyIfNetworkAvailable", "false");
    put_element(xml, 2, "WakeToRun", "false");
    put_element(xml, 2, "Enabled", "true");
    put_element(xml, 2, "Hidden", "false");
    put_ascii(xml, "    <ExecutionTimeLimit>");
    put_units(xml, duration, format_task_duration(TASK_TIME_LIMIT_MINUTES, duration));
    put_ascii(xml, "</ExecutionTimeLimit>\r\n");
    put_element(xml, 2, "Priority", "7");
    put_element(xml, 2, "RunOnlyIfIdle", "false");
    put_ascii(xml, "  </Settings>\r\n");

    put_ascii(xml, "  <Actions Context=\"Author\">\r\n");
    put_ascii(xml, "    <Exec>\r\n");
    // The quotes keep a path with spaces together as one program name; end_element takes them off
    // again when the document is read back.
    put_ascii(xml, "      <Command>&quot;");
    put_escaped(xml, spec->program);
    put_ascii(xml, "&quot;</Command>\r\n");
    put_element(xml, 3, "Arguments", "/s /z");
    put_ascii(xml, "    </Exec>\r\n");
    put_ascii(xml, "  </Actions>\r\n");
    put_ascii(xml, "</Task>\r\n");

    // One test covers all the appends above, because the flag stays set once any of them fails.
    if (xml->failed) {
        free_task_xml(xml);
        return false;
    }
    return true;
}

// Accepts days, hours, minutes and seconds as whole numbers: "P1DT2H" is 86400 + 7200 = 93600
// seconds. Years, months, weeks and fractions are refused. The result is written only on success.
bool parse_task_duration(const uint16_t* text, uint32_t length, uint32_t* seconds) {
    uint32_t i = 0;
    if (length < 3 || text[i++] != 'P') return false;
    uint64_t total = 0;
    bool inTime = false, any = false, anyInTime = false;
    int lastRank = 0;
    while (i < length) {
        if (text[i] == 'T') {
            if (inTime) return false;
            inTime = true;
            i++;
            continue;
        }
        uint64_t value = 0;
        uint32_t digits = 0;
        while (i < length && text[i] >= '0' && text[i] <= '9') {
            value = value * 10 + (text[i] - '0');
            // Tested after each digit, so value stays small enough that the next multiplication by
            // ten cannot overflow 64 bits.
            if (value > UINT32_MAX) return false;
            i++;
            digits++;
        }
        if (digits == 0 || i >= length) return false;
        // Each designator at most once and in this order.
        static const struct {
            bool inTime;
            uint16_t letter;
            uint32_t seconds;
        } designators[] = {{false, 'D', 86400}, {true, 'H', 3600}, {true, 'M', 60}, {true, 'S', 1}};
        uint16_t designator = text[i++];
        // The rank is the position in the table plus one, so it must rise from one component to
        // the next: in "PT5M2H" the H has rank 2 after rank 3 and is refused. An M before the T
        // means months and matches no row.
        int rank = -1;
        uint64_t unit = 0;
        for (int k = 0; k < 4; k++)
            if (designators[k].inTime == inTime && designators[k].letter == designator) {
                rank = k + 1;
                unit = designators[k].seconds;
            }
        if (rank < 0 || rank <= lastRank) return false;
        lastRank = rank;
        total += value * unit;
        if (total > UINT32_MAX) return false;
        any = true;
        if (inTime) anyInTime = true;
    }
    // A T must be followed by at least one component, so "P1DT" is refused.
    if (!any || (inTime && !anyInTime)) return false;
    *seconds = (uint32_t)total;
    return true;
}

// ---- Reading ----------------------------------------------------------------

namespace {

// The longest path compared has five elements, and the longest name compared is well under 40
// units. Deeper elements are only counted, and a name cut at 40 units cannot match.
const uint32_t MAX_DEPTH = 8, NAME_UNITS = 40;

struct Element {
    uint16_t name[NAME_UNITS];  // local name, without a prefix
    uint32_t length;
};

// The state of one pass over a document. Entries of open are valid below depth and below
// MAX_DEPTH. The trigger fields belong to the trigger now open and are reset by start_element.
struct Scan {
    const uint16_t* xml;
    uint32_t length;
    uint32_t at;
    uint32_t depth;  // open elements, tracked or not
    Element open[MAX_DEPTH];
    TaskXml text;  // decoded text of the innermost element
    // The trigger being read.
    bool triggerEnabled;
    // Seconds; 0 while no readable interval has been seen.
    uint32_t triggerInterval;
    bool triggerUnlock;
    // Set when the first Exec closes, so the commands of later ones are ignored.
    bool sawExec;
};

bool is_space(uint16_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool name_is(const Element* e, const char* name) {
    uint32_t n = (uint32_t)strlen(name);
    if (e->length != n) return false;
    for (uint32_t i = 0; i < n; i++)
        if (e->name[i] != (uint8_t)name[i]) return false;
    return true;
}

// The open elements from the root are exactly the names given.
bool at_path(const Scan* s, const char* const* names, uint32_t count) {
    // This test also keeps the index inside open, since no path asked for is longer than
    // MAX_DEPTH.
    if (s->depth != count) return false;
    for (uint32_t i = 0; i < count; i++)
        if (!name_is(&s->open[i], names[i])) return false;
    return true;
}

bool starts_with(const Scan* s, const char* text) {
    uint32_t n = (uint32_t)strlen(text);
    // The position never passes length, so the subtraction cannot wrap, as adding n to the
    // position could.
    if (s->length - s->at < n) return false;
    for (uint32_t i = 0; i < n; i++)
        if (s->xml[s->at + i] != (uint8_t)text[i]) return false;
    return true;
}

// Moves past the first occurrence of the ASCII end text; false at the end.
bool skip_past(Scan* s, const char* end) {
    uint32_t n = (uint32_t)strlen(end);
    while (s->length - s->at >= n) {
        if (starts_with(s, end)) {
            s->at += n;
            return true;
        }
        s->at++;
    }
    s->at = s->length;
    return false;
}

// The text, trimmed of XML white space.
TaskText trimmed(const TaskXml* text) {
    uint32_t start = 0, end = text->length;
    while (start < end && is_space(text->units[start])) start++;
    while (end > start && is_space(text->units[end - 1])) end--;
    // A view into the buffer, good only until the text changes; the pointer is null when nothing
    // was ever stored.
    return TaskText{text->units ? text->units + start : nullptr, end - start};
}

bool text_is(TaskText text, const char* value) {
    uint32_t n = (uint32_t)strlen(value);
    if (text.length != n) return false;
    for (uint32_t i = 0; i < n; i++)
        if (text.units[i] != (uint8_t)value[i]) return false;
    return true;
}

// XML booleans may be written as words or digits. Any other value, even an empty one, does not
// count as false.
bool text_is_false(TaskText text) { return text_is(text, "false") || text_is(text, "0"); }

// "&name;" or "&#N;" / "&#xN;" at s->at; appends the character. Anything
// else is a literal "&".
void decode_reference(Scan* s) {
    static const struct {
        const char* name;
        uint16_t unit;
    } named[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    for (const auto& n : named) {
        if (starts_with(s, n.name)) {
            put_unit(&s->text, n.unit);
            s->at += (uint32_t)strlen(n.name);
            return;
        }
    }
    if (starts_with(s, "&#")) {
        uint32_t i = s->at + 2;
        bool hex = i < s->length && s->xml[i] == 'x';
        if (hex) i++;
        uint32_t value = 0, digits = 0;
        // Seven digits are enough for the largest code point, 1114111 in decimal, and keep value
        // within 32 bits in hexadecimal as well. With an eighth digit the test for ';' fails.
        while (i < s->length && digits < 7) {
            uint16_t c = s->xml[i];
            uint32_t d;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            else
                break;
            value = value * (hex ? 16 : 10) + d;
            digits++;
            i++;
        }
        if (digits && i < s->length && s->xml[i] == ';' && value && value <= 0x10FFFF &&
            !(value >= 0xD800 && value <= 0xDFFF)) {
            // Code points above 0xFFFF become a surrogate pair: 0x1F600 less 0x10000 is 0xF600,
            // which gives 0xD83D and 0xDE00.
            if (value >= 0x10000) {
                value -= 0x10000;
                put_unit(&s->text, (uint16_t)(0xD800 + (value >> 10)));
                put_unit(&s->text, (uint16_t)(0xDC00 + (value & 0x3FF)));
            } else {
                put_unit(&s->text, (uint16_t)value);
            }
            s->at = i + 1;
            return;
        }
    }
    // Only the "&" is consumed here; what follows it is read as ordinary text, so a path with a
    // bare "&" comes through whole.
    put_unit(&s->text, '&');
    s->at++;
}

// A run is appended whole or not at all. The two units beyond the limit leave room for the quotes
// around a program of the greatest length.
void add_text(Scan* s, const uint16_t* units, uint32_t n) {
    // Only short values matter; a longer text is not one of them.
    if (s->text.length + n > TASK_TEXT_MAX_UNITS + 2) return;
    put_units(&s->text, units, n);
}

void start_element(Scan* s, const uint16_t* name, uint32_t n) {
    if (s->depth < MAX_DEPTH) {
        Element* e = &s->open[s->depth];
        e->length = n < NAME_UNITS ? n : NAME_UNITS;
        memcpy(e->name, name, e->length * 2);
    }
    // Counted even beyond MAX_DEPTH, so that the closing tags still bring the depth back to the
    // right level.
    s->depth++;
    // Text before a child element is dropped, which does no harm because only elements without
    // children are read for their value.
    s->text.length = 0;
    static const char* const timeTrigger[] = {"Task", "Triggers", "TimeTrigger"};
    static const char* const unlockTrigger[] = {"Task", "Triggers", "SessionStateChangeTrigger"};
    if (at_path(s, timeTrigger, 3) || at_path(s, unlockTrigger, 3)) {
        // Each trigger starts afresh, so nothing carries over from the one before; it counts as
        // enabled unless an Enabled element says otherwise.
        s->triggerEnabled = true;
        s->triggerInterval = 0;
        s->triggerUnlock = false;
    }
}

// Runs while the closing element is still on the path, so the depth may drop only at the end.
// Values inside a trigger are held in the scan and reach found when the trigger itself closes,
// because Enabled may come after or before them.
void end_element(Scan* s, FoundChangeTask* found) {
    static const char* const timeTrigger[] = {"Task", "Triggers", "TimeTrigger"};
    static const char* const timeEnabled[] = {"Task", "Triggers", "TimeTrigger", "Enabled"};
    static const char* const interval[] = {"Task", "Triggers", "TimeTrigger", "Repetition", "Interval"};
    static const char* const unlockTrigger[] = {"Task", "Triggers", "SessionStateChangeTrigger"};
    static const char* const unlockEnabled[] = {"Task", "Triggers", "SessionStateChangeTrigger", "Enabled"};
    static const char* const stateChange[] = {"Task", "Triggers", "SessionStateChangeTrigger", "StateChange"};
    static const char* const command[] = {"Task", "Actions", "Exec", "Command"};
    static const char* const exec[] = {"Task", "Actions", "Exec"};
    static const char* const enabled[] = {"Task", "Settings", "Enabled"};
    TaskText value = trimmed(&s->text);
    if (at_path(s, timeEnabled, 4) || at_path(s, unlockEnabled, 4)) {
        if (text_is_false(value)) s->triggerEnabled = false;
    } else if (at_path(s, interval, 5)) {
        uint32_t seconds;
        if (parse_task_duration(value.units, value.length, &seconds)) s->triggerInterval = seconds;
    } else if (at_path(s, stateChange, 4)) {
        s->triggerUnlock = text_is(value, "SessionUnlock");
    } else if (at_path(s, timeTrigger, 3)) {
        // The first enabled trigger with an interval wins: a disabled one of PT30M followed by an
        // enabled one of PT1H gives 3600.
        if (s->triggerEnabled && s->triggerInterval && !found->intervalSeconds)
            found->intervalSeconds = s->triggerInterval;
    } else if (at_path(s, unlockTrigger, 3)) {
        if (s->triggerEnabled && s->triggerUnlock) found->onUnlock = true;
    } else if (at_path(s, command, 4)) {
        if (!s->sawExec) {
            // The length test stops a single quote from being taken as both the opening and the
            // closing one. Only the view shrinks; the buffer is unchanged.
            if (value.length >= 2 && value.units[0] == '"' && value.units[value.length - 1] == '"') {
                value.units++;
                value.length -= 2;
            }
            found->program.length = 0;
            if (value.length && value.length <= TASK_TEXT_MAX_UNITS)
                put_units(&found->program, value.units, value.length);
        }
    } else if (at_path(s, exec, 3)) {
        s->sawExec = true;
    } else if (at_path(s, enabled, 3)) {
        // This is the switch of the whole task, separate from the triggers' own; found->enabled
        // starts as true.
        if (text_is_false(value)) found->enabled = false;
    }
    s->depth--;
    s->text.length = 0;
}

bool is_name_unit(uint16_t c) { return !(is_space(c) || c == '>' || c == '/' || c == '<' || c == '='); }

// A tag at s->at ('<' seen); false when the document cannot go on.
bool read_tag(Scan* s, FoundChangeTask* found, bool* sawRoot) {
    // Comments and CDATA sections must be tested before the general "<!" below, which would end
    // them at the first '>' inside.
    if (starts_with(s, "<!--")) return skip_past(s, "-->");
    if (starts_with(s, "<![CDATA[")) {
        s->at += 9;
        uint32_t start = s->at;
        bool closed = skip_past(s, "]]>");
        // After a closed section the position is past the three units of "]]>", which are taken
        // off here. The content goes in as it is, without decoding references.
        add_text(s, s->xml + start, (closed ? s->at - 3 : s->at) - start);
        return closed;
    }
    if (starts_with(s, "<?") || starts_with(s, "<!")) return skip_past(s, ">");
    s->at++;
    bool closing = s->at < s->length && s->xml[s->at] == '/';
    if (closing) s->at++;
    uint32_t nameStart = s->at;
    while (s->at < s->length && is_name_unit(s->xml[s->at])) {
        // Restarting after a colon drops the namespace prefix: "t:Task" is read as "Task".
        if (s->xml[s->at] == ':') nameStart = s->at + 1;
        s->at++;
    }
    uint32_t nameLength = s->at - nameStart;
    if (nameLength == 0) return false;
    // Attributes: skipped, quoted values may hold '>'.
    bool empty = false;
    while (s->at < s->length && s->xml[s->at] != '>') {
        uint16_t c = s->xml[s->at];
        if (c == '"' || c == '\'') {
            s->at++;
            while (s->at < s->length && s->xml[s->at] != c) s->at++;
            if (s->at >= s->length) return false;
        }
        // Ends up true only when the last unit before '>' is a slash. A slash inside a quoted
        // value does not count, because c is then the quote.
        empty = c == '/';
        s->at++;
    }
    if (s->at >= s->length) return false;
    s->at++;
    if (closing) {
        if (s->depth == 0) return false;
        end_element(s, found);
        return true;
    }
    if (s->depth == 0) {
        // A document has one root, so a second element at the top level ends the reading.
        if (*sawRoot) return false;
        *sawRoot = true;
        Element root = {};
        root.length = nameLength < NAME_UNITS ? nameLength : NAME_UNITS;
        memcpy(root.name, s->xml + nameStart, root.length * 2);
        if (!name_is(&root, "Task")) return false;
    }
    start_element(s, s->xml + nameStart, nameLength);
    // An element such as "<Enabled/>" has no closing tag, so it is closed here to keep the depth
    // balanced.
    if (empty) end_element(s, found);
    return true;
}

}  // namespace

// On success the caller owns found->program and must free it. The old content of found is
// overwritten without being freed. A null xml reads as an empty document and gives false.
bool read_change_task_xml(const uint16_t* xml, uint32_t length, FoundChangeTask* found) {
    *found = FoundChangeTask{};
    found->enabled = true;
    Scan s = {};
    s.xml = xml;
    s.length = xml ? length : 0;
    bool sawRoot = false, ok = true;
    while (ok && s.at < s.length) {
        uint16_t c = s.xml[s.at];
        if (c == '<') {
            ok = read_tag(&s, found, &sawRoot);
        } else if (c == '&') {
            // A reference adds at most two units, so the text stays bounded. Past the limit only
            // the "&" is skipped, and the loop still moves on.
            if (s.text.length <= TASK_TEXT_MAX_UNITS)
                decode_reference(&s);
            else
                s.at++;
        } else {
            uint32_t start = s.at;
            while (s.at < s.length && s.xml[s.at] != '<' && s.xml[s.at] != '&') s.at++;
            add_text(&s, s.xml + start, s.at - start);
        }
    }
    // The program name was copied into its own buffer, so the scan's text can go before the
    // outcome is known.
    free_task_xml(&s.text);
    // A malformed document, or one that is no Task document, says nothing.
    if (!sawRoot || !ok) {
        free_task_xml(&found->program);
        *found = FoundChangeTask{};
        // Even after a failure the task is reported as enabled, so a caller must look at the
        // result first.
        found->enabled = true;
        return false;
    }
    return true;
}

// An empty found means the command is not known, which is not taken as another program. Only the
// letters A to Z are compared without regard to case; all other characters must be identical.
bool task_runs_other_program(TaskText found, TaskText program) {
    if (found.length == 0) return false;
    if (found.length != program.length) return true;
    for (uint32_t i = 0; i < program.length; i++) {
        uint16_t a = found.units[i], b = program.units[i];
        if (a >= 'A' && a <= 'Z') a += 32;
        if (b >= 'A' && b <= 'Z') b += 32;
        if (a != b) return true;
    }
    return false;
}

// Chooses the larger unit when it loses nothing: within the limits, 7200 seconds become 2 hours
// and 5400 become 90 minutes. Zero selects the default, and seconds beyond a whole minute are
// dropped.
TaskIntervalChoice interval_choice(uint32_t seconds) {
    uint32_t minutes = seconds ? seconds / 60 : (uint32_t)TASK_INTERVAL_DEFAULT_MINUTES;
    if (minutes < TASK_INTERVAL_MIN_MINUTES) minutes = TASK_INTERVAL_MIN_MINUTES;
    if (minutes > TASK_INTERVAL_MAX_MINUTES) minutes = TASK_INTERVAL_MAX_MINUTES;
    if (minutes % 60 == 0) return TaskIntervalChoice{minutes / 60, TASK_UNIT_HOURS};
    return TaskIntervalChoice{minutes, TASK_UNIT_MINUTES};
}

uint32_t interval_minutes(uint32_t count, TaskIntervalUnit unit) {
    // Widened first because a large count of hours overflows 32 bits: 100000000 hours are
    // 6000000000 minutes.
    uint64_t minutes = unit == TASK_UNIT_HOURS ? (uint64_t)count * 60 : count;
    if (minutes < TASK_INTERVAL_MIN_MINUTES) minutes = TASK_INTERVAL_MIN_MINUTES;
    if (minutes > TASK_INTERVAL_MAX_MINUTES) minutes = TASK_INTERVAL_MAX_MINUTES;
    return (uint32_t)minutes;
}

// Clamps in the unit given, without converting the count. The division rounds down, so the
// greatest number of hours never exceeds the limit in minutes.
uint32_t clamp_interval_count(uint32_t count, TaskIntervalUnit unit) {
    uint32_t minimum = unit == TASK_UNIT_HOURS ? 1 : TASK_INTERVAL_MIN_MINUTES;
    uint32_t maximum = unit == TASK_UNIT_HOURS ? TASK_INTERVAL_MAX_MINUTES / 60 : TASK_INTERVAL_MAX_MINUTES;
    return count < minimum ? minimum : count > maximum ? maximum : count;
}
