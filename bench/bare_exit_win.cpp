// A window program of the same build as Dorvex.exe that starts and exits: the
// floor of a process start under Wine for the headless start benchmark
// (headless_start_win.exe).
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return 0; }
