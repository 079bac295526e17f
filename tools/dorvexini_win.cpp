// dorvexini: shows what a Dorvex.ini settings store holds, and writes stores.
// Run without arguments for the usage text.
#include <windows.h>
#include <shellapi.h>
#include <stdint.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>
#include "base/app_state.h"
#include "base/image_lists.h"
#include "base/settings_format.h"
#include "base/settings_store.h"

// Command-line tool with two paths out of main. A dump reads the whole store into memory, lets the
// reader's parser judge it, and walks the raw slot table beside that, printing each entry with any
// complaints beneath it; the number of complaints decides the exit code. Writing first turns the
// SLOT=VALUE arguments into a vector of decoded assignments, then opens the settings writer on the
// given path, applies them in order and closes it, which is when success is known. Both paths
// resolve slots through the same name and kind tables, so names printed by a dump can be typed
// back as assignments.
static const char USAGE[] = "usage:\n"
                            "  dorvexini dump PATH\n"
                            "      Prints every slot of the store: number, setting name, kind and value.\n"
                            "      Integers are shown signed and in hex, strings and string lists as text\n"
                            "      (UTF-8), other blobs as length and hex bytes. Lines starting with \"!!\"\n"
                            "      name what Dorvex's reader would not accept (the setting then takes its\n"
                            "      default). Exit code 0: clean store, 2: something flagged, 1: error.\n"
                            "  dorvexini set PATH SLOT=VALUE...\n"
                            "      Writes the given slots into the store (created if missing) the way\n"
                            "      Dorvex saves: every other slot keeps its value, blobs included.\n"
                            "  dorvexini make PATH SLOT=VALUE...\n"
                            "      Writes a new store that holds only the given slots.\n"
                            "\n"
                            "  SLOT   a slot number 0-131 or a setting name as dump prints it,\n"
                            "         e.g. calFontSize, listNames[2], minImageSizes[1].width\n"
                            "  VALUE  -12, 7, 0x00FF00   integer slot (decimal or 0x hex, 32 bits)\n"
                            "         s:TEXT             string\n"
                            "         l:A|B|C            string list, strings separated by |\n"
                            "         x:0A1B2C           blob of raw bytes in hex\n"
                            "         empty              empty slot (also s: and l: with nothing after)\n"
                            "         e:KIND,VALUE       the table entry exactly as given (integers as\n"
                            "                            above), no blob written: for making stores with\n"
                            "                            bad entries\n"
                            "  Assignments are applied in order; blobs are stored in that order. Every\n"
                            "  assignment is checked first: a failing command leaves the file as it was.\n"
                            "  Example: dorvexini set Dorvex.ini startDelay=5 uiFontFace=s:Tahoma\n";

// ---------------------------------------------------------------- output

static HANDLE standardOutput;

// Writes raw bytes to the handle instead of going through stdio, so UTF-8 text passes unchanged
// and "\n" stays one byte. standardOutput must be set first, which main does before anything else.
static void out_bytes(const char* text, size_t n) {
    DWORD written;
    WriteFile(standardOutput, text, (DWORD)n, &written, nullptr);
}

static void out(const std::string& text) { out_bytes(text.data(), text.size()); }

// Two passes: the first call measures, the second fills a string of that size. The explicit length
// means no terminator is needed or counted, and zeros inside the text are converted like other
// characters. Zero length returns early because WideCharToMultiByte treats a length of 0 as an
// error.
static std::string utf8_of(const wchar_t* text, size_t n) {
    if (n == 0) return std::string();
    int size = WideCharToMultiByte(CP_UTF8, 0, text, (int)n, nullptr, 0, nullptr, nullptr);
    std::string result((size_t)size, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, (int)n, &result[0], size, nullptr, nullptr);
    return result;
}

// The result is cut at 511 characters. Text of unbounded length, such as stored strings and hex
// lines, is therefore joined on with + by the callers and not passed through a pattern.
static std::string format(const char* pattern, ...) {
    char buffer[512];
    va_list args;
    va_start(args, pattern);
    vsnprintf(buffer, sizeof buffer, pattern, args);
    va_end(args);
    return buffer;
}

// A string in quotes; control characters as \uXXXX so every line stays one line.
static std::string quoted(const wchar_t* text, size_t n) {
    std::string result = "\"";
    size_t start = 0;
    for (size_t i = 0; i <= n; i++) {
        if (i < n && text[i] >= 0x20) continue;
        result += utf8_of(text + start, i - start);
        if (i < n) result += format("\\u%04X", (unsigned)text[i]);
        start = i + 1;
    }
    return result + "\"";
}

// ---------------------------------------------------------------- dump

