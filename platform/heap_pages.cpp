#include "platform/heap_pages.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace vt::platform {

namespace {
constexpr uintptr_t kLargePage = uintptr_t{2} << 20;
// More than the start-up's heap (the content, its trees and the first
// scene); only the pages touched count as resident.
constexpr size_t kReserve = size_t{32} << 20;
// The content's largest buffers (the JSON parser's) come from the same heap
// instead of mappings of their own in small pages.
constexpr size_t kMapThreshold = size_t{8} << 20;
// The block that makes the heap grow, beyond its free top, and the room
// glibc's own headers take beside it.
constexpr size_t kGrowthBlock = size_t{64} << 10;
constexpr size_t kSlack = size_t{64} << 10;
}  // namespace

void UseLargeHeapPages() {
#ifdef MADV_HUGEPAGE
    // glibc grows the heap by the pad at its next growth and keeps that much
    // free at its top when it gives memory back; the few threads (the
    // store's, requests) allocate little and share the one heap rather than
    // each mapping an arena of small pages
    if (!mallopt(M_TOP_PAD, static_cast<int>(kReserve)) || !mallopt(M_MMAP_THRESHOLD, static_cast<int>(kMapThreshold)) ||
        !mallopt(M_ARENA_MAX, 1))
        return;
    // A large page can only back a range in which no small page has been
    // touched yet. The heap is made to grow by a block a little larger than
    // its free top, taken and given back at once, and glibc writes only at
    // the block's two ends. So the heap's end first moves on to just below a
    // large page's boundary (glibc takes a break moved by someone else as a
    // gap in its heap, never touched): both ends lie below the boundary and
    // the whole growth above it is untouched.
    size_t block = mallinfo2().keepcost + kGrowthBlock;
    auto end = reinterpret_cast<uintptr_t>(sbrk(0));
    if (end == static_cast<uintptr_t>(-1)) return;
    uintptr_t boundary = (end + block + kSlack + kLargePage - 1) & ~(kLargePage - 1);
    if (sbrk(static_cast<intptr_t>(boundary - block - kSlack - end)) == reinterpret_cast<void*>(-1)) return;
    void* volatile grown = std::malloc(block);  // volatile: the pair must not be left out
    std::free(grown);
    uintptr_t to = reinterpret_cast<uintptr_t>(sbrk(0)) & ~(kLargePage - 1);
    if (to > boundary) madvise(reinterpret_cast<void*>(boundary), to - boundary, MADV_HUGEPAGE);
#endif
}

}  // namespace vt::platform
