// A hint for large pixel buffers that are about to be written for the first time.
#pragma once

#include <cstddef>

namespace gfx {

// The size of a huge page on the machines this runs on (x86-64, 2 MB).
inline constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

// Asks the system to back the whole pages inside [start, start + bytes) with huge pages when it
// first touches them. On virtual machines a page fault can cost several microseconds, so a
// 400 MB picture in 4 KB pages spends most of its load time faulting; 2 MB pages need 512
// times fewer faults. Only a hint: it changes no contents and may be ignored.
void PreferHugePages(void* start, std::size_t bytes);

}  // namespace gfx
