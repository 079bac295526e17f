// Fuzz target: the PNG decoder on arbitrary bytes, as the loader runs it on a
// mapped file. Each input is decoded as it is and once more with the CRC of
// every complete chunk repaired, so that mutations reach the code behind the
// CRC checks as well as the checks themselves.
#include <stddef.h>
#include <stdint.h>
#include <vector>
#include "support/decode_in_memory.h"
#include "image/png_decoder.h"
#include "png_inputs.h"

static void decode(const std::vector<uint8_t>& bytes) {
    PngDecoderContext ctx = {};
    ctx.options = {true, false, 255, 255, 255};
    free_decoded(decode_in_memory(&ctx, decode_png_body, bytes));
    release_png_context(&ctx);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    decode_png_fuzz_input(data, size, decode);
    return 0;
}