static const char* kind_name(SlotKind kind) {
    switch (kind) {
        case SLOT_KIND_INT: return "int";
        case SLOT_KIND_BOOL: return "bool";
        case SLOT_KIND_COLOUR: return "colour";
        case SLOT_KIND_STRING: return "string";
        case SLOT_KIND_LIST: return "list";
        default: return "unused";
    }
}

static bool read_whole_file(const wchar_t* path, std::vector<uint8_t>* bytes) {
    HANDLE file =
        CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size;
    // The limit also keeps the size within the DWORD that ReadFile takes and the uint32_t that
    // parse_store takes.
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart < 0x40000000;  // a store is never near 1 GiB
    if (ok) {
        bytes->resize((size_t)size.QuadPart);
        DWORD got = 0;
        // An empty file counts as read, so dump_store reports a missing header (exit code 2) and
        // not a read error (exit code 1). For other files a short read is a failure.
        ok = bytes->empty() ||
             (ReadFile(file, bytes->data(), (DWORD)bytes->size(), &got, nullptr) && got == bytes->size());
    }
    CloseHandle(file);
    return ok;
}

// The dump shows the raw table; what the reader makes of each slot comes
// from the reader's own parser, so that the flags say what Dorvex does.
struct DumpState {
    StoreView view;
    int flags;
};

// Prints the complaint on its own line under the slot it concerns and counts it. dump_store tests
// the count at the end, so a complaint printed without this function has to raise flags itself.
static void flag(DumpState* state, const std::string& text) {
    out("      !! " + text + "\n");
    state->flags++;
}

// Copies the blob because its offset comes from the file and need not be aligned for wchar_t.
// Halving the length drops an odd last byte: 7 bytes give 3 characters.
static std::vector<wchar_t> units_of(const uint8_t* blob, uint32_t length) {
    std::vector<wchar_t> text(length / 2);
    memcpy(text.data(), blob, text.size() * 2);
    return text;
}

static void dump_strings(const uint8_t* blob, uint32_t length, bool list) {
    std::vector<wchar_t> text = units_of(blob, length);
    if (!list) {
        out("      " + quoted(text.data(), text.size()) + "\n");
        return;
    }
    ListWalk walk = walk_list(blob, length);
    uint32_t start, units;
    for (size_t index = 0; next_list_string(&walk, &start, &units); index++)
        out(format("      [%zu] ", index) + quoted(text.data() + start, units) + "\n");
}

// Prints 32 bytes per line: a blob of 40 bytes gives a line of 32 and one of 8, and an empty blob
// gives no line.
static void dump_hex(const uint8_t* blob, uint32_t length) {
    for (uint32_t i = 0; i < length; i += 32) {
        std::string line = "      ";
        for (uint32_t j = i; j < length && j < i + 32; j++) line += format("%02X", blob[j]);
        out(line + "\n");
    }
}

// listEntries[i] is read up to listCounts[i] entries, each up to its
// terminator; the entries of a list that cannot use any of them are kept by a save.
static void check_list_entries(DumpState* state, uint32_t index, const uint8_t* blob, uint32_t length) {
    if (index < slot::listEntries || index >= slot::listEntries + LIST_COUNT || length == 0) return;
    // The entries and the counts are parallel runs of slots, so the distance from listEntries
    // selects the matching count. The fallback of 0 makes a count that is not usable end up in the
    // "not positive" case below.
    int32_t count = store_int(&state->view, slot::listCounts + (index - slot::listEntries), 0);
    if (count <= 0) {
        flag(state, "listCounts is not positive: the list is read as empty and a save keeps these entries");
        return;
    }
    ListWalk walk = walk_list(blob, length);
    uint32_t start, units, strings = 0;
    // Counts all strings, also those past the count, because the final message needs the total.
    // The length complaint is limited to positions below count, since later entries are not read
    // anyway: with a count of 2 and 3 strings, a too long third one is reported just as surplus.
    while (next_list_string(&walk, &start, &units)) {
        if (units > LONGEST_PATH && strings < (uint32_t)count)
            flag(state, format("[%u] is longer than any path (%u characters): it is skipped", strings, units));
        strings++;
    }
    if (strings > (uint32_t)count)
        flag(state, format("listCounts is %d: only the first %d of the %u entries are read", count, count, strings));
}

