// Runs the BMP decoder on arbitrary bytes, as the loader runs it on a mapped file.
#include <stddef.h>
#include <stdint.h>
#include <vector>
#include "support/decode_in_memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);  // exactly sized, so reads past the end are caught
    DecoderContext ctx = {};
    ImageRecord* record = decode_in_memory(&ctx, decode_bmp_body, bytes);
    if (record) {
        // Touch every byte the record claims to hold.
        const BITMAPINFOHEADER& h = record->header;
        size_t n = (size_t)dib_stride((uint32_t)h.biWidth, h.biBitCount) * (uint32_t)h.biHeight;
        uint8_t sum = 0;
        for (size_t i = 0; i < n; ++i) sum += record->pixels[i];
        volatile uint8_t keep = sum;  // the reads must not be optimised away
        (void)keep;
    }
    free_decoded(record);
    return 0;
}
