#pragma once
#include <windows.h>
int run_program_main(HINSTANCE instance, int showCommand);
int run_program_main(HINSTANCE, int){return 0;}
