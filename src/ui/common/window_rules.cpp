/*
 * Works out where the main window opens, how its parts divide the client area and how small it may
 * become, keeping no state of its own. place_main_window adds the frame to a stored client size,
 * and client_size_of takes it off again.
 */
#include "ui/common/window_rules.h"
#include "ui/common/layout_rules.h"

// Cuts the extent [start, start + length) to the range [low, high): the length
// to the range's, then the start moved so that the whole extent lies inside.
static void fit_extent(int32_t* start, int32_t* length, int32_t low, int32_t high) {
    // The length is cut first because the upper limit for the start depends on it. With the range
    // 0 to 1000, start 900 and length 300 give start 700; length 1200 is cut to 1000 and the start
    // becomes 0.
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

MainLayout main_layout(int32_t clientWidth, int32_t clientHeight, int32_t controlHeight, const PartSizes& parts) {
    const int32_t margin = scale_design(8, parts.fontPixels);
    const int32_t listWidth = clientWidth - parts.listPanelWidth - 2 * margin;
    const int32_t band = scale_design(TAB_BAND, parts.fontPixels);
    // At the 12-pixel design font the band is 26: controls 22 high give tabs 22 high starting at
    // 2, while controls 30 high are held to 26 and start at 0.
    const int32_t tabHeight = controlHeight < band ? controlHeight : band;
    const int32_t tabTop = (band - tabHeight) / 2;
    MainLayout layout;
    layout.tabs = Box{margin, tabTop, margin + listWidth, tabTop + tabHeight};
    layout.listBox = Box{margin, band, margin + listWidth, clientHeight - parts.optionsPanelHeight - margin};
    layout.listPanelX = clientWidth - parts.listPanelWidth;
    layout.optionsPanelY = clientHeight - parts.optionsPanelHeight;
    return layout;
}

void main_min_client(const PartSizes& parts, int32_t* clientWidth, int32_t* clientHeight) {
    const int32_t f = parts.fontPixels;
    int32_t width = scale_design(MIN_CLIENT_WIDTH, f);
    // The design leaves 645 - 108 = 537 beside the list panel; that part is scaled and the panel's
    // real width added, so a wider panel does not narrow the list boxes.
    const int32_t lists = scale_design(MIN_CLIENT_WIDTH - LIST_PANEL_WIDTH, f) + parts.listPanelWidth;
    if (width < lists) width = lists;
    if (width < parts.optionsPanelWidth) width = parts.optionsPanelWidth;
    int32_t height = scale_design(MIN_CLIENT_HEIGHT, f);
    if (height < parts.listPanelHeight + parts.optionsPanelHeight) height = parts.listPanelHeight + parts.optionsPanelHeight;
    *clientWidth = width;
    *clientHeight = height;
}
