// Fonts of the user interface and the calendar.
#pragma once
#include <windows.h>

// CreateFontIndirectW with the given height, weight and italic flag, default
// character set, precisions, quality and pitch, and the first 31 characters of
// face (null or empty leaves the face name empty).
HFONT create_font(const wchar_t* face, int height, int weight, bool italic);