// Prints the entry as it stands in the table first, then the complaints, then the content. The
// kind field has two roles: apart from the empty and integer markers it is the file offset of a
// blob, and value is then its length in bytes. The early returns matter, since each step relies on
// what the earlier ones ruled out.
static void dump_slot(DumpState* state, uint32_t index, uint32_t kind, uint32_t value) {
    SlotKind expected = slot_kind(index);
    char name[48];
    slot_name(index, name, sizeof name);
    std::string head = format("%3u %-24s %-6s ", index, name, kind_name(expected));
    if (kind == STORE_KIND_EMPTY) {
        out(head + (value ? format("empty (value 0x%08X)\n", value) : "empty\n"));
    } else if (kind == STORE_KIND_INT) {
        out(head + format("int %d (0x%08X)\n", (int32_t)value, value));
    } else {
        out(head + format("blob %u bytes at %u\n", value, kind));
    }
    // Has to come before the store_blob call and the kind checks, which concern slots the reader
    // knows.
    if (index >= STORE_SLOTS) {
        // Empty entries there lose nothing; the slot count line says they are ignored.
        if (kind != STORE_KIND_EMPTY || value)
            flag(state, "beyond slot 131: the reader ignores it and a save drops it");
        return;
    }
    if (kind == STORE_KIND_EMPTY) return;
    if (kind == STORE_KIND_INT) {
        if (is_blob_kind(expected)) flag(state, "kind mismatch: integer in a blob slot (the default applies)");
        return;
    }
    // No return here: the blob is still located and checked, and its bytes are then shown in hex,
    // because the expected kind gives no way to read them as text.
    if (is_integer_kind(expected)) flag(state, "kind mismatch: blob in an integer slot (the default applies)");
    uint32_t length;
    BlobState blobState;
    const uint8_t* blob = store_blob(&state->view, index, &length, &blobState);
    // The three failure states return before blob and length are used; the code below relies on
    // the blob lying wholly inside the file.
    if (blobState == BLOB_LONGER_THAN_AREA) {
        flag(state, "blob longer than the blob area (the default applies)");
        return;
    }
    if (blobState == BLOB_INSIDE_TABLE) {
        flag(state, "blob starts inside the slot table, before the blob area (the default applies)");
        return;
    }
    if (blobState == BLOB_PAST_THE_END) {
        flag(state, "blob reaches past the end of the file (the default applies)");
        return;
    }
    if (is_blob_kind(expected)) {
        if (length % 2) flag(state, "odd length: the last byte is ignored");
        dump_strings(blob, length, expected == SLOT_KIND_LIST);
        check_list_entries(state, index, blob, length);
    } else {
        dump_hex(blob, length);
    }
}

static int dump_store(const wchar_t* path) {
    std::vector<uint8_t> file;
    if (!read_whole_file(path, &file)) {
        fprintf(stderr, "dorvexini: cannot read the file\n");
        return 1;
    }
    DumpState state = {};
    parse_store(&state.view, file.data(), (uint32_t)file.size());
    // A second reader over the same bytes, independent of the parsed view, so that entries the
    // parser passes over can be shown too. Its overrun mark is tested after a group of reads
    // instead of after each one.
    ByteReader raw = make_byte_reader(file.data(), file.size());
    out(format("file size %zu bytes\n", file.size()));
    uint32_t storedCount = u16_le_at(&raw, 0);
    uint32_t version = u16_le_at(&raw, 2);
    if (raw.overrun) {
        out("      !! no header: the reader loads nothing, every setting takes its default\n");
        return 2;
    }
    // The blob area starts after the slots the reader reads, whatever the count says.
    out(format("slot count %u, version stamp %u, blob area from offset %u\n", storedCount, version,
               4 + 8 * (uint32_t)state.view.slotCount));
    // A short table is still dumped: with a count of 100, slots 0 to 99 are printed from the file
    // and 100 to 131 as "not stored" by the last loop.
    if (storedCount < STORE_SLOTS) {
        out(format("      !! slot count is not 132: the reader uses %u slots, the rest take their defaults\n",
                   storedCount));
        state.flags++;
    } else if (storedCount > STORE_SLOTS) {
        out("      !! slot count is not 132: the reader uses the first 132 entries and ignores the rest; every\n"
            "         blob it reads is kept by the next save, which writes 132\n");
        state.flags++;
    }
    if (!state.view.loaded) {
        out("      !! slot table truncated: the reader loads nothing, every setting takes its default\n");
        return 2;
    }
    // Runs to the stored count and not to 132, so surplus entries are shown. An entry is 8 bytes,
    // kind then value, after the 4-byte header: slot 2 has its kind at offset 20 and its value at
    // 24.
    for (uint32_t i = 0; i < storedCount; i++) {
        uint32_t kind = u32_le_at(&raw, 4 + 8 * (size_t)i);
        uint32_t value = u32_le_at(&raw, 8 + 8 * (size_t)i);
        // A count above 132 can promise more entries than the file holds; the dump then stops at
        // the first incomplete one.
        if (raw.overrun) break;
        dump_slot(&state, i, kind, value);
    }
    for (uint32_t i = storedCount; i < STORE_SLOTS; i++) {
        char name[48];
        slot_name(i, name, sizeof name);
        out(format("%3u %-24s %-6s not stored\n", i, name, kind_name(slot_kind(i))));
    }
    return state.flags ? 2 : 0;
}

