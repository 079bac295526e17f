#include "image/jpeg_block_means.h"
#include <string.h>
#include "base/heap.h"

namespace {

enum { LOOK_BITS = 12, END_OF_BLOCK = 64 };

// One Huffman table in the forms the scan needs, each by the next LOOK_BITS
// bits: the symbol of a short code (length | symbol << 8; 0 for a longer
// code); and the AC coefficients stepped over at once: the first one's code
// and value bits, the coefficients it passes, and the same for it and the
// next one together where both lie within the look (else equal to the
// first); 0 where even the first does not, which takes the slow way. The
// canonical limits decode the longer codes.
struct AcStep {
    uint8_t firstBits, firstAdvance, bothBits, bothAdvance;
};

struct HuffmanTable {
    uint16_t shortCode[1 << LOOK_BITS];
    AcStep step[1 << LOOK_BITS];
    int32_t maxCode[17];  // largest code of each length, -1 for none
    int32_t valueOffset[17];
    uint8_t values[256];
};

// Builds the table from the file's counts and values; false for a table that
// overfills its code space (which the library refuses too).
bool build_table(const JHUFF_TBL* source, HuffmanTable* t) {
    memset(t, 0, sizeof *t);
    int32_t code = 0, k = 0;
    int32_t codes[256];
    uint8_t lengths[256];
    for (int length = 1; length <= 16; ++length) {
        t->valueOffset[length] = k - code;
        for (int i = 0; i < source->bits[length]; ++i) {
            if (k >= 256) return false;
            codes[k] = code++;
            lengths[k] = (uint8_t)length;
            t->values[k] = source->huffval[k];
            ++k;
        }
        if (code >= (1 << length)) return false;
        t->maxCode[length] = source->bits[length] ? code - 1 : -1;
        code <<= 1;
    }
    for (int i = 0; i < k; ++i) {
        int length = lengths[i];
        if (length > LOOK_BITS) continue;
        int symbol = t->values[i], run = symbol >> 4, size = symbol & 15;
        int first = codes[i] << (LOOK_BITS - length), count = 1 << (LOOK_BITS - length);
        // EOB and the undefined runs without a value end the block; ZRL passes 16.
        int advance = size ? run + 1 : run == 15 ? 16 : END_OF_BLOCK;
        for (int j = first; j < first + count; ++j) {
            t->shortCode[j] = (uint16_t)(length | symbol << 8);
            if (length + size <= LOOK_BITS) {
                AcStep one = {(uint8_t)(length + size), (uint8_t)advance, (uint8_t)(length + size), (uint8_t)advance};
                t->step[j] = one;
            }
        }
    }
    // The second coefficient is known from the look's bits after the first
    // only when its own code and value bits lie within them.
    for (uint32_t j = 0; j < (1u << LOOK_BITS); ++j) {
        AcStep* s = &t->step[j];
        if (!s->firstBits || s->firstAdvance >= END_OF_BLOCK) continue;
        const AcStep& next = t->step[(j << s->firstBits) & ((1u << LOOK_BITS) - 1)];
        if (!next.firstBits || s->firstBits + next.firstBits > LOOK_BITS) continue;
        s->bothBits = (uint8_t)(s->firstBits + next.firstBits);
        s->bothAdvance = (uint8_t)(s->firstAdvance + next.firstAdvance);
    }
    return true;
}

// The entropy-coded bytes as bits, most significant first, with the stuffed
// zero after each 0xFF removed. A marker (or the end of the bytes) stops the
// reading; zero bits follow, counted in padding.
struct BitReader {
    const uint8_t* p;
    const uint8_t* end;
    uint64_t bits;  // the next `count` bits, from the top
    int count;
    int64_t padding;  // a picture with little data may run on for billions of bits
    bool atMarker;
};

// Tops the bits up to at least 57 one byte at a time, handling 0xFF.
void refill_bytes(BitReader* r) {
    while (r->count <= 56) {
        uint32_t byte = 0;
        if (!r->atMarker && r->p < r->end) {
            byte = *r->p;
            if (byte != 0xFF) {
                ++r->p;
            } else if (r->p + 1 < r->end && r->p[1] == 0) {
                r->p += 2;
            } else {
                r->atMarker = true;
                byte = 0;
                r->padding += 8;
            }
        } else {
            r->padding += 8;
        }
        r->bits |= (uint64_t)byte << (56 - r->count);
        r->count += 8;
    }
}

// The same eight bytes at a time while none of them is 0xFF. Inlined into
// the loops, whose reader then stays in registers; the byte-wise way works
// on a copy so that the loops' own reader never has its address taken.
inline void refill(BitReader& r) {
    if (!r.atMarker && r.end - r.p >= 8) {
        uint64_t next;
        memcpy(&next, r.p, 8);
        next = __builtin_bswap64(next);
        uint64_t inverted = ~next;
        if (!((inverted - 0x0101010101010101ull) & ~inverted & 0x8080808080808080ull)) {
            int bytes = (63 - r.count) >> 3;
            r.bits |= (next & (~0ull << (64 - 8 * bytes))) >> r.count;
            r.count += 8 * bytes;
            r.p += bytes;
            return;
        }
    }
    BitReader copy = r;
    refill_bytes(&copy);
    r = copy;
}

inline uint32_t peek(const BitReader& r, int n) { return (uint32_t)(r.bits >> (64 - n)); }
inline void drop(BitReader& r, int n) {
    r.bits <<= n;
    r.count -= n;
}

// A code longer than LOOK_BITS: its symbol, or -1 for no code at all.
int long_code_symbol(uint32_t next16, const HuffmanTable* t, int* length) {
    for (int l = LOOK_BITS + 1; l <= 16; ++l) {
        int32_t code = (int32_t)(next16 >> (16 - l));
        if (code <= t->maxCode[l]) {
            *length = l;
            return t->values[(code + t->valueOffset[l]) & 0xFF];
        }
    }
    return -1;
}

inline int symbol(BitReader& r, const HuffmanTable* t) {
    if (uint32_t entry = t->shortCode[peek(r, LOOK_BITS)]) {
        drop(r, (int)(entry & 0xFF));
        return (int)(entry >> 8);
    }
    int length = 0;
    int found = long_code_symbol(peek(r, 16), t, &length);
    if (found >= 0) drop(r, length);
    return found;
}

// One block: its DC difference added to the component's prediction, the AC
// coefficients stepped over. False when the data holds no valid code.
bool read_block(BitReader* reader, const HuffmanTable* dc, const HuffmanTable* ac, int32_t* prediction) {
    BitReader r = *reader;
    if (r.count < 32) refill(r);
    int size = symbol(r, dc);
    if (size < 0 || size > 15) return false;
    if (size) {
        int32_t value = (int32_t)peek(r, size);
        drop(r, size);
        if (value < (1 << (size - 1))) value -= (1 << size) - 1;
        // Wraps instead of overflowing on data made to overflow it.
        *prediction = (int32_t)((uint32_t)*prediction + (uint32_t)value);
    }
    for (int k = 1; k < 64;) {
        if (r.count < 32) refill(r);
        AcStep step = ac->step[peek(r, LOOK_BITS)];
        if (step.firstBits) {
            // Both only when the first leaves the block unfinished.
            bool both = k + step.firstAdvance < 64;
            drop(r, both ? step.bothBits : step.firstBits);
            k += both ? step.bothAdvance : step.firstAdvance;
            // A step takes at most LOOK_BITS of the 32 the refill leaves:
            // another one needs no refill in between.
            step = ac->step[peek(r, LOOK_BITS)];
            if (k < 64 && step.firstBits) {
                both = k + step.firstAdvance < 64;
                drop(r, both ? step.bothBits : step.firstBits);
                k += both ? step.bothAdvance : step.firstAdvance;
            }
            continue;
        }
        int rs = symbol(r, ac);
        if (rs < 0) return false;
        int run = rs >> 4, valueBits = rs & 15;
        if (valueBits) {
            drop(r, valueBits);
            k += run + 1;
        } else if (run == 15) {
            k += 16;
        } else {
            break;
        }
    }
    *reader = r;
    return true;
}

// At the end of a restart interval only the byte's fill bits may be left
// before the marker, which must be the expected RSTn.
bool take_restart(BitReader* r, int number) {
    drop(*r, r->count % 8);
    if (r->count != r->padding) return false;
    while (r->p < r->end && *r->p == 0xFF) ++r->p;
    if (r->p >= r->end || *r->p != JPEG_RST0 + (number & 7)) return false;
    ++r->p;
    r->bits = 0;
    r->count = r->padding = 0;
    r->atMarker = false;
    return true;
}

struct Component {
    const HuffmanTable* dc;
    const HuffmanTable* ac;
    int h, v;         // blocks per MCU across and down
    int32_t quant;    // the DC quantiser
    uint8_t* plane;   // one sample per block
    uint32_t stride;  // blocks per plane row
    int32_t prediction;
};

uint8_t clamp_sample(int64_t v) { return (uint8_t)(v < 0 ? 0 : v > 255 ? 255 : v); }

// The block's mean as the library's 1 x 1 inverse transform gives it.
uint8_t block_mean(int32_t dc, int32_t quant) { return clamp_sample((((int64_t)dc * quant + 4) >> 3) + 128); }

// YCbCr to blue, green, red with the library's fixed-point tables.
struct ColourTables {
    int32_t crRed[256], cbBlue[256], crGreen[256], cbGreen[256];
};

// What the decode needs, all from the private heap.
struct Scan {
    HuffmanTable tables[4];  // DC 0, DC 1, AC 0, AC 1
    Component components[3];
    int count;
    uint32_t mcusAcross, mcusDown;
    ColourTables colours;
};

bool plain_case(j_decompress_ptr info) {
    if (info->progressive_mode || info->arith_code || info->data_precision != 8) return false;
    if (info->Ss != 0 || info->Se != 63 || info->Ah != 0 || info->Al != 0) return false;
    int n = info->num_components;
    if (info->comps_in_scan != n) return false;
    for (int i = 0; i < n; ++i)
        if (info->cur_comp_info[i] != &info->comp_info[i]) return false;
    if (n == 1) return info->jpeg_color_space == JCS_GRAYSCALE;
    if (n != 3 || info->jpeg_color_space != JCS_YCbCr) return false;
    const jpeg_component_info* c = info->comp_info;
    bool lumaOk =
        c[0].h_samp_factor >= 1 && c[0].h_samp_factor <= 2 && c[0].v_samp_factor >= 1 && c[0].v_samp_factor <= 2;
    return lumaOk && c[1].h_samp_factor == 1 && c[1].v_samp_factor == 1 && c[2].h_samp_factor == 1 &&
           c[2].v_samp_factor == 1;
}

bool prepare_scan(j_decompress_ptr info, Scan* scan) {
    scan->count = info->comps_in_scan;
    bool single = scan->count == 1;
    int hMax = single ? 1 : info->comp_info[0].h_samp_factor, vMax = single ? 1 : info->comp_info[0].v_samp_factor;
    scan->mcusAcross = (info->image_width + 8 * hMax - 1) / (8 * hMax);
    scan->mcusDown = (info->image_height + 8 * vMax - 1) / (8 * vMax);
    bool built[4] = {};
    for (int i = 0; i < scan->count; ++i) {
        const jpeg_component_info* c = info->cur_comp_info[i];
        int dcNo = c->dc_tbl_no, acNo = c->ac_tbl_no, quantNo = c->quant_tbl_no;
        if (dcNo < 0 || dcNo > 1 || acNo < 0 || acNo > 1 || quantNo < 0 || quantNo >= NUM_QUANT_TBLS) return false;
        const JHUFF_TBL* dc = info->dc_huff_tbl_ptrs[dcNo];
        const JHUFF_TBL* ac = info->ac_huff_tbl_ptrs[acNo];
        const JQUANT_TBL* quant = info->quant_tbl_ptrs[quantNo];
        if (!dc || !ac || !quant) return false;
        if (!built[dcNo] && !build_table(dc, &scan->tables[dcNo])) return false;
        if (!built[2 + acNo] && !build_table(ac, &scan->tables[2 + acNo])) return false;
        built[dcNo] = built[2 + acNo] = true;
        Component* out = &scan->components[i];
        out->dc = &scan->tables[dcNo];
        out->ac = &scan->tables[2 + acNo];
        out->h = single ? 1 : c->h_samp_factor;
        out->v = single ? 1 : c->v_samp_factor;
        out->quant = quant->quantval[0];
        out->stride = scan->mcusAcross * (uint32_t)out->h;
        uint64_t size = (uint64_t)out->stride * scan->mcusDown * (uint32_t)out->v;
        if (size > 0xFFFFFFFFu || !(out->plane = (uint8_t*)heap_alloc((size_t)size))) return false;
    }
    return true;
}

bool read_scan(Scan* scan, BitReader* r, uint32_t restartInterval) {
    uint32_t untilRestart = restartInterval;
    int restarts = 0;
    for (uint32_t my = 0; my < scan->mcusDown; ++my) {
        for (uint32_t mx = 0; mx < scan->mcusAcross; ++mx) {
            if (restartInterval && untilRestart == 0) {
                if (!take_restart(r, restarts++)) return false;
                for (int i = 0; i < scan->count; ++i) scan->components[i].prediction = 0;
                untilRestart = restartInterval;
            }
            for (int i = 0; i < scan->count; ++i) {
                Component* c = &scan->components[i];
                for (int by = 0; by < c->v; ++by)
                    for (int bx = 0; bx < c->h; ++bx) {
                        if (!read_block(r, c->dc, c->ac, &c->prediction)) return false;
                        size_t at = (size_t)(my * c->v + by) * c->stride + mx * c->h + bx;
                        c->plane[at] = block_mean(c->prediction, c->quant);
                    }
            }
            --untilRestart;
        }
    }
    // The scan may not have needed bits past its data.
    return r->count >= r->padding;
}

void build_colour_tables(ColourTables* t) {
    const int shift = 16;
    const int64_t half = (int64_t)1 << (shift - 1);
    auto fix = [](double x) { return (int64_t)(x * 65536.0 + 0.5); };
    for (int i = 0; i < 256; ++i) {
        int64_t x = i - 128;
        t->crRed[i] = (int32_t)((fix(1.40200) * x + half) >> shift);
        t->cbBlue[i] = (int32_t)((fix(1.77200) * x + half) >> shift);
        t->crGreen[i] = (int32_t)(-fix(0.71414) * x);
        t->cbGreen[i] = (int32_t)(-fix(0.34414) * x + half);
    }
}

void write_picture(Scan* scan, ImageRecord* record, uint32_t width, uint32_t height, uint32_t stride) {
    const Component* c = scan->components;
    if (scan->count == 1) {
        for (uint32_t y = 0; y < height; ++y)
            memcpy(record->pixels + (size_t)(height - 1 - y) * stride, c[0].plane + (size_t)y * c[0].stride, width);
        return;
    }
    ColourTables* t = &scan->colours;
    build_colour_tables(t);
    const int h = c[0].h, v = c[0].v;
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* luma = c[0].plane + (size_t)y * c[0].stride;
        const uint8_t* cb = c[1].plane + (size_t)(y / v) * c[1].stride;
        const uint8_t* cr = c[2].plane + (size_t)(y / v) * c[2].stride;
        uint8_t* out = record->pixels + (size_t)(height - 1 - y) * stride;
        for (uint32_t x = 0; x < width; ++x, out += 3) {
            int32_t l = luma[x], b = cb[x / h], r = cr[x / h];
            out[0] = clamp_sample(l + t->cbBlue[b]);
            out[1] = clamp_sample(l + ((t->cbGreen[b] + t->crGreen[r]) >> 16));
            out[2] = clamp_sample(l + t->crRed[r]);
        }
    }
}

void free_scan(Scan* scan) {
    for (Component& c : scan->components) heap_free(c.plane);
    heap_free(scan);
}

}  // namespace

bool decode_block_means(DecoderContext* ctx, j_decompress_ptr info) {
    if (!plain_case(info) || !info->src) return false;
    Scan* scan = (Scan*)heap_alloc(sizeof(Scan));
    if (!scan) return false;
    BitReader reader = {
        info->src->next_input_byte, info->src->next_input_byte + info->src->bytes_in_buffer, 0, 0, 0, false};
    bool read = prepare_scan(info, scan) && read_scan(scan, &reader, info->restart_interval);
    const uint32_t width = (info->image_width + 7) / 8, height = (info->image_height + 7) / 8;
    const uint16_t bitCount = scan->count == 1 ? 8 : 24;
    if (read) {
        init_record_header(ctx->image, (int32_t)width, (int32_t)height, bitCount, 0, 0);
        read = allocate_record_pixels(ctx);
    }
    if (read) write_picture(scan, ctx->image, width, height, dib_stride(width, bitCount));
    free_scan(scan);
    if (!read) ctx->status = IMG_STATUS_OK;  // the library decodes it instead
    return read;
}
