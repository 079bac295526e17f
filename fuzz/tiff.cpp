// Fuzz target: the TIFF decoder on arbitrary bytes.
#include <stddef.h>
#include <stdint.h>
#include <vector>
#include "base/heap.h"
#include "image/image_record.h"

// A few bytes can declare an image of up to 4 GiB; its buffer is allocated but
// only the rows the strips reach are touched. Allow such allocations (libFuzzer
// reports any malloc beyond the RSS limit otherwise); options given on the
// command line still win, as they come after this one.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static std::vector<char*> args;
    static char mallocLimit[] = "-malloc_limit_mb=4200";
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + 1, mallocLimit);
    args.push_back(nullptr);
    *argc += 1;
    *argv = args.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    DecoderContext ctx = {};
    ctx.image = (ImageRecord*)heap_alloc(sizeof(ImageRecord));
    if (!ctx.image) return 0;
    ctx.base = ctx.cursor = data;
    ctx.end = data + size;
    ImageRecord* record = decode_tiff_body(&ctx);
    if (record) pixels_free(record->pixels);
    heap_free(ctx.image);
    return 0;
}
