// Thousands of damaged stores through the load and the full save: nothing
// crashes, and every store written afterwards is clean and loads back to the
// same store.
#include "base/store_support.h"
#include "base/monitors.h"
#include "base/settings.h"
#include "base/image_lists.h"
#include "support/monitor_layout.h"

using namespace store_test;

namespace {

// A 64-bit linear congruential generator. The shift by 33 keeps the better-mixed high bits and
// leaves 31, so next() never returns more than 0x7FFFFFFF.
struct Random {
    uint64_t state;
    uint32_t next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return (uint32_t)(state >> 33);
    }
    // A bound of 0 gives 0 without drawing a number, which avoids dividing by zero. Otherwise the
    // result lies in 0 to n - 1.
    uint32_t below(uint32_t n) { return n ? next() % n : 0; }
};

// All three loads share one reader, so they see the same store. The reader is closed before the
// caller saves.
void load_everything() {
    SettingsReader* reader = open_settings_reader();
    load_settings(reader);
    load_window_placement(reader);
    load_lists(reader);
    close_settings_reader(reader);
}

// Applies one of five kinds of damage to a copy, so the base stays usable for the next round. The
// base must hold at least the full table of 132 slots, because the writes below reach up to byte
// 1059 without a check.
std::vector<uint8_t> mutate(const std::vector<uint8_t>& base, Random* random) {
    std::vector<uint8_t> bytes = base;
    uint32_t size = (uint32_t)bytes.size();
    // Values at the format's edges: 0 and 1 are the markers for an empty and an integer slot, 1060
    // is where the blob area starts, and size is the end of the file. 0xFFFFFFF0 overflows 32 bits
    // once a length of 16 or more is added.
    const uint32_t interesting[] = {0,    1,        2,          3,          1059,       1060, 1061, size - 1,
                                    size, size + 1, 0x7FFFFFFF, 0xFFFFFFFF, 0xFFFFFFF0, 520,  521};
    auto wild = [&] {
        switch (random->below(3)) {
            case 0: return interesting[random->below(sizeof interesting / sizeof *interesting)];
            case 1: return random->below(size + 64);
            default: return random->next();
        }
    };
    switch (random->below(5)) {
        case 0:  // bit flips anywhere
            for (uint32_t n = 1 + random->below(8); n; n--) {
                uint32_t at = random->below(size);
                bytes[at] ^= (uint8_t)(1u << random->below(8));
            }
            break;
        case 1:  // truncation
            // The new size is at most size - 1, so something is always cut off, and it can be
            // everything.
            bytes.resize(random->below(size));
            break;
        case 2:  // wild offsets and lengths in the table
            for (uint32_t n = 1 + random->below(4); n; n--) {
                // A slot's first word is at 4 + 8 * slot and its second at 8 + 8 * slot. For slot
                // 131 these are 1052 and 1056, so the last write ends exactly at 1060.
                uint32_t slot = random->below(STORE_SLOTS);
                if (random->below(2)) put_u32(&bytes, 4 + 8 * slot, wild());
                if (random->below(2)) put_u32(&bytes, 8 + 8 * slot, wild());
            }
            break;
        case 3: {  // another slot count, sometimes with the file cut short
            // 132 is missing here because it is the undamaged count; 131 and 133 are its
            // neighbours.
            const uint16_t counts[] = {0, 1, 40, 131, 133, 200, 0xFFFF};
            uint16_t count = random->below(2) ? counts[random->below(7)] : (uint16_t)random->below(300);
            bytes[0] = (uint8_t)count;
            bytes[1] = (uint8_t)(count >> 8);
            if (random->below(3) == 0) bytes.resize(random->below(size));
            break;
        }
        default: {  // an odd length or a blob moved by a byte, plus junk at the end
            uint32_t slot = random->below(STORE_SLOTS);
            // A blob length of 8 becomes 9, which splits a UTF-16 unit. In an integer slot the
            // same step only sets the value's lowest bit.
            put_u32(&bytes, 8 + 8 * slot, get_u32(bytes, 8 + 8 * slot) | 1);
            uint32_t other = random->below(STORE_SLOTS);
            // The slot may be of any kind: an integer's marker 1 turns into offset 2, inside the
            // table, and an empty slot's 0 turns into an integer's 1.
            put_u32(&bytes, 4 + 8 * other, get_u32(bytes, 4 + 8 * other) + 1);
            for (uint32_t n = random->below(40); n; n--) bytes.push_back((uint8_t)random->next());
            break;
        }
    }
    return bytes;
}

}  // namespace

class SettingsRobustness : public StoreTest {
protected:
    std::wstring folder;
    std::vector<std::wstring> files;
    // The files really exist because the full save keeps a disabled plug-in only if its name is
    // found in the plug-in folder, here x.spi.
    void SetUp() override {
        StoreTest::SetUp();
        folder = temp.subfolder(L"files");
        for (const wchar_t* name : {L"a.jpg", L"b.png", L"c.gif", L"x.spi"}) {
            files.push_back(folder + L"\\" + name);
            ASSERT_TRUE(write_file(files.back(), {1}));
        }
    }
    // The image lists are globals that outlive the fixture, so their entries are released here.
    void TearDown() override {
        for (ImageList& list : imageLists) free_list(&list);
        StoreTest::TearDown();
    }
};

TEST_F(SettingsRobustness, DamagedStoresLoadAndSaveToCleanStores) {
    // A store with something in every kind of slot.
    set_monitors({{0, 0, 1280, 1024}});
    load_everything();
    assign(&languageModule, L"English");
    assign(&pluginFolder, folder.c_str());
    append_string_node(&disabledPlugins, L"x.spi", 5);
    append_string_node(&favouriteFolders, folder.c_str(), (uint32_t)folder.size());
    append_string_node(&favouriteFolders, L"C:\\elsewhere", 12);
    assign(&calFontFace, L"Calendar Face");
    assign(&imageLists[1].caption, L"Second");
    for (int i = 0; i < 3; i++) {
        WideString path = {};
        assign(&path, files[i].c_str());
        add_entry(&imageLists[1], &path);
        if (i < 2) add_entry(&imageLists[6], &path);
        free_wide_string(&path);
    }
    imageLists[1].currentIndex = 2;
    ASSERT_TRUE(save_settings());
    // Each round damages this same store, so damage does not pile up from round to round.
    const std::vector<uint8_t> base = stored().file;
    ASSERT_TRUE(is_clean_store(base));

    // The fixed seed repeats the same stores on every run. The state carries over between rounds,
    // so reaching a given round means running the ones before it.
    Random random = {20240601};
    for (int round = 0; round < 3000; round++) {
        store(mutate(base, &random));
        load_everything();
        ASSERT_TRUE(save_settings()) << "round " << round;
        std::vector<uint8_t> first = stored().file;
        ASSERT_TRUE(is_clean_store(first)) << "round " << round;

        // The first pass may correct or drop damaged values. The second starts from its output and
        // must change nothing, so one load and save already reach a stable store.
        load_everything();
        ASSERT_TRUE(save_settings()) << "round " << round;
        ASSERT_EQ(stored().file, first) << "round " << round;
    }
}
