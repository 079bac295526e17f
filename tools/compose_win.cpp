// compose: composes the wallpaper the way Dorvex does, for a monitor layout
// given on the command line, and writes it as a BMP file. Shows a layout, a
// placement mode or a calendar setting without touching a desktop.
// Run without arguments for the usage text.
#include <windows.h>
#include <shellapi.h>
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <wchar.h>
#include "base/app_state.h"
#include "base/monitors.h"
#include "base/settings.h"
#include "base/settings_store.h"
#include "image/bmp_writer.h"
#include "image/image_loader.h"
#include "render/calendar.h"
#include "render/compose.h"
#include "render/dates.h"

// Turns the command line into the same global state that the composition works on, runs the
// composition once and saves the bitmap. The order matters: the options fill the monitor table,
// then the desktop box is computed, then the settings are loaded, and only then is it known how
// many images are needed. The image paths go into monitorImagePaths, where compose_wallpaper finds
// them. The composed bitmap stays valid until release_composed_bitmap, so rotating and writing
// come before that call.
static const char USAGE[] = "usage: compose [--store PATH] --monitor L,T,R,B[,WL,WT,WR,WB]... --image PATH...\n"
                            "               --out PATH [--date YYYY-MM-DD] [--same] [--rotate]\n"
                            "\n"
                            "  --store PATH   settings store (Dorvex.ini) to take every setting from;\n"
                            "                 without it every setting has its default. Holiday.txt is\n"
                            "                 read from the store's folder.\n"
                            "  --monitor ...  one monitor in virtual-screen coordinates (left, top, right,\n"
                            "                 bottom), optionally followed by its work area; repeat for\n"
                            "                 each monitor, monitor 0 first (at most 8). Without any, the\n"
                            "                 monitors of this system are used.\n"
                            "  --image PATH   the image of the next monitor, in monitor order; one is\n"
                            "                 enough when tiling or with the same image for all monitors.\n"
                            "  --out PATH     BMP file to write (24 bits, the virtual desktop's size).\n"
                            "  --date DATE    the date the calendar shows (default: today).\n"
                            "  --same         the first image on every monitor (as sameImageAllMonitors).\n"
                            "  --rotate       shift the bitmap so that desktop point (0, 0) is its first\n"
                            "                 pixel, as the wallpaper file is written.\n"
                            "\n"
                            "Prints the number of images used and the bitmap's size. Exit code 0: written,\n"
                            "1: bad arguments, 2: an image could not be read, 3: composition or writing failed.\n"
                            "What Dorvex would report in an error box goes to standard error.\n"
                            "Example: compose --monitor 0,0,1920,1080,0,0,1920,1040 --image a.jpg --out out.bmp\n";

// Returns the exit code for bad arguments, so that a caller can print and leave in one statement.
// A null problem prints the usage text alone.
static int usage(const char* problem) {
    if (problem) fprintf(stderr, "compose: %s\n\n", problem);
    fputs(USAGE, stderr);
    return 1;
}

// Reads up to `most` comma-separated integers and nothing else; returns how
// many, or 0 when the text is anything else.
static int parse_numbers(const wchar_t* text, int* values, int most) {
    int count = 0;
    while (count < most) {
        wchar_t* end;
        errno = 0;
        long v = wcstol(text, &end, 10);
        // No digits at all, as between the commas of "1,,2", leave end at text and are refused.
        // Values are held to half the int range so that right - left cannot overflow: 1073741823 -
        // (-1073741824) is 2147483647, which still fits.
        if (end == text || errno || v < INT_MIN / 2 || v > INT_MAX / 2) return 0;
        values[count++] = (int)v;
        if (*end == 0) return count;
        if (*end != L',') return 0;
        text = end + 1;
    }
    // Reached when even the last permitted number is followed by a comma, so there is more text
    // than the caller has room for.
    return 0;
}

static bool parse_monitor(const wchar_t* text) {
    // One place more than the longest valid form: nine numbers come back as 9 and fail the test
    // for 4 or 8.
    int v[9];
    int n = parse_numbers(text, v, 9);
    if (n != 4 && n != 8) return false;
    RECT monitor = {v[0], v[1], v[2], v[3]};
    // Without a work area of its own the monitor counts as wholly usable.
    RECT work = n == 8 ? RECT{v[4], v[5], v[6], v[7]} : monitor;
    if (monitor.right <= monitor.left || monitor.bottom <= monitor.top) return false;
    if (monitor_count >= MAX_MONITORS) return false;
    add_monitor(&monitor, &work);
    return true;
}

static bool parse_date(const wchar_t* text) {
    int year, month, day;
    wchar_t rest;
    // The extra %lc catches trailing text: "2024-05-01" converts three fields, while "2024-05-01x"
    // converts four and is refused.
    if (swscanf(text, L"%d-%d-%d%lc", &year, &month, &day, &rest) != 3) return false;
    // The month is tested before days_in_month is called with it, so that function sees only 1 to
    // 12.
    if (year < 1601 || year > 9999 || month < 1 || month > 12 || day < 1 || day > days_in_month(year, month))
        return false;
    set_today(year, month, day);
    return true;
}

// What Dorvex would report in an error box (text 30003) and why, as text.
static const char* failure_text(ComposeFailure failure) {
    // The default also answers for COMPOSE_COMPLETE.
    switch (failure) {
        case COMPOSE_NOT_24BIT: return "the image could not be widened to 24 bits";
        case COMPOSE_NO_BITMAP: return "the desktop bitmap could not be made";
        case COMPOSE_ENLARGEMENT_FAILED: return "the image could not be enlarged";
        case COMPOSE_IMAGE_UNUSABLE: return "the image could not be read or widened";
        default: return "nothing failed";
    }
}

