#include "wallpaper/apply_wallpaper.h"
#include "base/paths.h"

#include <windows.h>

#include "base/app_state.h"
#include "base/monitors.h"
#include "image/bmp_writer.h"
#include "image/image_loader.h"
#include "render/compose.h"

// Sets a REG_SZ value of one character unless it already reads as that text.
static void set_unless_equal(HKEY key, const wchar_t* name, const wchar_t* text) {
    wchar_t current[2] = {};
    DWORD size = sizeof current;
    DWORD type = 0;
    LONG status = RegQueryValueExW(key, name, nullptr, &type, (BYTE*)current, &size);
    bool same = status == ERROR_SUCCESS && type == REG_SZ && current[0] == text[0] &&
                (size < sizeof current || current[1] == 0);
    if (!same) RegSetValueExW(key, name, 0, REG_SZ, (const BYTE*)text, 2 * sizeof(wchar_t));
}

static bool value_exists(HKEY key, const wchar_t* name) {
    return RegQueryValueExW(key, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

// Windows tiles the wallpaper from desktop point (0, 0) and never stretches it.
static void set_tiled_desktop_values() {
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key) !=
        ERROR_SUCCESS)
        return;
    set_unless_equal(key, L"TileWallpaper", L"1");
    set_unless_equal(key, L"WallpaperStyle", L"0");
    // The origins are only corrected where a system keeps them, never created.
    if (value_exists(key, L"WallpaperOriginX")) set_unless_equal(key, L"WallpaperOriginX", L"0");
    if (value_exists(key, L"WallpaperOriginY")) set_unless_equal(key, L"WallpaperOriginY", L"0");
    RegCloseKey(key);
}

// save_wp.bmp beside the settings store: its folder is everything before the
// last backslash (none: the current folder).
static void wallpaper_file_path(WideString* path) {
    const wchar_t* store = text_of(&settingsPath);
    const wchar_t* slash = wcsrchr(store, L'\\');
    assign(path, L"");
    if (slash) append(path, store, (uint32_t)(slash - store));
    path_append(path, L"save_wp.bmp", 11);
}

// A run ended half way may have left save_wp.bmp.tmp, or the old wallpaper
// moved aside as save_wp.bmp.old: the old one is put back when the new one
// never took its place, otherwise both go (files only, never a folder).
static void remove_leftovers(const WideString* path) {
    WideString temp = {}, aside = {};
    assign_copy(&temp, path);
    append_text(&temp, L".tmp");
    assign_copy(&aside, path);
    append_text(&aside, L".old");
    DeleteFileW(text_of(&temp));
    bool wallpaperThere = GetFileAttributesW(text_of(path)) != INVALID_FILE_ATTRIBUTES;
    if (wallpaperThere || !MoveFileExW(text_of(&aside), text_of(path), 0)) DeleteFileW(text_of(&aside));
    free_wide_string(&temp);
    free_wide_string(&aside);
}

int32_t apply_wallpaper(bool sameImageAllMonitors, ChangeRecorder record, ChangeOutcome* outcome,
                        NextMonitorImage nextImage) {
    ChangeOutcome done = CHANGE_NOT_SHOWN;
    if (!outcome) outcome = &done;
    *outcome = CHANGE_NOT_SHOWN;
    WideString path = {};
    wallpaper_file_path(&path);
    remove_leftovers(&path);
    uint8_t* pixels = nullptr;
    prepare_composed_bitmap();
    int32_t result = load_monitor_image(0, sameImageAllMonitors)
                         ? compose_wallpaper(sameImageAllMonitors, &pixels, nullptr, nextImage)
                         : 0;
    if (result && monitor_count > 1 && !rotate_to_desktop_origin(&pixels)) result = 0;
    if (result) {
        // The composed bitmap is 24-bit whatever the images were.
        const BITMAPINFOHEADER& info = currentImageInfo.bmiHeader;
        BmpWriter writer;
        bmp_writer_setup(&writer, desktop_width, desktop_height, 24, info.biXPelsPerMeter, info.biYPelsPerMeter);
        *outcome = CHANGE_NOT_SAVED;
        if (write_bmp_file(&writer, text_of(&path), nullptr, pixels)) {
            set_tiled_desktop_values();
            if (SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, (void*)text_of(&path),
                                      SPIF_UPDATEINIFILE | SPIF_SENDWININICHANGE))
                *outcome = !record || record(result) ? CHANGE_DONE : CHANGE_NOT_RECORDED;
        }
    }
    free_wide_string(&path);
    release_composed_bitmap_in_background();
    return *outcome == CHANGE_DONE || *outcome == CHANGE_NOT_RECORDED ? result : 0;
}
