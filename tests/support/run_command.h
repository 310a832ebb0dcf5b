// The standard output of a shell command, for tests that ask X tools
// (xwininfo, import, xdotool) about the display.
#ifndef SHAPESDEMO_TESTS_SUPPORT_RUN_COMMAND_H
#define SHAPESDEMO_TESTS_SUPPORT_RUN_COMMAND_H

#include <cstdio>
#include <string>

inline std::string run_command(const std::string &command) {
    std::string out;
    if (FILE *p = popen((command + " 2>/dev/null").c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        pclose(p);
    }
    return out;
}

#endif  // SHAPESDEMO_TESTS_SUPPORT_RUN_COMMAND_H
