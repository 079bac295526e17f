// The settings that save_loop writes in its k-th save, and the check that a
// store holds exactly one such generation. Shared by the helper and the
// crash-consistency test.
#pragma once
#include <string>
#include <vector>
#include "base/settings.h"
#include "base/image_lists.h"

namespace save_loop {

struct Generation {
    int32_t delay;
    std::wstring face, caption;
    std::vector<std::wstring> favourites, entries;
    int32_t position;
};

// Sizes vary with k so that consecutive stores differ in length and layout.
inline Generation generation(int32_t k) {
    Generation g;
    g.delay = k;
    for (int i = 0; i <= k % 7; i++) g.face += L"Face" + std::to_wstring(k);
    g.caption = std::to_wstring(k);
    for (int j = 0; j < k % 5; j++)
        g.favourites.push_back(L"C:\\fav\\" + std::to_wstring(k) + L"\\" + std::to_wstring(j));
    for (int j = 0; j < k % 40; j++)
        g.entries.push_back(L"C:\\img\\" + std::to_wstring(k) + L"\\" + std::to_wstring(j) + L".jpg");
    g.position = k % 40 - 1;
    return g;
}

inline void apply(const Generation& g) {
    startDelay = g.delay;
    assign(&uiFontFace, g.face.c_str());
    free_string_list(favouriteFolders);
    favouriteFolders = nullptr;
    for (const std::wstring& f : g.favourites) append_string_node(&favouriteFolders, f.c_str(), (uint32_t)f.size());
    ImageList* list = &imageLists[0];
    free_list(list);
    assign(&list->caption, g.caption.c_str());
    for (const std::wstring& e : g.entries) {
        WideString path = {};
        assign(&path, e.c_str());
        add_entry(list, &path);
        free_wide_string(&path);
    }
    list->currentIndex = g.position;
}

}  // namespace save_loop
