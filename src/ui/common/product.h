// The product's own values: name, version (set once, as the project version
// of the build), copyright notice, web page and online help.
#pragma once
#include "dorvex_version.h"

inline constexpr wchar_t PRODUCT_NAME[] = L"Dorvex";
inline constexpr wchar_t PRODUCT_VERSION[] = DORVEX_VERSION_TEXT;
inline constexpr wchar_t PRODUCT_NOTICE[] = L"Copyright \u00A9 2026 the Dorvex developers";
inline constexpr wchar_t PRODUCT_HOME_PAGE[] = L"https://www.dorvex.example/";
// Opened by Help when no help file lies beside the executable.
inline constexpr wchar_t ONLINE_HELP_PAGE[] = L"https://www.dorvex.example/help/";
