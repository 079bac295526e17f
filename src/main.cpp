/*
 * Windows entry point; the process exit code is whatever dorvex_main returns.
 */
#include <windows.h>
#include "app/startup.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    return dorvex_main(instance, showCommand);
}
