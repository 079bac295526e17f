// Runs the settings store's reader over arbitrary bytes, then builds the next
// store from them as a save does: nothing is read outside the bytes, and the
// new store is one the reader takes whole, with the old integers kept and
// every old blob the reader read.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <vector>
#include "base/settings_store.h"

// Reads every slot the way the model does: integers, blobs, list strings.
static uint32_t read_everything(const StoreView* view) {
    uint32_t sum = 0;
    for (uint32_t i = 0; i < STORE_SLOTS + 1; i++) {
        sum += (uint32_t)store_int(view, i, 0);
        uint32_t length;
        const uint8_t* blob = store_blob(view, i, &length);
        if (!blob) continue;
        for (uint32_t k = 0; k < length; k++) sum += blob[k];
        ListWalk walk = walk_list(blob, length);
        uint32_t start, units;
        while (next_list_string(&walk, &start, &units)) {
            if ((uint64_t)start + units > length / 2) abort();
            sum += units;
        }
    }
    return sum;
}

static const uint32_t rewrittenSlots[] = {slot::currentList, slot::uiFontFace, slot::calFontFace};

static bool is_rewritten(uint32_t index) {
    for (uint32_t rewritten : rewrittenSlots)
        if (index == rewritten) return true;
    return false;
}

// Every blob of a written store lies in its blob area, back to back.
static void check_written(const StoreView* before, const StoreImage* image) {
    StoreView after;
    parse_store(&after, image->bytes, image->size);
    if (!after.loaded || after.slotCount != STORE_SLOTS || after.version != STORE_VERSION) abort();
    uint64_t blobBytes = 0;
    for (uint32_t i = 0; i < STORE_SLOTS; i++) {
        const SlotEntry entry = after.slots[i];
        if (entry.kind == STORE_KIND_EMPTY && entry.value != 0) abort();
        if (entry.kind < 2) continue;
        uint32_t length;
        if (!store_blob(&after, i, &length) || entry.kind < STORE_HEADER_SIZE) abort();
        blobBytes += length;
    }
    if (STORE_HEADER_SIZE + blobBytes != image->size) abort();
    if (store_int(&after, slot::currentList, 0) != 3) abort();
    // A short table keeps nothing; a whole one keeps every integer not rewritten.
    if (!before->loaded) return;
    for (uint32_t i = 0; i < before->slotCount; i++) {
        if (is_rewritten(i)) continue;
        if (before->slots[i].kind == STORE_KIND_INT && store_int(&after, i, 0) != (int32_t)before->slots[i].value)
            abort();
        uint32_t oldLength, newLength;
        const uint8_t* oldBlob = store_blob(before, i, &oldLength);
        const uint8_t* newBlob = store_blob(&after, i, &newLength);
        if (oldBlob && (!newBlob || newLength != oldLength || memcmp(oldBlob, newBlob, oldLength) != 0)) abort();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);  // exactly sized, so reads past the end are caught
    StoreView view;
    parse_store(&view, bytes.data(), (uint32_t)bytes.size());
    volatile uint32_t keep = read_everything(&view);  // the reads must not be optimised away
    (void)keep;

    StoreImage image;
    if (start_store_image(&image, bytes.data(), (uint32_t)bytes.size())) {
        static const uint8_t face[] = {'F', 0, 'x', 0};
        put_int_slot(&image, slot::currentList, 3);
        put_blob_slot(&image, slot::uiFontFace, face, sizeof face);
        put_blob_slot(&image, slot::calFontFace, nullptr, 0);
        finish_store_image(&image);
        check_written(&view, &image);
    }
    free_store_image(&image);
    return 0;
}
