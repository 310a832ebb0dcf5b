// Commits one fault of the kind named by its argument, so that a test can
// check that the sanitizer build and its options turn that fault into a
// failing exit code. Returns 0 only if the fault went unnoticed.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

volatile int sink;

int leak() {
    int *p = new int[16];
    p[0] = 1;
    p = nullptr;  // the only pointer is gone before the exit check
    return 0;
}

int heap_overflow() {
    int *volatile p = new int[4];  // volatile: only the heap check sees the bound
    sink = p[sink + 4];
    delete[] p;
    return 0;
}

int use_after_free() {
    int *p = new int[4];
    delete[] p;
    sink = p[sink];
    return 0;
}

int signed_overflow() {
    volatile int big = INT_MAX;
    sink = big + 1;
    return 0;
}

int oversized_shift() {
    volatile int by = 40;
    sink = 1 << by;
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    const char *fault = argc > 1 ? argv[1] : "";
    if (!std::strcmp(fault, "leak"))
        return leak();
    if (!std::strcmp(fault, "heap-overflow"))
        return heap_overflow();
    if (!std::strcmp(fault, "use-after-free"))
        return use_after_free();
    if (!std::strcmp(fault, "signed-overflow"))
        return signed_overflow();
    if (!std::strcmp(fault, "oversized-shift"))
        return oversized_shift();
    std::fprintf(stderr, "sanitizer_canary: unknown fault '%s'\n", fault);
    return 2;
}
