// giflib over byte vectors, shared by the differential tests and the GIF
// benchmark: EGifOpen and DGifOpen callbacks on a file held in memory.
#pragma once
#include <gif_lib.h>
#include <stdint.h>
#include <string.h>
#include <vector>

struct GifBytes {
    std::vector<uint8_t> data;
    size_t readPos = 0;
};

inline int write_to_gif_bytes(GifFileType* gif, const GifByteType* buffer, int size) {
    GifBytes* out = (GifBytes*)gif->UserData;
    out->data.insert(out->data.end(), buffer, buffer + size);
    return size;
}

inline int read_from_gif_bytes(GifFileType* gif, GifByteType* buffer, int size) {
    GifBytes* in = (GifBytes*)gif->UserData;
    size_t n = in->data.size() - in->readPos < (size_t)size ? in->data.size() - in->readPos : (size_t)size;
    memcpy(buffer, in->data.data() + in->readPos, n);
    in->readPos += n;
    return (int)n;
}
