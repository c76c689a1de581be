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
}  // namespace

void UseLargeHeapPages() {
#ifdef MADV_HUGEPAGE
    auto* before = static_cast<char*>(sbrk(0));
    // glibc grows the heap by the pad at its next growth and keeps that much
    // free at its top when it gives memory back
    if (!mallopt(M_TOP_PAD, static_cast<int>(kReserve)) || !mallopt(M_MMAP_THRESHOLD, static_cast<int>(kMapThreshold)))
        return;
    // a block larger than the heap's free top makes it grow now; freed, the
    // pad stays
    void* volatile p = std::malloc(kMapThreshold / 2);  // volatile: the pair must not be left out
    std::free(p);
    auto* after = static_cast<char*>(sbrk(0));
    if (before == reinterpret_cast<char*>(-1) || after <= before) return;
    uintptr_t from = (reinterpret_cast<uintptr_t>(before) + kLargePage - 1) & ~(kLargePage - 1);
    uintptr_t to = reinterpret_cast<uintptr_t>(after) & ~(kLargePage - 1);
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#endif
}

}  // namespace vt::platform
