#include "records.h"

#include <cstdint>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#endif

namespace kogl::detail {

#if defined(MADV_HUGEPAGE)

bool huge_pages_advised() noexcept { return true; }

void advise_huge_pages(void *p, std::size_t bytes) noexcept {
    // Only whole huge pages inside the array; a refusal (no transparent huge
    // pages in this kernel, or turned off) leaves ordinary pages.
    const std::uintptr_t begin = std::uintptr_t(p);
    const std::uintptr_t first = (begin + huge_page_bytes - 1) & ~(huge_page_bytes - 1);
    const std::uintptr_t last = (begin + bytes) & ~(huge_page_bytes - 1);
    if (last > first)
        (void)madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
}

#else

bool huge_pages_advised() noexcept { return false; }
void advise_huge_pages(void *, std::size_t) noexcept {}

#endif

}  // namespace kogl::detail