static void full_path(WideString* out, const wchar_t* path) {
    wchar_t buffer[MAX_PATH * 4];
    DWORD n = GetFullPathNameW(path, MAX_PATH * 4, buffer, nullptr);
    // When the buffer is too small, GetFullPathNameW returns the size it needs and no usable path.
    // That case and a failure (0) both fall back to the path as typed.
    assign(out, n > 0 && n < MAX_PATH * 4 ? buffer : path);
}

int main() {
    int argc;
    // Takes the wide command line, since main's narrow arguments would lose characters outside the
    // ANSI code page. The array is one block that belongs to LocalFree.
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 2) return usage(nullptr);

    const wchar_t* store = nullptr;
    const wchar_t* out = nullptr;
    const wchar_t* date = nullptr;
    const wchar_t* images[MAX_MONITORS];
    int imageCount = 0;
    bool same = false, rotate = false;
    // parse_monitor appends to this table, and after the loop a count above zero means that a
    // layout was given. Both need it to start empty.
    clear_monitor_table();
    for (int i = 1; i < argc; ++i) {
        const wchar_t* arg = argv[i];
        // The two switches are tested before hasValue because they may stand last. The other
        // options take the next argument as their value, whatever it looks like.
        bool hasValue = i + 1 < argc;
        if (!wcscmp(arg, L"--same"))
            same = true;
        else if (!wcscmp(arg, L"--rotate"))
            rotate = true;
        else if (!hasValue)
            return usage("an option without its value, or an unknown option");
        else if (!wcscmp(arg, L"--store"))
            store = argv[++i];
        else if (!wcscmp(arg, L"--out"))
            out = argv[++i];
        else if (!wcscmp(arg, L"--date"))
            date = argv[++i];
        else if (!wcscmp(arg, L"--monitor")) {
            if (!parse_monitor(argv[++i])) return usage("a monitor is L,T,R,B or L,T,R,B,WL,WT,WR,WB (at most 8)");
        } else if (!wcscmp(arg, L"--image")) {
            if (imageCount == MAX_MONITORS) return usage("at most 8 images");
            images[imageCount++] = argv[++i];
        } else
            return usage("unknown option");
    }
    if (!out) return usage("--out is missing");
    if (imageCount == 0) return usage("--image is missing");

    // A given layout still needs its bounding box computed from the added monitors; otherwise the
    // system's monitors are taken.
    bool ownLayout = monitor_count > 0;
    if (ownLayout)
        update_desktop_box();
    else
        enumerate_monitors();

    // The settings load takes the monitor layout for calX's default.
    if (store) full_path(&settingsPath, store);
    // The reader opens the store named by settingsPath, which is why the path is assigned first.
    // Without --store the reader stays null and load_settings supplies the defaults.
    SettingsReader* reader = store ? open_settings_reader() : nullptr;
    if (store && !(reader && reader->store.loaded))
        fprintf(stderr, "compose: the store cannot be read; defaults apply\n");
    load_settings(reader);
    if (reader) close_settings_reader(reader);
    if (date && !parse_date(date)) return usage("the date is YYYY-MM-DD");

    same = same || sameImageAllMonitors;
    // tile and sameImageAllMonitors may come from the store, so this count has to wait for the
    // load. Three monitors with neither set need three images; surplus images are accepted.
    int needed = (same || tile) ? 1 : monitor_count;
    if (imageCount < needed) return usage("one --image per monitor is needed");
    for (int i = 0; i < imageCount; ++i) full_path(&monitorImagePaths[i], images[i]);

    // Loading the first image ahead of the composition gives an unreadable one its own exit code,
    // 2. Trouble with a later image shows up in failure instead.
    if (!load_image(&monitorImagePaths[0])) {
        fwprintf(stderr, L"compose: cannot read the image %ls\n", text_of(&monitorImagePaths[0]));
        return 2;
    }
    uint8_t* bits = nullptr;
    ComposeFailure failure;
    int used = compose_wallpaper(same, &bits, &failure);
    if (!used) {
        fprintf(stderr, "compose: the composition failed: %s\n", failure_text(failure));
        return 3;
    }
    // A partial result is still written and ends with exit code 0. Monitors count from 0, so used
    // is also the number of the one that failed: after one image, monitor 1.
    if (failure != COMPOSE_COMPLETE)
        fprintf(stderr, "compose: monitor %d: %s; the rest stays black\n", used, failure_text(failure));
    // The rotation gets the address of bits because it can put a second bitmap in its place; the
    // writer below must use the pointer as it stands afterwards.
    if (rotate && !rotate_to_desktop_origin(&bits)) {
        fprintf(stderr, "compose: the rotation failed: no memory for the second bitmap\n");
        release_composed_bitmap();
        return 3;
    }

    BmpWriter writer;
    const BITMAPINFOHEADER& header = currentImageInfo.bmiHeader;
    // The file takes its size from the virtual desktop but its pixels per metre from the loaded
    // image. A 24-bit file has no palette, hence the null below.
    bmp_writer_setup(&writer, desktop_width, desktop_height, 24, header.biXPelsPerMeter, header.biYPelsPerMeter);
    bool written = write_bmp_file(&writer, out, nullptr, bits);
    // Released before the result is tested, so that both outcomes free it; bits must not be used
    // from here on.
    release_composed_bitmap();
    if (!written) {
        fwprintf(stderr, L"compose: cannot write %ls (status %u)\n", out, writer.status);
        return 3;
    }
    printf("composed %d image(s) onto %d x %d at (%d, %d)\n", used, desktop_width, desktop_height, desktop_origin_x,
           desktop_origin_y);
    LocalFree(argv);
    return 0;
}
