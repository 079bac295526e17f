// The scheduled-change task's document: what it says for each setting, held
// against the Task Scheduler schema's rules that the service enforces
// (element order, required elements, durations and values), and what is read
// back from documents as the Task Scheduler, a user's edits and Wine give them.
#include <gtest/gtest.h>
#include <string.h>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>
#include "base/task_xml.h"

namespace {

// Widens byte by byte, going through uint8_t so that a negative char is not sign-extended into a
// unit such as 0xFFE9. It decodes nothing, so it suits ASCII literals only.
std::u16string u16(const char* ascii) {
    std::u16string s;
    while (*ascii) s.push_back((char16_t)(uint8_t)*ascii++);
    return s;
}

// Lossy on purpose of comparison and messages: a unit from 0x80 up becomes '?', which no duration,
// date, boolean or enumeration below accepts, so such a value is still reported as a fault.
std::string narrow(const std::u16string& s) {
    std::string out;
    for (char16_t c : s) out.push_back(c < 0x80 ? (char)c : '?');
    return out;
}

// Borrows the string's storage without copying. The string must outlive the TaskText and must not
// be changed while it is in use.
TaskText text(const std::u16string& s) { return TaskText{(const uint16_t*)s.data(), (uint32_t)s.size()}; }

// Copies the units by length, so the result stays valid after free_task_xml has released the
// original.
std::u16string to_string(const TaskXml& xml) { return std::u16string((const char16_t*)xml.units, xml.length); }

// ---- A strict reader: the test's own, so the code under test is not its judge.

struct Node {
    std::string name;
    // Keyed by the name as written, with a prefix kept as part of it; values are stored with their
    // references already resolved.
    std::map<std::string, std::u16string> attributes;
    std::vector<std::unique_ptr<Node>> children;
    // All character data directly inside the element, joined across its children. For an element
    // with children this is normally just the indentation, which check_node relies on.
    std::u16string text;
};

// A recursive-descent parser with a single cursor that moves forward through the document. It
// takes less than XML allows: comments, CDATA sections and single-quoted attributes all fail, so
// the writer under test is held to a narrow form.
struct StrictParser {
    // Held by reference, so the document must outlive the parser.
    const std::u16string& s;
    // Index of the next unread unit. Each step forward follows a check of what stands there, so it
    // stays at or below the document's size, which compare() in starts() needs in order not to
    // throw.
    size_t at = 0;
    std::string error;

