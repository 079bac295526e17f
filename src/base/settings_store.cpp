// The settings store's format over bytes in memory: the reader's view of a
// store and the builder of the next one. Platform-free.
#include "base/settings_store.h"
#include "base/heap.h"
#include <string.h>

static const uint32_t TABLE_BYTES = 8 * STORE_SLOTS;
static const uint64_t FOUR_GIB = 0x100000000ull;

// ---------------------------------------------------------------- reader

void parse_store(StoreView* view, const uint8_t* bytes, uint32_t size) {
    memset(view, 0, sizeof(StoreView));
    view->bytes = bytes;
    view->size = bytes ? size : 0;
    ByteReader file = make_byte_reader(bytes, view->size);
    uint16_t count = take_u16_le(&file);
    view->version = take_u16_le(&file);
    if (file.overrun) return;
    view->slotCount = count > STORE_SLOTS ? (uint16_t)STORE_SLOTS : count;
    for (uint32_t i = 0; i < view->slotCount; i++) {
        view->slots[i].kind = take_u32_le(&file);
        view->slots[i].value = take_u32_le(&file);
    }
    if (file.overrun) return;
    view->loaded = true;
    view->blobAreaSize = view->size - (uint32_t)file.pos;
}

int32_t store_int(const StoreView* view, uint32_t index, int32_t fallback) {
    if (!view->loaded || index >= view->slotCount || view->slots[index].kind != STORE_KIND_INT) return fallback;
    return (int32_t)view->slots[index].value;
}

const uint8_t* store_blob(const StoreView* view, uint32_t index, uint32_t* length, BlobState* state) {
    BlobState ignored;
    if (!state) state = &ignored;
    *length = 0;
    *state = BLOB_NOT_A_BLOB;
    if (!view->loaded || index >= view->slotCount) return nullptr;
    const SlotEntry entry = view->slots[index];
    if (entry.kind < 2) return nullptr;
    if (entry.value > view->blobAreaSize) {
        *state = BLOB_LONGER_THAN_AREA;
        return nullptr;
    }
    if (entry.kind < 4 + 8u * view->slotCount) {
        *state = BLOB_INSIDE_TABLE;
        return nullptr;
    }
    *length = entry.value;
    if ((uint64_t)entry.kind + entry.value > view->size) {
        *state = BLOB_PAST_THE_END;
        return nullptr;
    }
    *state = BLOB_READABLE;
    return view->bytes + entry.kind;
}

bool next_list_string(ListWalk* walk, uint32_t* start, uint32_t* length) {
    ByteReader* units = &walk->units;
    if (bytes_left(units) == 0) return false;
    *start = (uint32_t)(units->pos / 2);
    *length = 0;
    while (bytes_left(units) && take_u16_le(units) != 0) ++*length;
    return true;
}

// ---------------------------------------------------------------- writer

static void put_u32(uint8_t* p, uint32_t v) {
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
    p[2] = (uint8_t)(v >> 16);
    p[3] = (uint8_t)(v >> 24);
}

static void put_entry(StoreImage* image, uint32_t index, uint32_t kind, uint32_t value) {
    uint8_t* entry = image->bytes + 4 + 8 * index;
    put_u32(entry, kind);
    put_u32(entry + 4, value);
}

// Grows the image so that length more bytes fit at its end.
static bool make_room(StoreImage* image, uint32_t length) {
    uint64_t needed = (uint64_t)image->size + length;
    if (needed >= FOUR_GIB) return false;
    if (needed <= image->capacity) return true;
    uint64_t capacity = (uint64_t)image->capacity * 2;
    while (capacity < needed) capacity *= 2;
    if (capacity >= FOUR_GIB) capacity = needed;
    uint8_t* grown = (uint8_t*)heap_realloc(image->bytes, (size_t)capacity);
    if (!grown) return false;
    image->bytes = grown;
    image->capacity = (uint32_t)capacity;
    return true;
}

// Appends the bytes and points the slot at them ({offset, length}, also for
// length 0); a blob that cannot be stored leaves the slot empty rather than
// pointing at bytes that are not there.
static void append_blob(StoreImage* image, uint32_t index, const void* bytes, uint32_t length) {
    if (!make_room(image, length)) {
        put_entry(image, index, 0, 0);
        return;
    }
    put_entry(image, index, image->size, length);
    if (length) memcpy(image->bytes + image->size, bytes, length);
    image->size += length;
}

// A slot this save writes no longer carries its old blob over. This holds for
// integer writes too: a slot that held a blob of the wrong kind would otherwise
// get the old blob back over the new value at the finish.
static void claim_slot(StoreImage* image, uint32_t index) { image->claimed[index] = true; }

bool start_store_image(StoreImage* image, const uint8_t* old, uint32_t oldSize) {
    memset(image, 0, sizeof(StoreImage));
    parse_store(&image->old, old, old ? oldSize : 0);
    // A short table keeps nothing of the old store.
    image->carryOver = image->old.loaded;
    if (!image->carryOver) memset(image->old.slots, 0, sizeof image->old.slots);

    // The image starts as header and the old table as it stands: old integer
    // entries unchanged, old blob entries to be rewritten or carried over.
    image->capacity = 4096;
    image->bytes = (uint8_t*)heap_alloc(image->capacity);
    if (!image->bytes) return false;
    image->bytes[0] = (uint8_t)STORE_SLOTS;
    image->bytes[1] = (uint8_t)(STORE_SLOTS >> 8);
    image->bytes[2] = (uint8_t)STORE_VERSION;
    image->bytes[3] = (uint8_t)(STORE_VERSION >> 8);
    // An empty entry is written with value 0 whatever the old file held there.
    for (uint32_t i = 0; i < STORE_SLOTS; i++) {
        const SlotEntry entry = image->old.slots[i];
        put_entry(image, i, entry.kind, entry.kind ? entry.value : 0);
    }
    image->size = STORE_HEADER_SIZE;
    static_assert(STORE_HEADER_SIZE == 4 + TABLE_BYTES, "the table follows the 4-byte header");
    return true;
}

void put_int_slot(StoreImage* image, uint32_t index, int32_t value) {
    if (index >= STORE_SLOTS) return;
    claim_slot(image, index);
    put_entry(image, index, STORE_KIND_INT, (uint32_t)value);
}

void put_blob_slot(StoreImage* image, uint32_t index, const void* bytes, uint32_t length) {
    if (index >= STORE_SLOTS) return;
    claim_slot(image, index);
    if (!bytes || length == 0)
        put_entry(image, index, STORE_KIND_EMPTY, 0);
    else
        append_blob(image, index, bytes, length);
}

void put_raw_entry(StoreImage* image, uint32_t index, SlotEntry entry) {
    if (index >= STORE_SLOTS) return;
    claim_slot(image, index);
    put_entry(image, index, entry.kind, entry.value);
}

void finish_store_image(StoreImage* image) {
    if (!image->carryOver) return;
    for (uint32_t i = 0; i < image->old.slotCount; i++) {
        if (image->claimed[i] || image->old.slots[i].kind < 2) continue;
        uint32_t length;
        const uint8_t* blob = store_blob(&image->old, i, &length);
        if (blob)
            append_blob(image, i, blob, length);
        else
            put_entry(image, i, STORE_KIND_EMPTY, 0);
    }
    image->carryOver = false;
}

void free_store_image(StoreImage* image) {
    heap_free(image->bytes);
    image->bytes = nullptr;
    image->size = image->capacity = 0;
    image->old.bytes = nullptr;
}
