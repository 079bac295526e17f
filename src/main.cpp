#include <windows.h>
#include "app/startup.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    return run_program_main(instance, showCommand);
}
