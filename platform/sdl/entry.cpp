// entry.cpp: the process entry point, in its own library (platform_main) so
// that tests can link the layer without it.
//
// Provides:
//   [x] main: first opens /dev/null on closed standard descriptors and takes
//       the termination signals (layer::start_process), then calls WinMain
//       with the program's module handle, no previous instance, the
//       arguments joined by spaces as the command line, and SW_SHOWDEFAULT;
//       WinMain's result is the exit code
// Not provided: quoting of arguments that contain spaces.
#include <string>

#include <windows.h>

#include "sdl.h"

int main(int argc, char **argv) {
    layer::start_process();
    std::string command_line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            command_line += ' ';
        command_line += argv[i];
    }
    return WinMain(GetModuleHandleA(nullptr), nullptr, &command_line[0], SW_SHOWDEFAULT);
}
