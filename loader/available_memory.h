// How much memory the system can still give this program, so that a load can refuse a picture
// that would not fit instead of committing memory the kernel would later reclaim by killing us.
#pragma once

#include <cstdint>

namespace loader {

// The kernel's MemAvailable figure in bytes; the largest value when it cannot be read (then no
// load is refused for lack of memory).
std::uint64_t SystemAvailableMemory();

}  // namespace loader
