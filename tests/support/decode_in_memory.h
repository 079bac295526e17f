// Runs a decoder's body on bytes in memory, the way the loader runs it on a
// mapped file.
#pragma once
#include <stdint.h>
#include <vector>
#include "base/heap.h"
#include "image/image_record.h"

// ctx must be a fresh context of the decoder's type (options already set).
// Returns the record (owned by the caller: free with free_decoded) or null.
template <typename Context, typename Body>
ImageRecord* decode_in_memory(Context* ctx, Body body, const std::vector<uint8_t>& bytes) {
    ctx->status = IMG_STATUS_OK;
    ctx->image = (ImageRecord*)heap_alloc(sizeof(ImageRecord));
    ctx->base = ctx->cursor = bytes.data();
    ctx->end = bytes.data() + bytes.size();
    ImageRecord* record = body(ctx);
    if (!record) heap_free(ctx->image);
    ctx->image = nullptr;
    return record;
}

inline void free_decoded(ImageRecord* record) {
    if (!record) return;
    pixels_free(record->pixels);
    heap_free(record);
}
