#pragma once
// Mesa's software rasteriser keeps a few allocations of its GL context and
// of the shader variants it builds on first use to the end of the process:
// they are the driver's, not ours, so the leak checker is told to look away
// while a scope of this creates them. Outside a leak-checked build it does
// nothing.

#if defined(__SANITIZE_ADDRESS__)
#define VT_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VT_LEAK_CHECKED 1
#endif
#endif
#ifdef VT_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

namespace vt::test {

class DriverAllocations {
public:
    DriverAllocations() {
#ifdef VT_LEAK_CHECKED
        __lsan_disable();
#endif
    }
    ~DriverAllocations() {
#ifdef VT_LEAK_CHECKED
        __lsan_enable();
#endif
    }
    DriverAllocations(const DriverAllocations&) = delete;
    DriverAllocations& operator=(const DriverAllocations&) = delete;
};

}  // namespace vt::test
