// CreateFamily when an allocation fails: every shape made before the failure
// must be freed. Appending with emplace_back(new ...) leaked the shape just
// made when the list's growth threw. Every allocation of the call is made to
// fail in turn, and the blocks alive afterwards are counted.
#include <atomic>
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "cdemo.h"

namespace {

std::atomic<long> live_blocks{0};
std::atomic<long> allocations{0};
std::atomic<long> fail_at{0};  // the allocation to fail, counted from 1; 0 none

}  // namespace

void *operator new(std::size_t size) {
    if (fail_at != 0 && ++allocations == fail_at)
        throw std::bad_alloc();
    void *p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    ++live_blocks;
    return p;
}

// The replaced operator new takes its blocks from malloc, so free is the
// matching release here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void *p) noexcept {
    if (p) {
        --live_blocks;
        std::free(p);
    }
}

#pragma GCC diagnostic pop

void operator delete(void *p, std::size_t) noexcept { operator delete(p); }

namespace {

struct family_maker : CDemo {
    using CDemo::CreateFamily;
    using CDemo::ShapeList;
};

// Allocations of one CreateFamily call that succeeds.
long allocations_of(int family) {
    allocations = 0;
    fail_at = -1;  // count, never fail
    family_maker::CreateFamily(family);
    fail_at = 0;
    return allocations;
}

TEST(create_family, frees_what_it_made_when_an_allocation_fails) {
    for (int family = 0; family < 3; ++family) {
        const long total = allocations_of(family);
        ASSERT_GT(total, 3) << "family " << family;
        for (long k = 1; k <= total; ++k) {
            const long before = live_blocks;
            allocations = 0;
            fail_at = k;
            bool threw = false;
            try {
                family_maker::ShapeList made = family_maker::CreateFamily(family);
            } catch (const std::bad_alloc &) {
                threw = true;
            }
            fail_at = 0;
            EXPECT_TRUE(threw) << "family " << family << ", allocation " << k;
            EXPECT_EQ(live_blocks - before, 0)
                << "family " << family << ": blocks left after allocation " << k << " of " << total
                << " failed";
        }
    }
}

}  // namespace
