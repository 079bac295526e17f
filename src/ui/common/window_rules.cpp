#include "ui/common/window_rules.h"

// Cuts the extent [start, start + length) to the range [low, high): the length
// to the range's, then the start moved so that the whole extent lies inside.
static void fit_extent(int32_t* start, int32_t* length, int32_t low, int32_t high) {
    if (*length > high - low) *length = high - low;
    if (*start < low) {
        *start = low;
    } else if (*start > high - *length) {
        *start = high - *length;
    }
}

Box place_main_window(int32_t left, int32_t top, int32_t clientWidth, int32_t clientHeight, const Box& frame,
                      const Box* workArea) {
    int32_t width = clientWidth + box_width(frame);
    int32_t height = clientHeight + box_height(frame);
    if (workArea) {
        fit_extent(&left, &width, workArea->left, workArea->right);
        fit_extent(&top, &height, workArea->top, workArea->bottom);
    }
    return Box{left, top, left + width, top + height};
}

void client_size_of(const Box& window, const Box& frame, int32_t* clientWidth, int32_t* clientHeight) {
    *clientWidth = box_width(window) - box_width(frame);
    *clientHeight = box_height(window) - box_height(frame);
}

int32_t first_show_command(int32_t given, bool storedMaximized) {
    if (given == SHOW_MAXIMIZED || given == SHOW_MIN_NO_ACTIVE) return SHOW_NORMAL;
    return storedMaximized ? SHOW_MAXIMIZED : SHOW_NORMAL;
}

MainLayout main_layout(int32_t clientWidth, int32_t clientHeight, int32_t controlHeight) {
    const int32_t listWidth = clientWidth - 124;
    const int32_t tabHeight = controlHeight < TAB_BAND ? controlHeight : TAB_BAND;
    const int32_t tabTop = (TAB_BAND - tabHeight) / 2;
    MainLayout layout;
    layout.tabs = Box{8, tabTop, 8 + listWidth, tabTop + tabHeight};
    layout.listBox = Box{8, TAB_BAND, 8 + listWidth, TAB_BAND + clientHeight - 192};
    layout.listPanelX = clientWidth - LIST_PANEL_WIDTH;
    layout.optionsPanelY = clientHeight - OPTIONS_PANEL_HEIGHT;
    return layout;
}
