// The longest path the Windows file functions take (in the \\?\ form): no
// stored or listed entry longer than this can name a file. Platform-free.
#pragma once

enum { LONGEST_PATH = 32767 };  // UTF-16 code units
