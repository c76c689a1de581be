#include "platform/heap_pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOwnAllocator = true;  // the sanitizer's heap is not glibc's
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kOwnAllocator = true;
#else
constexpr bool kOwnAllocator = false;
#endif
#else
constexpr bool kOwnAllocator = false;
#endif

bool HugePagesAvailable() {
    std::ifstream in("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string mode;
    std::getline(in, mode);
    return in && mode.find("[never]") == std::string::npos;
}

// The VmFlags of the mapping holding `address` in /proc/self/smaps.
std::string FlagsOfMappingAt(const void* address) {
    auto a = reinterpret_cast<uintptr_t>(address);
    std::ifstream in("/proc/self/smaps");
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        unsigned long from = 0, to = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx ", &from, &to) == 2 && line.find(':') > line.find(' ')) {
            inside = a >= from && a < to;
        } else if (inside && line.rfind("VmFlags:", 0) == 0) {
            return line;
        }
    }
    return "";
}

// Run in a child process: the call changes the allocator for the rest of the
// process. Exits 0 when the blocks made after the heap's earlier free room is
// used up (small ones, then the sizes of the parser's large buffers) lie in
// huge-page memory.
[[noreturn]] void AllocateAfterTheCall() {
    vt::platform::UseLargeHeapPages();
    void* volatile small = nullptr;
    for (int i = 0; i < 4096; ++i) small = std::malloc(1024);
    for (auto [what, block] : {std::pair{"a small block", +small}, std::pair{"100 KiB", std::malloc(size_t{100} << 10)},
                               std::pair{"3 MiB", std::malloc(size_t{3} << 20)}}) {
        std::string flags = FlagsOfMappingAt(block);
        if (flags.find(" hg") == std::string::npos) {
            std::fprintf(stderr, "%s lies in a mapping with '%s'\n", what, flags.c_str());
            std::_Exit(1);
        }
    }
    std::_Exit(0);
}

TEST(HeapPagesTest, StartUpBlocksLieInHugePageMemory) {
    if (kOwnAllocator) GTEST_SKIP() << "the sanitizer brings its own allocator";
    if (!HugePagesAvailable()) GTEST_SKIP() << "transparent huge pages are switched off on this system";
    EXPECT_EXIT(AllocateAfterTheCall(), testing::ExitedWithCode(0), "");
}

}  // namespace
