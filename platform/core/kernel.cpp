// kernel.cpp: the KERNEL32 calls the program makes.
//
// Provides:
//   [x] GetModuleHandleA(NULL): the program's own module handle
//   [x] GetTickCount: milliseconds since the system started, 32-bit, wrapping
// Not provided: handles of other modules (named lookups fail).
#include <ctime>

#include "core.h"

// The program's own module for a null name; NULL for any named module, as
// this layer loads no modules.
HMODULE WINAPI GetModuleHandleA(LPCSTR name) {
    if (layer::injected_failure(__func__))
        return nullptr;
    if (name)
        return SDL_SetError("kernel: no module named \"%s\" is loaded", name), nullptr;
    return layer::program_module();
}

HMODULE layer::program_module() {
    static w32_module program{module_magic};
    return &program;
}

// Milliseconds since the system started (CLOCK_BOOTTIME, which counts
// suspended time as Win32 does), truncated to 32 bits: wraps after 49.7 days.
DWORD WINAPI GetTickCount(void) {
    timespec t{};
    if (clock_gettime(CLOCK_BOOTTIME, &t) != 0)
        clock_gettime(CLOCK_MONOTONIC, &t);
    const uint64_t ms = static_cast<uint64_t>(t.tv_sec) * 1000u + t.tv_nsec / 1000000;
    return static_cast<DWORD>(ms);
}