    // Keeps the first message, the one closest to the cause, while the outer calls unwind. It
    // returns false so that callers can report and leave in one statement.
    bool fail(const std::string& why) {
        if (error.empty()) error = why + " at " + std::to_string(at);
        return false;
    }
    // Looks ahead without moving the cursor. Near the end compare() sees a shorter piece, which is
    // unequal, so no separate bounds check is needed.
    bool starts(const char* t) const { return s.compare(at, strlen(t), u16(t)) == 0; }
    void spaces() {
        while (at < s.size() && (s[at] == ' ' || s[at] == '\r' || s[at] == '\n' || s[at] == '\t')) at++;
    }
    std::string name() {
        // Comes back empty when no name character stands at the cursor; callers use that to notice
        // a missing name.
        std::string n;
        while (at < s.size() && (isalnum(s[at]) || s[at] == ':' || s[at] == '_' || s[at] == '-'))
            n.push_back((char)s[at++]);
        return n;
    }
    // Character data with only the five named references and numeric ones.
    bool chars(std::u16string* out, char16_t stop) {
        // A '<' ends the run as well as the stop character, and reaching the end is no error here.
        // The caller checks what stopped it: in an attribute value a '<' is then reported as an
        // open attribute.
        while (at < s.size() && s[at] != stop && s[at] != '<') {
            if (s[at] == '&') {
                static const std::pair<const char*, char16_t> named[] = {
                    {"&amp;", u'&'}, {"&lt;", u'<'}, {"&gt;", u'>'}, {"&quot;", u'"'}, {"&apos;", u'\''}};
                bool found = false;
                for (auto& n : named)
                    if (starts(n.first)) {
                        out->push_back(n.second);
                        // Steps over the whole reference, so the character it stands for is not
                        // examined again: \"&amp;lt;\" yields the text \"&lt;\", not \"<\".
                        at += strlen(n.first);
                        found = true;
                        break;
                    }
                if (!found) return fail("a bare &");
            } else if (s[at] == '>' && stop == '"') {
                out->push_back(s[at++]);
            } else {
                char16_t c = s[at];
                // XML 1.0 allows no characters below 0x20 except tab, carriage return and line
                // feed.
                if (c < 0x20 && c != '\t' && c != '\r' && c != '\n') return fail("a control character");
                if (c >= 0xD800 && c <= 0xDBFF) {
                    if (at + 1 >= s.size() || s[at + 1] < 0xDC00 || s[at + 1] > 0xDFFF) return fail("a lone surrogate");
                    // Takes the high half here; the push shared with ordinary characters then
                    // takes the low half. A pair thus moves the cursor by two, and its low half
                    // never reaches the lone-surrogate branch.
                    out->push_back(s[at++]);
                } else if (c >= 0xDC00 && c <= 0xDFFF) {
                    return fail("a lone surrogate");
                }
                out->push_back(s[at++]);
            }
        }
        return true;
    }
    // Expects the cursor on '<' and, on success, leaves it just past the \"/>\" or the end tag.
    // That lets the content loop call it for one child after another. On failure the node keeps
    // whatever was read so far.
    bool element(Node* node) {
        if (!starts("<")) return fail("no element");
        at++;
        node->name = name();
        if (node->name.empty()) return fail("no name");
        // Reads attributes until the start tag closes. A \"/>\" ends the whole element, so it
        // returns at once with no text and no children, while \">\" goes on to the content.
        for (;;) {
            spaces();
            if (starts("/>")) {
                at += 2;
                return true;
            }
            if (starts(">")) {
                at++;
                break;
            }
            std::string attribute = name();
            if (attribute.empty() || !starts("=\"")) return fail("a bad attribute");
            at += 2;
            std::u16string value;
            if (!chars(&value, '"') || !starts("\"")) return fail("an open attribute");
            at++;
            // Checked before storing, because the map would otherwise overwrite the first value
            // and hide the repetition.
            if (node->attributes.count(attribute)) return fail("a repeated attribute");
            node->attributes[attribute] = value;
        }
        // Alternates between a run of text and one piece of markup. For <a>x<b/>y</a> the text
        // becomes \"xy\", with b as the only child.
        for (;;) {
            std::u16string piece;
            // With 0 as the stop character the run normally ends at '<' or at the end of the
            // document. A NUL unit would stop it too, and then fails in element() as \"no
            // element\".
            if (!chars(&piece, 0)) return false;
            node->text += piece;
            if (at >= s.size()) return fail("an open element");
            if (starts("</")) {
                at += 2;
                // name() moves the cursor past the closing name before '>' is looked for, so the
                // order of the two tests matters. White space before that '>' is not accepted.
                if (name() != node->name || !starts(">")) return fail("a wrong end tag");
                at++;
                return true;
            }
            // The child belongs to its parent before it is parsed. Growing the vector later moves
            // only the pointers, so the Node being filled keeps its address.
            node->children.push_back(std::make_unique<Node>());
            if (!element(node->children.back().get())) return false;
        }
    }
    bool document(Node* root) {
        // The declaration must match to the letter and stand first; even a byte order mark ahead
        // of it fails.
        if (!starts("<?xml version=\"1.0\" encoding=\"UTF-16\"?>")) return fail("no declaration");
        // The first '>' is the one that ends the declaration just matched.
        at = s.find(u'>') + 1;
        spaces();
        if (!element(root)) return false;
        spaces();
        // One root only: after trailing white space the cursor must be at the very end.
        return at == s.size() ? true : fail("content after the root");
    }
};

// ---- The schema's rules that matter.

// Each complex type's children in the schema's order; a child may appear
// once, in that order, those marked required must.
struct TypeRule {
    const char* element;
    std::vector<const char*> children;
    std::vector<const char*> required;
};

// Has to stay above RULES. trigger() reads this vector while RULES is being initialised, and
// objects at namespace scope are initialised in the order they are defined within a source file.
const std::vector<const char*> TRIGGER_BASE = {"Enabled", "StartBoundary", "EndBoundary", "Repetition",
                                               "ExecutionTimeLimit"};

// Puts the shared children before the trigger's own, since the order of the list is the order
// demanded: StateChange must come after Enabled and StartBoundary.
std::vector<const char*> trigger(std::vector<const char*> own) {
    std::vector<const char*> all = TRIGGER_BASE;
    all.insert(all.end(), own.begin(), own.end());
    return all;
}

// Matched by element name alone, wherever the element stands. Triggers and Actions are absent
// because their children may repeat; check_node treats them apart. An element with no entry has
// its children visited, but not their order or presence.
const TypeRule RULES[] = {
    {"Task", {"RegistrationInfo", "Triggers", "Principals", "Settings", "Data", "Actions"}, {"Actions"}},
    {"RegistrationInfo",
     {"URI", "SecurityDescriptor", "Source", "Date", "Author", "Version", "Description", "Documentation"},
     {}},
    {"TimeTrigger", trigger({"RandomDelay"}), {"StartBoundary"}},
    {"SessionStateChangeTrigger", trigger({"Delay", "UserId", "StateChange"}), {"StateChange"}},
    {"Repetition", {"Interval", "Duration", "StopAtDurationEnd"}, {"Interval"}},
    {"Principals", {"Principal"}, {"Principal"}},
    {"Principal",
     {"UserId", "LogonType", "GroupId", "DisplayName", "RunLevel", "ProcessTokenSidType", "RequiredPrivileges"},
     {}},
    {"Settings",
     {"AllowStartOnDemand", "RestartOnFailure", "MultipleInstancesPolicy", "DisallowStartIfOnBatteries",
      "StopIfGoingOnBatteries", "AllowHardTerminate", "StartWhenAvailable", "NetworkProfileName",
      "RunOnlyIfNetworkAvailable", "WakeToRun", "Enabled", "Hidden", "DeleteExpiredTaskAfter", "IdleSettings",
      "NetworkSettings", "ExecutionTimeLimit", "Priority", "RunOnlyIfIdle"},
     {}},
    {"Exec", {"Command", "Arguments", "WorkingDirectory"}, {"Command"}},
};

// The first lookahead demands a component after P, so \"P\" and \"PT\" fail; the second demands a
// digit after T, so \"P1DT\" fails while \"P1DT2H\" passes. Only seconds may have a fraction.
const std::regex DURATION(R"(^P(?=\d|T\d)(\d+Y)?(\d+M)?(\d+D)?(T(?=\d)(\d+H)?(\d+M)?(\d+(\.\d+)?S)?)?$)");
// Local time without a zone or fraction. Month and day are limited separately, so the length of a
// month is not checked: 2027-02-31 would match.
const std::regex DATE_TIME(R"(^\d{4}-(0[1-9]|1[0-2])-(0[1-9]|[12]\d|3[01])T([01]\d|2[0-3]):[0-5]\d:[0-5]\d$)");
// Names of the elements whose text must be a duration, whichever parent they have.
const std::set<std::string> DURATIONS = {"Interval", "Duration",    "ExecutionTimeLimit",
                                         "Delay",    "RandomDelay", "DeleteExpiredTaskAfter"};
// Elements that must say \"true\" or \"false\"; check_node does not take the numeric forms \"1\"
// and \"0\".
const std::set<std::string> BOOLEANS = {"Enabled",
                                        "StopAtDurationEnd",
                                        "AllowStartOnDemand",
                                        "DisallowStartIfOnBatteries",
                                        "StopIfGoingOnBatteries",
                                        "AllowHardTerminate",
                                        "StartWhenAvailable",
                                        "RunOnlyIfNetworkAvailable",
                                        "WakeToRun",
                                        "Hidden",
                                        "RunOnlyIfIdle"};
// The values are compared as text, case included, so a priority of \"07\" is a fault although
// \"7\" is in the list.
const std::map<std::string, std::set<std::string>> ENUMERATIONS = {
    {"MultipleInstancesPolicy", {"Parallel", "Queue", "IgnoreNew", "StopExisting"}},
    {"LogonType", {"S4U", "Password", "InteractiveToken"}},
    {"RunLevel", {"LeastPrivilege", "HighestAvailable"}},
    {"StateChange",
     {"ConsoleConnect", "ConsoleDisconnect", "RemoteConnect", "RemoteDisconnect", "SessionLock", "SessionUnlock"}},
    {"Priority", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
};

// Whole seconds of a duration without years or months (the test's own sum).
long long seconds_of(const std::string& d) {
    std::smatch m;
    std::regex parts(R"(^P(?:(\d+)D)?(?:T(?:(\d+)H)?(?:(\d+)M)?(?:(\d+)S)?)?$)");
    // Years, months and fractional seconds do not match and give -1. The interval check sees that
    // as less than 60 and reports it, so no separate error path is needed.
    if (!std::regex_match(d, m, parts)) return -1;
    // A component left out counts as zero: \"P1DT2H\" gives 86400 + 2 * 3600 = 93600.
    auto n = [&](int i) { return m[i].matched ? std::stoll(m[i].str()) : 0LL; };
    return n(1) * 86400 + n(2) * 3600 + n(3) * 60 + n(4);
}

// Walks the tree depth first and adds to the list instead of stopping, so one run shows all the
// faults it can find. The path grows with each level and tells where a fault lies.
void check_node(const Node& node, const std::string& path, std::vector<std::string>* faults) {
    for (const TypeRule& rule : RULES) {
        if (node.name != rule.element) continue;
        // Position of the last child accepted. A later child must have a higher one: Duration (1)
        // followed by Interval (0) is out of order, and a second Interval after the first gives 0
        // <= 0, a repetition. A rejected child leaves it unchanged.
        int last = -1;
        for (const auto& child : node.children) {
            int index = -1;
            for (size_t i = 0; i < rule.children.size(); i++)
                if (child->name == rule.children[i]) index = (int)i;
            if (index < 0)
                faults->push_back(path + ": " + child->name + " is no child of " + rule.element);
            else if (index <= last)
                faults->push_back(path + ": " + child->name + " out of order or repeated");
            else
                last = index;
        }
        // Separate from the order check, so an element that lacks a required child is reported
        // even when the children it has are in order.
        for (const char* required : rule.required) {
            bool present = false;
            for (const auto& child : node.children) present |= child->name == required;
            if (!present) faults->push_back(path + ": " + required + " missing");
        }
    }
    // These two lists may hold several children of the same name, so only the kinds are checked.
    // In the condition the ?: binds last: its second branch is the whole test that the child is
    // neither of the two triggers.
    if (node.name == "Triggers" || node.name == "Actions")
        for (const auto& child : node.children)
            if (node.name == "Actions" ? child->name != "Exec"
                                       : child->name != "TimeTrigger" && child->name != "SessionStateChangeTrigger")
                faults->push_back(path + ": unexpected " + child->name);
    // An element with children may hold only spaces and line breaks besides them, and each other
    // character adds a fault. One without children is judged by its text, so an empty <Interval/>
    // fails as a duration.
    if (!node.children.empty()) {
        for (char16_t c : node.text)
            if (c != ' ' && c != '\r' && c != '\n') faults->push_back(path + ": text between elements");
    } else {
        std::string value = narrow(node.text);
        if (DURATIONS.count(node.name)) {
            if (!std::regex_match(value, DURATION)) faults->push_back(path + ": not a duration: " + value);
            // The limits are included: 60 seconds and 31 * 86400 = 2678400 seconds both pass. A
            // malformed interval can be reported twice, once for its form and once for its range.
            if (node.name == "Interval" && (seconds_of(value) < 60 || seconds_of(value) > 31 * 86400))
                faults->push_back(path + ": interval outside PT1M..P31D: " + value);
        }
        if (BOOLEANS.count(node.name) && value != "true" && value != "false")
            faults->push_back(path + ": not a boolean: " + value);
        if (ENUMERATIONS.count(node.name) && !ENUMERATIONS.at(node.name).count(value))
            faults->push_back(path + ": not a value of its type: " + value);
        if (node.name == "StartBoundary" && !std::regex_match(value, DATE_TIME))
            faults->push_back(path + ": not a date and time: " + value);
    }
    for (const auto& child : node.children) check_node(*child, path + "/" + child->name, faults);
}

// Parses and checks a document; the faults, or none.
std::vector<std::string> schema_faults(const std::u16string& document, Node* root) {
    StrictParser parser{document};
    // A document that cannot be parsed gives this single fault. The rules are skipped, because
    // they would be judging a half-filled tree.
    if (!parser.document(root)) return {"not well formed: " + parser.error};
    std::vector<std::string> faults;
    if (root->name != "Task") faults.push_back("root is " + root->name);
    // operator[] adds an empty value when the attribute is absent, so a missing version and a
    // wrong one are reported alike. This is why the root cannot be const.
    if (root->attributes[std::string("version")] != u"1.2") faults.push_back("no version 1.2");
    if (root->attributes[std::string("xmlns")] != u"http://schemas.microsoft.com/windows/2004/02/mit/task")
        faults.push_back("not in the task namespace");
    check_node(*root, "Task", &faults);
    return faults;
}

// Finds the nth child of that name, counted from zero among children of the same name. A null node
// gives null, so calls can be nested without checks between them.
const Node* child(const Node* node, const char* name, int nth = 0) {
    if (!node) return nullptr;
    for (const auto& c : node->children)
        if (c->name == name && nth-- == 0) return c.get();
    return nullptr;
}

// Follows the first child of each name. Once a step is missing the node stays null to the end of
// the path, and the marker returned then tells an absent element from an empty one.
std::u16string value_at(const Node* root, std::vector<const char*> path) {
    const Node* n = root;
    for (const char* p : path) n = child(n, p);
    return n ? n->text : u"<missing>";
}

const std::u16string USER = u"MACHINE\\someone";
// The '&' makes every document in these tests depend on escaping: written bare, it would stop the
// strict parser.
const std::u16string DESCRIPTION = u"Changes the desktop picture & goes on";

// The spec borrows the program's text, so the string passed in must live until the document is
// built. USER and DESCRIPTION last for the whole run.
ChangeTaskSpec spec_for(const std::u16string& program, uint32_t minutes, bool unlock) {
    ChangeTaskSpec spec = {};
    spec.intervalMinutes = minutes;
    spec.onUnlock = unlock;
    spec.program = text(program);
    spec.user = text(USER);
    spec.description = text(DESCRIPTION);
    // Single-digit parts on purpose: the document must pad them, giving 2027-01-03T05:07:00.
    spec.start = TaskTime{2027, 1, 3, 5, 7, 0};
    return spec;
}

}  // namespace

// Every interval, both trigger sets and awkward paths give a document the
// schema takes, saying what was asked.
TEST(TaskXml, DocumentsFollowTheSchemaAndSayWhatWasAsked) {
    // The rows cover both ends of the permitted range, 5 and 1440 minutes, and the step from
    // minutes to hours: 59 stays PT59M, 60 becomes PT1H. The longest is written as PT24H, not as a
    // day.
    const struct Case {
        const char* what;
        uint32_t minutes;
        bool unlock;
        std::u16string program;
        const char* interval;
    } cases[] = {
        {"shortest interval", 5, false, u"C:\\Dorvex\\Dorvex.exe", "PT5M"},
        {"minutes under an hour, unlock too", 59, true, u"C:\\Dorvex\\Dorvex.exe", "PT59M"},
        {"one hour", 60, false, u"C:\\Dorvex\\Dorvex.exe", "PT1H"},
        {"hours and minutes", 90, true, u"C:\\Dorvex\\Dorvex.exe", "PT1H30M"},
        {"half a day", 720, false, u"C:\\Dorvex\\Dorvex.exe", "PT12H"},
        {"a minute short of a day", 1439, false, u"C:\\Dorvex\\Dorvex.exe", "PT23H59M"},
        {"longest interval", 1440, true, u"C:\\Dorvex\\Dorvex.exe", "PT24H"},
        {"spaces", 15, true, u"C:\\Program Files\\My Tools\\Dorvex.exe", "PT15M"},
        {"markup characters", 15, false, u"D:\\R&D <old> 'pics'\\Dorvex.exe", "PT15M"},
        {"accents and Japanese", 30, true, u"C:\\Users\\Zo\u00eb\\\u58c1\u7d19\\Dorvex.exe", "PT30M"},
        {"outside the basic plane", 30, false, u"E:\\\U0001F5BC pictures\\Dorvex.exe", "PT30M"},
        {"a portable drive's long path", 45, false, u"\\\\?\\F:\\" + std::u16string(300, u'x') + u"\\Dorvex.exe",
         "PT45M"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChangeTaskSpec spec = spec_for(c.program, c.minutes, c.unlock);
        TaskXml xml;
        ASSERT_TRUE(build_change_task_xml(&spec, &xml));
        // Copied before the release on the next line; everything after works on this copy.
        std::u16string document = to_string(xml);
        free_task_xml(&xml);

        Node root;
        std::vector<std::string> faults = schema_faults(document, &root);
        for (const std::string& f : faults) ADD_FAILURE() << f;
        // The value checks below would mostly repeat the faults already reported, and some of them
        // dereference nodes the schema check has to find first.
        if (!faults.empty()) continue;

        EXPECT_EQ(value_at(&root, {"RegistrationInfo", "URI"}), u"\\Dorvex\\Change");
        EXPECT_EQ(value_at(&root, {"RegistrationInfo", "Description"}), DESCRIPTION);
        const Node* triggers = child(&root, "Triggers");
        ASSERT_NE(triggers, nullptr);
        EXPECT_EQ(triggers->children.size(), c.unlock ? 2u : 1u);
        EXPECT_EQ(value_at(&root, {"Triggers", "TimeTrigger", "StartBoundary"}), u"2027-01-03T05:07:00");
        EXPECT_EQ(value_at(&root, {"Triggers", "TimeTrigger", "Repetition", "Interval"}), u16(c.interval));
        EXPECT_EQ(value_at(&root, {"Triggers", "TimeTrigger", "Repetition", "Duration"}), u"<missing>")
            << "a Duration would end the repetition";
        if (c.unlock) {
            EXPECT_EQ(value_at(&root, {"Triggers", "SessionStateChangeTrigger", "StateChange"}), u"SessionUnlock");
            EXPECT_EQ(value_at(&root, {"Triggers", "SessionStateChangeTrigger", "UserId"}), u"<missing>");
        }
        EXPECT_EQ(value_at(&root, {"Principals", "Principal", "UserId"}), USER);
        EXPECT_EQ(value_at(&root, {"Principals", "Principal", "LogonType"}), u"InteractiveToken");
        EXPECT_EQ(value_at(&root, {"Principals", "Principal", "RunLevel"}), u"LeastPrivilege");
        // With IgnoreNew a start is dropped while another instance runs, so the execution limit
        // checked below also bounds how long a hung run can hold back later changes.
        EXPECT_EQ(value_at(&root, {"Settings", "MultipleInstancesPolicy"}), u"IgnoreNew");
        EXPECT_EQ(value_at(&root, {"Settings", "DisallowStartIfOnBatteries"}), u"false");
        EXPECT_EQ(value_at(&root, {"Settings", "StopIfGoingOnBatteries"}), u"false");
        EXPECT_EQ(value_at(&root, {"Settings", "StartWhenAvailable"}), u"false");
        EXPECT_EQ(value_at(&root, {"Settings", "ExecutionTimeLimit"}), u"PT5M");
        // The action: the path quoted, the fixed arguments, nothing else.
        EXPECT_EQ(child(&root, "Actions")->attributes.at("Context"), u"Author");
        EXPECT_EQ(child(child(&root, "Actions"), "Exec", 1), nullptr);
        // The strict parser has resolved the references, so the comparison is with the plain path:
        // R&D, not R&amp;D. The quotes keep a path with spaces together.
        EXPECT_EQ(value_at(&root, {"Actions", "Exec", "Command"}), u"\"" + c.program + u"\"");
        EXPECT_EQ(value_at(&root, {"Actions", "Exec", "Arguments"}), u"/s /z");

        // Read back: the same schedule and program.
        FoundChangeTask found;
        ASSERT_TRUE(read_change_task_xml((const uint16_t*)document.data(), (uint32_t)document.size(), &found));
        // The document holds a duration and the reader returns seconds: PT1H30M, asked for as 90
        // minutes, must come back as 5400.
        EXPECT_EQ(found.intervalSeconds, c.minutes * 60);
        EXPECT_EQ(found.onUnlock, c.unlock);
        EXPECT_TRUE(found.enabled);
        // The quotes put around the command are gone after reading, so the path equals the one
        // passed in.
        EXPECT_EQ(to_string(found.program), c.program);
        EXPECT_FALSE(task_runs_other_program(TaskText{found.program.units, found.program.length}, text(c.program)));
        // The text read back is a separate allocation that the caller releases, after its last use
        // above.
        free_task_xml(&found.program);
    }
}

// What cannot go into a task gives no document at all.
TEST(TaskXml, RefusesWhatTheTaskCannotCarry) {
    const std::u16string fine = u"C:\\Dorvex\\Dorvex.exe";
    // Each row spoils one thing and leaves the rest valid, so a refusal can be put down to that
    // one. The overlong path has three units for the drive on top of TASK_TEXT_MAX_UNITS.
    const struct Case {
        const char* what;
        uint32_t minutes;
        std::u16string program;
        std::u16string user;
    } cases[] = {
        {"no interval", 0, fine, USER},
        {"under 5 minutes", 4, fine, USER},
        {"over a day", 1441, fine, USER},
        {"no program", 60, u"", USER},
        {"a quote in the path would end it", 60, u"C:\\a\"b\\Dorvex.exe", USER},
        {"a lone high surrogate", 60, u"C:\\a\xD83D\\Dorvex.exe", USER},
        {"a lone low surrogate", 60, u"C:\\a\xDC00.exe", USER},
        {"a surrogate at the end", 60, u"C:\\Dorvex.exe\xD83D", USER},
        {"a control character", 60, u"C:\\a\x01.exe", USER},
        {"U+FFFF", 60, u"C:\\a\xFFFF.exe", USER},
        {"longer than any path", 60, u"C:\\" + std::u16string(TASK_TEXT_MAX_UNITS, u'a'), USER},
        {"no user", 60, fine, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChangeTaskSpec spec = spec_for(c.program, c.minutes, true);
        spec.user = text(c.user);
        TaskXml xml;
        EXPECT_FALSE(build_change_task_xml(&spec, &xml));
        // xml is not initialised before the call, so a refusal has to set units to null itself;
        // callers then have nothing to free.
        EXPECT_EQ(xml.units, nullptr);
    }
    ChangeTaskSpec badTime = spec_for(fine, 60, false);
    badTime.start.month = 13;
    TaskXml xml;
    EXPECT_FALSE(build_change_task_xml(&badTime, &xml));
}

TEST(TaskXml, Durations) {
    uint16_t out[16];
    const struct {
        uint32_t minutes;
        const char* text;
    } written[] = {{5, "PT5M"}, {60, "PT1H"}, {61, "PT1H1M"}, {1440, "PT24H"}, {0, "PT0M"}};
    for (const auto& w : written) {
        // The returned count bounds the text; the comparison does not look for a terminator.
        uint32_t n = format_task_duration(w.minutes, out);
        EXPECT_EQ(std::u16string((const char16_t*)out, n), u16(w.text));
    }
    // Components may be left out but must keep their order, each at most once. Months and years
    // are refused, having no fixed length in seconds. P50000D fails because 50000 * 86400 =
    // 4320000000 does not fit in 32 bits.
    const struct {
        const char* text;
        bool ok;
        uint32_t seconds;
    } read[] = {
        {"PT5M", true, 300},   {"PT1H30M", true, 5400}, {"PT90M", true, 5400},
        {"P1D", true, 86400},  {"P1DT2H", true, 93600}, {"PT30S", true, 30},
        {"PT0S", true, 0},     {"P31D", true, 2678400}, {"PT", false, 0},
        {"P", false, 0},       {"P1M", false, 0},       {"P1Y", false, 0},
        {"PT1.5H", false, 0},  {"-PT5M", false, 0},     {"PT5", false, 0},
        {"T5M", false, 0},     {"PT5M5H", false, 0},    {"PT5M5M", false, 0},
        {"P1DT", false, 0},    {"PT1H ", false, 0},     {"PT99999999999M", false, 0},
        {"P50000D", false, 0}, {"P1TD", false, 0},      {"", false, 0},
    };
    for (const auto& r : read) {
        SCOPED_TRACE(r.text);
        std::u16string s = u16(r.text);
        // A value no row expects, so a successful parse that forgot to store its result would
        // show, even for PT0S.
        uint32_t seconds = 12345;
        EXPECT_EQ(parse_task_duration((const uint16_t*)s.data(), (uint32_t)s.size(), &seconds), r.ok);
        if (r.ok) {
            EXPECT_EQ(seconds, r.seconds);
        }
    }
}

// Documents as they come back from the service: exported and edited by the
// Task Scheduler, from Wine (which drops triggers and actions and leaves "&"
// bare), and what is no task at all.
TEST(TaskXml, ReadsRegisteredDocumentsAsTheyAre) {
    // An interval of 0 means no active repeating trigger was found, and a task counts as enabled
    // unless its settings say otherwise. A disabled trigger is passed over, so PT10M after a
    // disabled PT5M gives 600. With several Exec actions the first gives the program.
    const struct Case {
        const char* what;
        std::u16string xml;
        bool ok;
        uint32_t interval;
        bool unlock;
        bool enabled;
        std::u16string program;
    } cases[] = {
        {"as the Task Scheduler exports it: base elements in its own order, the command unquoted",
         u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n"
         u"<Task version=\"1.2\" xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\">\r\n"
         u"  <Triggers>\r\n    <TimeTrigger>\r\n      <Repetition>\r\n        <Interval>PT2H</Interval>\r\n"
         u"        <StopAtDurationEnd>false</StopAtDurationEnd>\r\n      </Repetition>\r\n"
         u"      <StartBoundary>2027-01-03T05:07:00</StartBoundary>\r\n      <Enabled>true</Enabled>\r\n"
         u"    </TimeTrigger>\r\n    <SessionStateChangeTrigger>\r\n      <Enabled>true</Enabled>\r\n"
         u"      <StateChange>SessionUnlock</StateChange>\r\n      <UserId>PC\\me</UserId>\r\n"
         u"    </SessionStateChangeTrigger>\r\n  </Triggers>\r\n"
         u"  <Actions Context=\"Author\">\r\n    <Exec>\r\n"
         u"      <Command>C:\\Program Files\\Dorvex\\Dorvex.exe</Command>\r\n      <Arguments>/s /z</Arguments>\r\n"
         u"    </Exec>\r\n  </Actions>\r\n</Task>\r\n",
         true, 7200, true, true, u"C:\\Program Files\\Dorvex\\Dorvex.exe"},
        {"Wine: no triggers, an empty Exec, a bare &",
         u"<Task version=\"1.2\" xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\">\n"
         u"  <RegistrationInfo>\n    <Description>pictures & more</Description>\n  </RegistrationInfo>\n"
         u"  <Triggers/>\n  <Settings>\n    <Enabled>true</Enabled>\n  </Settings>\n"
         u"  <Actions>\n    <Exec/>\n  </Actions>\n</Task>\n",
         true, 0, false, true, u""},
        {"switched off in the Task Scheduler, one trigger off",
         u"<Task><Triggers><TimeTrigger><Enabled>false</Enabled><Repetition><Interval>PT5M</Interval></Repetition>"
         u"</TimeTrigger><TimeTrigger><Repetition><Interval>PT10M</Interval></Repetition></TimeTrigger>"
         u"<SessionStateChangeTrigger><Enabled>false</Enabled><StateChange>SessionUnlock</StateChange>"
         u"</SessionStateChangeTrigger></Triggers><Settings><Enabled>false</Enabled></Settings></Task>",
         true, 600, false, false, u""},
        {"a one-time trigger and a lock trigger are no schedule",
         u"<Task><Triggers><TimeTrigger><StartBoundary>2027-01-03T05:07:00</StartBoundary></TimeTrigger>"
         u"<SessionStateChangeTrigger><StateChange>SessionLock</StateChange></SessionStateChangeTrigger>"
         u"</Triggers></Task>",
         true, 0, false, true, u""},
        {"prefixes, comments, CDATA and character references",
         u"<?xml version=\"1.0\"?><!-- edited --><t:Task "
         u"xmlns:t=\"http://schemas.microsoft.com/windows/2004/02/mit/task\">"
         u"<t:Triggers><t:TimeTrigger><t:Repetition><t:Interval> P1D </t:Interval></t:Repetition></t:TimeTrigger>"
         u"</t:Triggers><t:Actions><t:Exec><t:Command>&quot;C:\\R&amp;D\\<![CDATA[<x>]]>\\&#x58C1;&#32;"
         u"&#128444;<!-- c -->.exe&quot;</t:Command></t:Exec><t:Exec><t:Command>C:\\other.exe</t:Command></t:Exec>"
         u"</t:Actions></t:Task>",
         true, 86400, false, true, u"C:\\R&D\\<x>\\\u58c1 \U0001F5BC.exe"},
        {"attributes holding '>' and '/'",
         u"<Task a=\"x>y/\" b='1/2'><Actions Context=\"A/>\"><Exec><Command>a.exe</Command></Exec></Actions></Task>",
         true, 0, false, true, u"a.exe"},
        {"not a task", u"<Tasks><Task/></Tasks>", false, 0, false, true, u""},
        {"two roots", u"<Task/><Task/>", false, 0, false, true, u""},
        {"cut inside a tag", u"<Task><Actions><Exec><Command>a.exe</Comm", false, 0, false, true, u""},
        {"cut inside an attribute", u"<Task a=\"open", false, 0, false, true, u""},
        {"a stray end tag", u"</Task>", false, 0, false, true, u""},
        {"nothing", u"", false, 0, false, true, u""},
        {"bad references are text",
         u"<Task><Actions><Exec><Command>a&#xD800;&#0;&#x110000;&zz;&#;b</Command>"
         u"</Exec></Actions></Task>",
         true, 0, false, true, u"a&#xD800;&#0;&#x110000;&zz;&#;b"},
        {"nested past the tracked depth",
         u"<Task><a><b><c><d><e><f><g><h><i>x</i></h></g></f></e></d></c></b></a>"
         u"<Actions><Exec><Command>k.exe</Command></Exec></Actions></Task>",
         true, 0, false, true, u"k.exe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Left uninitialised, so the checks below also prove that a failed read fills in every
        // field: no interval, no unlock, enabled, and an empty program.
        FoundChangeTask found;
        EXPECT_EQ(read_change_task_xml((const uint16_t*)c.xml.data(), (uint32_t)c.xml.size(), &found), c.ok);
        EXPECT_EQ(found.intervalSeconds, c.interval);
        EXPECT_EQ(found.onUnlock, c.unlock);
        EXPECT_EQ(found.enabled, c.enabled);
        EXPECT_EQ(to_string(found.program), c.program);
        // Also runs after a failed read, which must therefore leave the program in a state that
        // can be freed.
        free_task_xml(&found.program);
    }
}

TEST(TaskXml, MovedProgramAndTheIntervalAsShown) {
    std::u16string path = u"C:\\Tools\\Dorvex.exe";
    // An empty path does not count as another program, which covers documents whose command was
    // dropped. ASCII letters compare without case, and a longer name that merely starts with the
    // path is different.
    const struct {
        std::u16string found;
        bool other;
    } programs[] = {{u"", false},
                    {u"C:\\Tools\\Dorvex.exe", false},
                    {u"c:\\TOOLS\\dorvex.EXE", false},
                    {u"D:\\Tools\\Dorvex.exe", true},
                    {u"C:\\Tools\\Dorvex.exe.old", true},
                    {u"C:\\Tools\\Dorv\u00c9x.exe", true}};
    for (const auto& p : programs)
        EXPECT_EQ(task_runs_other_program(text(p.found), text(path)), p.other) << narrow(p.found);

    // Whole hours are shown in hours and the rest in minutes: 5400 seconds is 90 minutes. Odd
    // seconds are dropped, so 330 gives 5. Values outside the range move to its ends, and 0 gives
    // one hour.
    const struct {
        uint32_t seconds;
        uint32_t count;
        TaskIntervalUnit unit;
    } shown[] = {{300, 5, TASK_UNIT_MINUTES},      {0, 1, TASK_UNIT_HOURS},    {60, 5, TASK_UNIT_MINUTES},
                 {5400, 90, TASK_UNIT_MINUTES},    {3600, 1, TASK_UNIT_HOURS}, {86400, 24, TASK_UNIT_HOURS},
                 {2 * 86400, 24, TASK_UNIT_HOURS}, {330, 5, TASK_UNIT_MINUTES}};
    for (const auto& s : shown) {
        TaskIntervalChoice choice = interval_choice(s.seconds);
        EXPECT_EQ(choice.count, s.count) << s.seconds;
        EXPECT_EQ(choice.unit, s.unit) << s.seconds;
    }
    // Limits apply to the total in minutes, not to the count: 25 hours, or 1500 minutes, becomes
    // 1440, and 0 hours becomes 5 minutes.
    const struct {
        uint32_t count;
        TaskIntervalUnit unit;
        uint32_t minutes;
    } asked[] = {{0, TASK_UNIT_MINUTES, 5},          {4, TASK_UNIT_MINUTES, 5},       {5, TASK_UNIT_MINUTES, 5},
                 {1440, TASK_UNIT_MINUTES, 1440},    {5000, TASK_UNIT_MINUTES, 1440}, {1, TASK_UNIT_HOURS, 60},
                 {24, TASK_UNIT_HOURS, 1440},        {25, TASK_UNIT_HOURS, 1440},     {0, TASK_UNIT_HOURS, 5},
                 {0xFFFFFFFF, TASK_UNIT_HOURS, 1440}};
    for (const auto& a : asked) EXPECT_EQ(interval_minutes(a.count, a.unit), a.minutes) << a.count;
    // Here the count is limited within its own unit, 5 to 1440 minutes or 1 to 24 hours. So 0
    // hours becomes 1, unlike in the conversion above, where it ends as 5 minutes.
    const struct {
        uint32_t count;
        TaskIntervalUnit unit;
        uint32_t kept;
    } typed[] = {{0, TASK_UNIT_MINUTES, 5},       {4, TASK_UNIT_MINUTES, 5}, {90, TASK_UNIT_MINUTES, 90},
                 {1441, TASK_UNIT_MINUTES, 1440}, {0, TASK_UNIT_HOURS, 1},   {24, TASK_UNIT_HOURS, 24},
                 {90, TASK_UNIT_HOURS, 24}};
    for (const auto& t : typed) EXPECT_EQ(clamp_interval_count(t.count, t.unit), t.kept) << t.count;
}
