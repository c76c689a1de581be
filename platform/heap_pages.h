#pragma once
// The process's heap in 2 MiB pages. Reading the content touches about ten
// megabytes of fresh heap at start-up; in 4 KiB pages that is thousands of
// page faults, a large part of the start-up's time. Called first thing in
// main, before the heap has grown.

namespace vt::platform {

// Reserves the start-up's heap in one piece and asks the kernel to back it
// with transparent huge pages. Where the kernel cannot (huge pages switched
// off, another system) the heap stays as it was.
void UseLargeHeapPages();

}  // namespace vt::platform
