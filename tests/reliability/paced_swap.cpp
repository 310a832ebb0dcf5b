// The program with its swap paced at 60 Hz, as a display with vertical sync
// paces it: linked with -Wl,--wrap=SwapBuffers, each SwapBuffers of the
// frame loop goes on to the layer's and then waits for the next 1/60 s.
#include <chrono>
#include <thread>

#include <windows.h>

extern "C" BOOL __real_SwapBuffers(HDC dc);
extern "C" BOOL __wrap_SwapBuffers(HDC dc);

extern "C" BOOL __wrap_SwapBuffers(HDC dc) {
    using clock = std::chrono::steady_clock;
    constexpr auto period = std::chrono::microseconds(16667);
    static clock::time_point next = clock::now();
    const BOOL swapped = __real_SwapBuffers(dc);
    next += period;
    const clock::time_point now = clock::now();
    if (next < now)
        next = now;
    std::this_thread::sleep_until(next);
    return swapped;
}
