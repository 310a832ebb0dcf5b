// The replaced global operator new and delete of the benchmark program: every
// form goes to malloc and free, and every allocation is counted with the
// size it asked for.
#include "alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> calls{0};
std::atomic<std::size_t> bytes{0};

void *counted_malloc(std::size_t size) {
    calls.fetch_add(1, std::memory_order_relaxed);
    bytes.fetch_add(size, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}

void *counted_or_throw(std::size_t size) {
    if (void *p = counted_malloc(size))
        return p;
    throw std::bad_alloc();
}

}  // namespace

namespace bench {

alloc_totals allocations() {
    return {calls.load(std::memory_order_relaxed), bytes.load(std::memory_order_relaxed)};
}

}  // namespace bench

void *operator new(std::size_t size) { return counted_or_throw(size); }
void *operator new[](std::size_t size) { return counted_or_throw(size); }
void *operator new(std::size_t size, const std::nothrow_t &) noexcept {
    return counted_malloc(size);
}
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept {
    return counted_malloc(size);
}
void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t) noexcept { std::free(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { std::free(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { std::free(p); }
