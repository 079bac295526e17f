#pragma once
#include <windows.h>
int run_program_main(HINSTANCE instance, int showCommand);
