// Opening a document with the program the system associates with its type.
#pragma once
#include "base/wide_string.h"

// The shell's default verb on the quoted path, shown normally, without the
// shell's own error boxes; TEXT_CANNOT_OPEN when it fails. False then.
bool open_with_associated_program(const WideString* path);
// The shell's default verb on a web address, shown normally, without the
// shell's error boxes; a failure shows nothing. False then.
bool open_web_page(const wchar_t* address);
