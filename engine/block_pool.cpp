#include "engine/block_pool.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define VT_BLOCK_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VT_BLOCK_POOL_OFF 1
#endif
#endif

namespace vt::block_pool {

#ifdef VT_BLOCK_POOL_OFF

void* Take(std::size_t size) { return ::operator new(size); }
void Give(void* block, std::size_t) noexcept { ::operator delete(block); }

#else

namespace {
constexpr std::size_t kGrain = 16;     // sizes are rounded up to this, which keeps every block aligned for new
// Larger blocks are rare: the general allocator's. The game's largest
// behaviours (about 1.4 KB) are below it: glibc answers a request of 1 KB or
// more by first merging every small block freed since, hundreds at a load.
constexpr std::size_t kLargest = 4096;
struct FreeBlock {
    FreeBlock* next;
};
// Free blocks by size class. A block kept here stays reachable, so it is no leak.
FreeBlock* g_free[kLargest / kGrain + 1];

std::size_t SizeClass(std::size_t size) { return (size + kGrain - 1) / kGrain; }
}  // namespace

void* Take(std::size_t size) {
    if (size == 0 || size > kLargest) return ::operator new(size);
    std::size_t c = SizeClass(size);
    if (FreeBlock* b = g_free[c]) {
        g_free[c] = b->next;
        return b;
    }
    return ::operator new(c * kGrain);
}

void Give(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (size == 0 || size > kLargest) return ::operator delete(block);
    std::size_t c = SizeClass(size);
    auto* b = static_cast<FreeBlock*>(block);
    b->next = g_free[c];
    g_free[c] = b;
}

#endif

}  // namespace vt::block_pool
