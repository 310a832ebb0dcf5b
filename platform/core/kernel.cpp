// kernel.cpp: the KERNEL32 calls the program makes.
//
// Provides:
//   [x] GetModuleHandleA(NULL): the program's own module handle
//   [x] GetTickCount: the backend's milliseconds, 32-bit, wrapping
// Not provided: handles of other modules (named lookups fail).
#include "backend.h"
#include "core.h"

// The program's own module for a null name; NULL for any named module, as
// this layer loads no modules.
HMODULE WINAPI GetModuleHandleA(LPCSTR name) {
    if (core::injected_failure(__func__))
        return nullptr;
    if (name)
        return core::fail("kernel: no module named \"%s\" is loaded", name), nullptr;
    return core::program_module();
}

HMODULE core::program_module() {
    static w32_module program{module_magic};
    return &program;
}

// Milliseconds since the system started (the page, in the browser),
// truncated to 32 bits: wraps after 49.7 days.
DWORD WINAPI GetTickCount(void) { return backend::now_ms(); }
