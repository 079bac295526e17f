// Shared set-up of the wallpaper tests: a temporary settings folder with a
// store written through the settings writer, solid-colour BMP images, an
// injected monitor layout, and readers for the results.
#pragma once
#include <gtest/gtest.h>

#include <windows.h>
#include <shlwapi.h>
#include <string>
#include <vector>

#include "base/app_state.h"
#include "base/heap.h"
#include "base/monitors.h"
#include "base/settings.h"
#include "base/settings_store.h"
#include "image/bmp_writer.h"
#include "image/image_record.h"
#include "base/image_lists.h"
#include "support/files.h"
#include "support/monitor_layout.h"
#include "support/temp_folder.h"

namespace wallpaper_test {

// A width x height 24-bit BMP whose pixel (x, y), counted from the top, has
// the colour colourAt(x, y) (0x00BBGGRR).
template <typename ColourAt>
bool write_pattern_bmp(const std::wstring& path, int width, int height, ColourAt colourAt) {
    BmpWriter writer;
    bmp_writer_setup(&writer, width, height, 24, 0, 0);
    std::vector<uint8_t> pixels(writer.imageSize + 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            COLORREF colour = colourAt(x, y);
            uint8_t* p = &pixels[(size_t)(height - 1 - y) * writer.stride + 3 * (size_t)x];
            p[0] = GetBValue(colour);
            p[1] = GetGValue(colour);
            p[2] = GetRValue(colour);
        }
    RGBQUAD palette[256] = {};
    return write_bmp_file(&writer, path.c_str(), palette, pixels.data());
}

inline bool write_solid_bmp(const std::wstring& path, int width, int height, COLORREF colour) {
    return write_pattern_bmp(path, width, height, [colour](int, int) { return colour; });
}

// A decoded 24-bit BMP file, top row first for easy indexing.
struct Bitmap {
    int width = 0, height = 0;
    std::vector<COLORREF> pixels;
    COLORREF at(int x, int y) const { return pixels[(size_t)y * width + x]; }
};

inline Bitmap read_bmp(const std::wstring& path) {
    Bitmap bitmap;
    std::vector<uint8_t> bytes = read_file(path);
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return bitmap;
    auto u32 = [&](size_t at) {
        return (uint32_t)(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24);
    };
    uint32_t offset = u32(10);
    int width = (int)u32(18), height = (int)u32(22);
    if ((bytes[28] | bytes[29] << 8) != 24 || width <= 0 || height <= 0) return bitmap;
    size_t stride = dib_stride((uint32_t)width, 24);
    if (offset + stride * height > bytes.size()) return bitmap;
    bitmap.width = width;
    bitmap.height = height;
    bitmap.pixels.resize((size_t)width * height);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = &bytes[offset + (size_t)(height - 1 - y) * stride];
        for (int x = 0; x < width; ++x)
            bitmap.pixels[(size_t)y * width + x] = RGB(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    }
    return bitmap;
}

// The stored form of a list: each path followed by one 0x0000.
inline std::vector<wchar_t> stored_list(const std::vector<std::wstring>& paths) {
    std::vector<wchar_t> text;
    for (const std::wstring& path : paths) {
        text.insert(text.end(), path.begin(), path.end());
        text.push_back(0);
    }
    return text;
}

struct StoredInt {
    uint32_t slot;
    int32_t value;
};

struct StoredBlob {
    uint32_t slot;
    std::vector<wchar_t> text;
};

// Rewrites the store at settingsPath with exactly these slots.
inline void write_store(const std::vector<StoredInt>& ints, const std::vector<StoredBlob>& blobs) {
    DeleteFileW(text_of(&settingsPath));
    SettingsWriter writer = {};
    open_settings_writer(&writer);
    ASSERT_TRUE(writer.ready);
    for (const StoredInt& s : ints) write_int_slot(&writer, s.slot, s.value);
    for (const StoredBlob& b : blobs)
        write_blob_slot(&writer, b.slot, b.text.data(), (uint32_t)(b.text.size() * sizeof(wchar_t)));
    close_settings_writer(&writer);
}

// An integer slot of the store, or fallback when it is not set.
inline int32_t stored_int(uint32_t slot, int32_t fallback = INT32_MIN) {
    SettingsReader* reader = open_settings_reader();
    int32_t value = read_int_slot(reader, slot, fallback);
    close_settings_reader(reader);
    return value;
}

// The desktop values under HKEY_CURRENT_USER\Control Panel\Desktop.
inline const wchar_t DESKTOP_KEY[] = L"Control Panel\\Desktop";

struct RegValue {
    bool exists = false;
    DWORD type = 0;
    std::vector<uint8_t> bytes;
    std::wstring text() const {
        std::wstring s((const wchar_t*)bytes.data(), bytes.size() / 2);
        while (!s.empty() && s.back() == 0) s.pop_back();
        return s;
    }
};

inline RegValue desktop_value(const wchar_t* name) {
    RegValue value;
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, DESKTOP_KEY, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return value;
    DWORD size = 0;
    if (RegQueryValueExW(key, name, nullptr, &value.type, nullptr, &size) == ERROR_SUCCESS) {
        value.exists = true;
        value.bytes.resize(size);
        RegQueryValueExW(key, name, nullptr, &value.type, value.bytes.data(), &size);
    }
    RegCloseKey(key);
    return value;
}

// Plants a REG_SZ value of exactly these characters (no terminator unless given),
// or removes it when text is null.
inline void plant_desktop_value(const wchar_t* name, const wchar_t* text, size_t characters) {
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExW(HKEY_CURRENT_USER, DESKTOP_KEY, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr));
    if (text)
        RegSetValueExW(key, name, 0, REG_SZ, (const BYTE*)text, (DWORD)(characters * sizeof(wchar_t)));
    else
        RegDeleteValueW(key, name);
    RegCloseKey(key);
}

inline std::wstring path_of(const WideString& s) { return text_of(&s); }

// Every test starts from a store in a fresh folder and the settings loaded
// from it, as a headless start does.
class WallpaperTest : public ::testing::Test {
protected:
    TempFolder temp;
    std::wstring folder = temp.path;

    void SetUp() override {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        assign(&settingsPath, (folder + L"\\Dorvex.ini").c_str());
        for (WideString& path : monitorImagePaths) free_wide_string(&path);
        set_monitors({{0, 0, 64, 48}});
    }

    void TearDown() override { CoUninitialize(); }

    std::wstring image(int k) const { return folder + L"\\img" + std::to_wstring(k) + L".bmp"; }

    // Writes images 0..count-1 except the missing ones, each of its own colour.
    std::vector<std::wstring> make_images(int count, const std::vector<int>& missing = {}) {
        std::vector<std::wstring> paths;
        for (int k = 0; k < count; ++k) {
            paths.push_back(image(k));
            bool skip = false;
            for (int m : missing) skip = skip || m == k;
            if (!skip) {
                EXPECT_TRUE(write_solid_bmp(image(k), 16, 12, colour_of(k)));
            }
        }
        return paths;
    }

    static COLORREF colour_of(int k) { return RGB(20 + 10 * k, 200 - 10 * k, 90 + 5 * k); }

    // Loads every setting from the store, as start-up does before the command line.
    void load_store() {
        SettingsReader* reader = open_settings_reader();
        load_settings(reader);
        close_settings_reader(reader);
    }

    std::wstring wallpaper_file() const { return folder + L"\\save_wp.bmp"; }
};

}  // namespace wallpaper_test
