// Fuzz target: each input decoded through both ways of inflating the image
// data, in one call into one buffer and row by row; any difference in status,
// record or pixels is a fault. As in the png target, each input is decoded
// once more with its chunk CRCs repaired.
#include <stdlib.h>
#include "support/png_bytes.h"
#include "png_inputs.h"

static void decode_both_ways(const std::vector<uint8_t>& bytes) {
    PngDecode rows(bytes, true, alwaysByRows), whole(bytes, true, alwaysWhole);
    if (!same_decode(rows, whole)) abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    decode_png_fuzz_input(data, size, decode_both_ways);
    return 0;
}
