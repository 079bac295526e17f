// Fuzz target: the TIFF decoder on arbitrary bytes.
#include <stddef.h>
#include <stdint.h>
#include <vector>
#include "base/heap.h"
#include "image/image_record.h"

// Claims beyond what the strips' bytes can fill are refused before anything is
// allocated, so a fuzzed input of a few kilobytes gets a bitmap of at most
// about 90 MB (a bilevel LZW picture at LZW's densest). A larger allocation is
// a fault: hold every malloc to 256 MB; options given on the command line
// still win, as they come after this one.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static std::vector<char*> args;
    static char mallocLimit[] = "-malloc_limit_mb=256";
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
