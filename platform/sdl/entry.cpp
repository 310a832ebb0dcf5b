// entry.cpp: the process entry point, in its own library (platform_main) so
// that tests can link the layer without it.
//
// Provides:
//   [x] --help and --version: a short usage or the version on standard
//       output and exit 0, before anything of the Win32 program starts; exit
//       1 with one line on standard error when the output cannot be written
//   [x] main: first opens /dev/null on closed standard descriptors and takes
//       the termination signals (sdl::start_process), then calls WinMain
//       with the program's module handle, no previous instance, the
//       arguments joined by spaces as the command line, and SW_SHOWDEFAULT;
//       WinMain's result is the exit code
// Not provided: quoting of arguments that contain spaces; other options
// (every other argument is passed on, and the program ignores it).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <windows.h>

#include "sdl.h"

namespace {

const char usage[] =
    "Usage: shapesdemo [--help | --version]\n"
    "Shows three shapes of one family (boxes, spheres, or two cones and a\n"
    "cylinder) turning in an 800 x 600 OpenGL window, lit and filled on the\n"
    "left and as lines on the right. The calendar second at the start picks\n"
    "the family. Other arguments are ignored.\n"
    "\n"
    "Keys: releasing Escape ends the program; closing the window ends it too.\n"
    "\n"
    "Exit status:\n"
    "  27       ended by releasing Escape\n"
    "  0        the window was closed (SIGTERM, SIGINT, SIGHUP and SIGPIPE close\n"
    "           it), or\n"
    "           it could not be made: the reason is shown in a box, or on\n"
    "           standard error where no box can be shown\n"
    "  1        the X display was lost, or its server did not answer for 5 s\n"
    "           while the program ran, or the program did not end within 3 s\n"
    "           of SIGTERM, SIGINT, SIGHUP or SIGPIPE; or this text could not be\n"
    "           written\n"
    "  128 + N  killed by signal N\n"
    "\n"
    "See shapesdemo(6).\n";

const char version[] = "shapesdemo " SHAPESDEMO_VERSION "\n";

// Writes `text` to standard output and closes it, so that a write error
// (a full disk, a closed pipe's reader gone) is seen here. 0 or 1.
int print(const char *text, const char *what) {
    const bool written = std::fputs(text, stdout) >= 0;
    const int write_error = errno;
    const bool closed = std::fclose(stdout) == 0;
    if (written && closed)
        return 0;
    std::fprintf(stderr, "shapesdemo: cannot write the %s: %s\n", what,
                 std::strerror(written ? errno : write_error));
    return 1;
}

}  // namespace

int main(int argc, char **argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0)
            return print(usage, "help");
        if (std::strcmp(argv[i], "--version") == 0)
            return print(version, "version");
    }
    sdl::start_process();
    std::string command_line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            command_line += ' ';
        command_line += argv[i];
    }
    return WinMain(GetModuleHandleA(nullptr), nullptr, &command_line[0], SW_SHOWDEFAULT);
}
