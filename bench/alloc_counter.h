// Counts the allocations made through the global operator new of this
// program, which alloc_counter.cpp replaces. Read the counters around the
// code to measure: they include every thread's allocations.
#ifndef SHAPESDEMO_BENCH_ALLOC_COUNTER_H
#define SHAPESDEMO_BENCH_ALLOC_COUNTER_H

#include <cstddef>

namespace bench {

struct alloc_totals {
    std::size_t calls = 0;
    std::size_t bytes = 0;
};

// Calls of operator new (all forms) and the bytes they asked for, since the
// program started.
alloc_totals allocations();

// What was allocated between the two readings.
inline alloc_totals operator-(const alloc_totals &after, const alloc_totals &before) {
    return {after.calls - before.calls, after.bytes - before.bytes};
}

}  // namespace bench

#endif  // SHAPESDEMO_BENCH_ALLOC_COUNTER_H
