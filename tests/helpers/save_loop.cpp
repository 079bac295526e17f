// save_loop STORE EVENT: saves the settings to STORE over and over, each time
// with the next generation of values, and signals the named event after the
// first complete save. The crash-consistency test kills it at random moments.
#include <windows.h>
#include <shellapi.h>
#include "base/app_state.h"
#include "save_loop_generation.h"

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc != 3) return 1;
    assign(&settingsPath, argv[1]);
    HANDLE started = OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[2]);
    bool signalled = false;
    for (int32_t k = 1;; k++) {
        save_loop::apply(save_loop::generation(k));
        if (save_settings() && !signalled && started) signalled = SetEvent(started);
    }
}