// ---------------------------------------------------------------- set / make

static bool parse_u32(const wchar_t* text, uint32_t* value) {
    bool negative = *text == L'-';
    if (negative) text++;
    unsigned base = 10;
    if (text[0] == L'0' && (text[1] == L'x' || text[1] == L'X')) {
        base = 16;
        text += 2;
    }
    // Refuses an empty text, a lone "-" and a bare "0x", which would otherwise pass as 0.
    if (!*text) return false;
    uint64_t v = 0;
    for (; *text; text++) {
        unsigned digit;
        if (*text >= L'0' && *text <= L'9')
            digit = *text - L'0';
        else if (base == 16 && *text >= L'a' && *text <= L'f')
            digit = *text - L'a' + 10;
        else if (base == 16 && *text >= L'A' && *text <= L'F')
            digit = *text - L'A' + 10;
        else
            return false;
        if (digit >= base) return false;
        v = v * base + digit;
        // Checking after each digit keeps v below 2^36 even in the next step, so the 64-bit sum
        // cannot wrap however long the text is.
        if (v > 0xFFFFFFFFull) return false;
    }
    // Negative numbers go down to -2147483648, while positive ones may use all 32 bits. So -1 and
    // 4294967295 both give 0xFFFFFFFF, and a value can be typed in either form that dump prints.
    if (negative && v > 0x80000000ull) return false;
    *value = negative ? (uint32_t)(0 - v) : (uint32_t)v;
    return true;
}

static bool parse_slot(const std::wstring& text, uint32_t* slot) {
    uint32_t number;
    if (parse_u32(text.c_str(), &number) && text[0] != L'-') {
        *slot = number;
        // A text that parses as a number is settled here: 132 is refused without a search through
        // the names. Hex works as well, so 0x10 is slot 16.
        return number < STORE_SLOTS;
    }
    for (uint32_t i = 0; i < STORE_SLOTS; i++) {
        char name[48];
        slot_name(i, name, sizeof name);
        size_t n = strlen(name);
        // Names must match in full and in case; comparing lengths first keeps a mere prefix of a
        // name from matching.
        if (n != text.size()) continue;
        size_t k = 0;
        while (k < n && (wchar_t)name[k] == text[k]) k++;
        if (k == n) {
            *slot = i;
            return true;
        }
    }
    return false;
}

// Decodes two digits at a time by putting "0x" before them and reusing parse_u32, so 0A1B2C
// becomes three bytes. An empty text succeeds with no bytes, which makes x: alone an empty slot.
static bool hex_bytes(const wchar_t* text, std::vector<uint8_t>* bytes) {
    size_t n = wcslen(text);
    if (n % 2) return false;
    for (size_t i = 0; i < n; i += 2) {
        wchar_t pair[3] = {text[i], text[i + 1], 0};
        uint32_t byte;
        if (pair[0] == L'-' || !parse_u32((std::wstring(L"0x") + pair).c_str(), &byte)) return false;
        bytes->push_back((uint8_t)byte);
    }
    return true;
}

// Low byte first, as the store keeps its text. No terminator is added; a caller that needs one
// includes it in the string.
static void append_utf16(std::vector<uint8_t>* bytes, const std::wstring& text) {
    for (wchar_t c : text) {
        bytes->push_back((uint8_t)c);
        bytes->push_back((uint8_t)(c >> 8));
    }
}

// One SLOT=VALUE, checked and decoded before anything is opened.
struct Assignment {
    enum What { INTEGER, BLOB, ENTRY } what;
    uint32_t slot;
    uint32_t kind, value;        // ENTRY: the raw entry; INTEGER: the value
    std::vector<uint8_t> bytes;  // BLOB: none for an empty slot
};

