#pragma once
// Memory for scene objects and their components. A scene load frees a whole
// scene's worth of them and takes as many again at once, and the general
// allocator spends more on that churn (splitting, merging, consolidating)
// than the load spends on its own work. Freed blocks are kept by size for the
// process and given out again. Under AddressSanitizer every block comes from
// the general allocator, so a use after free is still caught.
//
// Scene objects live on one thread (as the handle table does), so the pool
// takes no lock.

#include <cstddef>

namespace vt::block_pool {

void* Take(std::size_t size);
void Give(void* block, std::size_t size) noexcept;

// For the lists a scene object keeps (its children, its components), which
// a load takes and frees hundreds of as well.
template <class T>
struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <class U>
    Allocator(const Allocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(Take(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { Give(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const Allocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace vt::block_pool
