// The main window's arithmetic, free of the platform: where it opens, how
// big it may be, where its parts go for a client size. The window glue feeds
// it with what the system reports.
#pragma once
#include <stdint.h>

enum {
    MIN_CLIENT_WIDTH = 645,
    MIN_CLIENT_HEIGHT = 558,
    // Show commands, the values of SW_SHOWNORMAL, SW_SHOWMAXIMIZED and SW_SHOWMINNOACTIVE.
    SHOW_NORMAL = 1,
    SHOW_MAXIMIZED = 3,
    SHOW_MIN_NO_ACTIVE = 7,
};

struct Box {
    int32_t left, top, right, bottom;
};

inline int32_t box_width(const Box& b) { return b.right - b.left; }
inline int32_t box_height(const Box& b) { return b.bottom - b.top; }

// The window rectangle for a stored position and client size: frame is what
// the window adds around an empty client area (negative left and top). With
// a work area (the nearest monitor's; null when it cannot be read) the size
// is cut to it and the rectangle moved inside it.
Box place_main_window(int32_t left, int32_t top, int32_t clientWidth, int32_t clientHeight, const Box& frame,
                      const Box* workArea);

// The client size of a restored window rectangle, the frame taken off.
void client_size_of(const Box& window, const Box& frame, int32_t* clientWidth, int32_t* clientHeight);

// How the window is first shown: a shortcut's "maximised" or the start-up
// shortcut's minimised run opens it at its normal size; otherwise the stored
// maximised state decides.
int32_t first_show_command(int32_t given, bool storedMaximized);

// What the main window's panels need at its DPI and font, as the layout rule
// gives them, and the font's height in pixels (12 in the design).
struct PartSizes {
    int32_t listPanelWidth, listPanelHeight;
    int32_t optionsPanelWidth, optionsPanelHeight;
    int32_t fontPixels;
};
enum { LIST_PANEL_WIDTH = 108, LIST_PANEL_HEIGHT = 400, OPTIONS_PANEL_HEIGHT = 158, TAB_BAND = 26 };
inline constexpr PartSizes DESIGN_PARTS = {LIST_PANEL_WIDTH, LIST_PANEL_HEIGHT, MIN_CLIENT_WIDTH, OPTIONS_PANEL_HEIGHT,
                                           12};

// Where the main window's parts go for client size W x H. controlHeight is the
// controls' height once the tab control exists; the tabs take it, at most the
// TAB_BAND design pixels above the list boxes, centred in that band.
struct MainLayout {
    Box tabs;
    Box listBox;            // every list box
    int32_t listPanelX;     // the list panel keeps its size
    int32_t optionsPanelY;  // the options panel keeps its width from creation
};
MainLayout main_layout(int32_t clientWidth, int32_t clientHeight, int32_t controlHeight, const PartSizes& parts);

// The smallest client area that holds the parts: 645 x 558 in the design.
void main_min_client(const PartSizes& parts, int32_t* clientWidth, int32_t* clientHeight);
