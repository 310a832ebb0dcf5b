// Frame counter of the soak build: the program's own objects linked with
// -Wl,--wrap=SwapBuffers, so each SwapBuffers of the frame loop comes here
// first and then goes on to the layer's. Every SHAPESDEMO_SOAK_EVERY frames
// (default 1000) and once at exit it writes one line to standard error:
//   soak: frames N rss K kB time T
// N the frames presented so far, K the resident set (VmRSS) and T the
// calendar time the process sees (frozen by faketime in the soak).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <windows.h>

extern "C" BOOL __real_SwapBuffers(HDC dc);
extern "C" BOOL __wrap_SwapBuffers(HDC dc);

namespace {

long resident_kb() {
    std::FILE *status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, "VmRSS:", 6) == 0)
            kb = std::strtol(line + 6, nullptr, 10);
    std::fclose(status);
    return kb;
}

struct frame_report {
    unsigned long frames = 0;
    unsigned long every = 1000;

    frame_report() {
        if (const char *e = std::getenv("SHAPESDEMO_SOAK_EVERY"))
            every = std::strtoul(e, nullptr, 10);
        if (every == 0)
            every = 1000;
    }
    void print() const {
        std::fprintf(stderr, "soak: frames %lu rss %ld kB time %lld\n", frames, resident_kb(),
                     static_cast<long long>(std::time(nullptr)));
    }
    ~frame_report() { print(); }
};

frame_report report;

}  // namespace

extern "C" BOOL __wrap_SwapBuffers(HDC dc) {
    const BOOL swapped = __real_SwapBuffers(dc);
    if (++report.frames % report.every == 0)
        report.print();
    return swapped;
}