static bool parse_assignment(const wchar_t* assignment, Assignment* out) {
    std::wstring text = assignment;
    size_t equals = text.find(L'=');
    // Splits at the first equals sign, so the value may contain more of them: uiFontFace=s:a=b
    // stores "a=b".
    if (equals == std::wstring::npos || !parse_slot(text.substr(0, equals), &out->slot)) return false;
    std::wstring value = text.substr(equals + 1);
    // The length test is needed because substr throws when its start lies past the end, as it
    // would for a one-digit value.
    std::wstring rest = value.size() >= 2 ? value.substr(2) : std::wstring();
    // Set ahead of the tests so that "empty", s:, l: and x: only have to fill bytes, or leave them
    // empty. The entry and integer forms overwrite it.
    out->what = Assignment::BLOB;
    if (value == L"empty") return true;
    if (value.compare(0, 2, L"s:") == 0) {
        append_utf16(&out->bytes, rest);
        return true;
    }
    if (value.compare(0, 2, L"l:") == 0) {
        size_t start = 0;
        while (start <= rest.size()) {
            size_t bar = rest.find(L'|', start);
            if (bar == std::wstring::npos) bar = rest.size();
            // Each string gets its own terminator and empty pieces are skipped, since a lone
            // terminator would be an empty entry. A|B becomes 8 bytes: 41 00 00 00 42 00 00 00,
            // and A||B gives the same.
            if (bar > start) append_utf16(&out->bytes, rest.substr(start, bar - start) + L'\0');
            start = bar + 1;
        }
        return true;
    }
    if (value.compare(0, 2, L"x:") == 0) return hex_bytes(rest.c_str(), &out->bytes);
    if (value.compare(0, 2, L"e:") == 0) {
        out->what = Assignment::ENTRY;
        size_t comma = rest.find(L',');
        return comma != std::wstring::npos && parse_u32(rest.substr(0, comma).c_str(), &out->kind) &&
               parse_u32(rest.substr(comma + 1).c_str(), &out->value);
    }
    // Whatever has no known prefix must be a number, so text given without s: is refused here
    // instead of being stored.
    out->what = Assignment::INTEGER;
    return parse_u32(value.c_str(), &out->value);
}

static void apply_assignment(SettingsWriter* writer, const Assignment& a) {
    switch (a.what) {
        case Assignment::INTEGER: write_int_slot(writer, a.slot, (int32_t)a.value); break;
        case Assignment::BLOB: write_blob_slot(writer, a.slot, a.bytes.data(), (uint32_t)a.bytes.size()); break;
        // Puts the pair straight into the writer's image, past the functions that store integers
        // and blobs, so kind and value reach the table as typed.
        case Assignment::ENTRY: put_raw_entry(&writer->image, a.slot, SlotEntry{a.kind, a.value}); break;
    }
}

// Every assignment is checked before the store is opened, and the store
// changes only by the writer's rename: a failing command leaves it as it was.
static int write_store(const wchar_t* path, bool fresh, int count, wchar_t** arguments) {
    std::vector<Assignment> assignments((size_t)count);
    for (int i = 0; i < count; i++) {
        if (!parse_assignment(arguments[i], &assignments[i])) {
            fprintf(stderr, "dorvexini: bad assignment: %s\n", utf8_of(arguments[i], wcslen(arguments[i])).c_str());
            return 1;
        }
    }
    // The writer works on the process's settings path.
    assign(&settingsPath, path);
    SettingsWriter writer;
    open_settings_writer(&writer);
    if (!writer.ready) {
        // The writer is closed on this path too, although it did not become ready.
        close_settings_writer(&writer);
        fprintf(stderr, "dorvexini: cannot open the store for writing\n");
        return 1;
    }
    if (fresh) {
        // A new image without the old store's slots; the old file stays locked until the rename.
        free_store_image(&writer.image);
        // Starting from no data leaves nothing of the old store to carry over. ready is replaced
        // because it described the image just freed.
        writer.ready = start_store_image(&writer.image, nullptr, 0);
    }
    for (const Assignment& a : assignments) apply_assignment(&writer, a);
    close_settings_writer(&writer);
    // saved is read after closing, because the close is what writes the file; until then the
    // assignments exist just in the image.
    if (!writer.saved) {
        fprintf(stderr, "dorvexini: the store could not be written\n");
        return 1;
    }
    return 0;
}

int main() {
    standardOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    int argc = 0;
    // Takes the wide command line, so paths and string values keep characters outside the system's
    // code page.
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv && argc == 3 && wcscmp(argv[1], L"dump") == 0) return dump_store(argv[2]);
    // Both words have been compared in full at this point, so the first letter is enough to tell
    // make from set. With no assignments the count is 0: set then saves the store again and make
    // writes one with no slots filled.
    if (argv && argc >= 3 && (wcscmp(argv[1], L"set") == 0 || wcscmp(argv[1], L"make") == 0))
        return write_store(argv[2], argv[1][0] == L'm', argc - 3, argv + 3);
    fputs(USAGE, stderr);
    return 1;
}
