#include "ui/common/layout_rules.h"

int32_t scale_design(int32_t value, int32_t fontPixels) {
    const int64_t scaled = (int64_t)value * fontPixels;
    const int64_t half = DESIGN_FONT_PIXELS / 2;
    return (int32_t)(scaled >= 0 ? (scaled + half) / DESIGN_FONT_PIXELS : -((-scaled + half) / DESIGN_FONT_PIXELS));
}

int32_t font_pixels_at(int32_t fontHeight, int32_t dpi) {
    const int64_t pixels = (int64_t)(fontHeight < 0 ? -fontHeight : fontHeight) * dpi;
    return (int32_t)((pixels + 48) / 96);
}

// One axis: the design edges ascending with the growth each has gathered.
struct EdgeMap {
    int32_t count;
    int32_t edge[2 * LAYOUT_MAX_ITEMS];
    int32_t growth[2 * LAYOUT_MAX_ITEMS];
};

static int32_t index_of(const EdgeMap& map, int32_t edge) {
    for (int32_t i = 0; i < map.count; ++i)
        if (map.edge[i] == edge) return i;
    return -1;
}

static void add_edge(EdgeMap* map, int32_t edge) {
    if (index_of(*map, edge) >= 0) return;
    int32_t i = map->count++;
    while (i > 0 && map->edge[i - 1] > edge) {
        map->edge[i] = map->edge[i - 1];
        --i;
    }
    map->edge[i] = edge;
}

// start/end/need give the axis of item k: the growth of an end edge is the
// greatest of the growth before it and, for each item ending there, the
// growth of its start plus what its content lacks.
template <typename Axis>
static void build_map(EdgeMap* map, const LayoutItem* items, int32_t count, int32_t fontPixels, Axis axis) {
    map->count = 0;
    for (int32_t k = 0; k < count; ++k) {
        int32_t start, end, need;
        axis(items[k], &start, &end, &need);
        add_edge(map, start);
        add_edge(map, end);
    }
    for (int32_t i = 0; i < map->count; ++i) {
        int32_t growth = i > 0 ? map->growth[i - 1] : 0;
        for (int32_t k = 0; k < count; ++k) {
            int32_t start, end, need;
            axis(items[k], &start, &end, &need);
            if (end != map->edge[i] || end <= start || need <= 0) continue;
            const int32_t room = scale_design(end, fontPixels) - scale_design(start, fontPixels);
            const int32_t wanted = map->growth[index_of(*map, start)] + need - room;
            if (wanted > growth) growth = wanted;
        }
        map->growth[i] = growth;
    }
}

static int32_t mapped(const EdgeMap& map, int32_t edge, int32_t fontPixels) {
    const int32_t i = index_of(map, edge);
    return scale_design(edge, fontPixels) + (i >= 0 ? map.growth[i] : 0);
}

void lay_out(const LayoutItem* items, int32_t count, int32_t fontPixels, Box* placed) {
    if (count > LAYOUT_MAX_ITEMS) {
        for (int32_t k = LAYOUT_MAX_ITEMS; k < count; ++k) {
            const Box& d = items[k].design;
            placed[k] = Box{scale_design(d.left, fontPixels), scale_design(d.top, fontPixels),
                            scale_design(d.right, fontPixels), scale_design(d.bottom, fontPixels)};
        }
        count = LAYOUT_MAX_ITEMS;
    }
    EdgeMap across, down;
    build_map(&across, items, count, fontPixels, [](const LayoutItem& item, int32_t* s, int32_t* e, int32_t* n) {
        *s = item.design.left;
        *e = item.design.right;
        *n = item.needWidth;
    });
    build_map(&down, items, count, fontPixels, [](const LayoutItem& item, int32_t* s, int32_t* e, int32_t* n) {
        *s = item.design.top;
        *e = item.design.bottom;
        *n = item.needHeight;
    });
    for (int32_t k = 0; k < count; ++k) {
        const Box& d = items[k].design;
        placed[k] = Box{mapped(across, d.left, fontPixels), mapped(down, d.top, fontPixels),
                        mapped(across, d.right, fontPixels), mapped(down, d.bottom, fontPixels)};
    }
}
