// The populating thread: whole pages in steps from the end the decoder does not start at, so
// that a decoder that fails early is not kept waiting for the rest of the buffer, and so that
// thread and decoder each fault their own part instead of contending for the same pages when the
// decoder is the faster.
#include "gfx/background_prefault.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <system_error>

namespace gfx {
namespace {

// Below this a picture decodes in a few milliseconds, less than starting a thread is worth.
constexpr std::size_t kSmallestBuffer = std::size_t{16} << 20;
constexpr std::size_t kStepBytes = std::size_t{4} << 20;

// A kernel without the call, or memory that cannot be had now, leaves the faults to the
// decoder's writes, as without this thread.
bool PopulateStep([[maybe_unused]] std::uintptr_t from, [[maybe_unused]] std::size_t length) {
#if defined(MADV_POPULATE_WRITE)
  return madvise(reinterpret_cast<void*>(from), length, MADV_POPULATE_WRITE) == 0;
#else
  return false;
#endif
}

void PopulateBackwards(std::uintptr_t first, std::uintptr_t end, const std::atomic<bool>& stop) {
  for (std::uintptr_t top = end; top > first && !stop.load(std::memory_order_relaxed);) {
    const std::size_t length = std::min<std::uintptr_t>(kStepBytes, top - first);
    top -= length;
    if (!PopulateStep(top, length)) return;
  }
}

void PopulateForwards(std::uintptr_t first, std::uintptr_t end, const std::atomic<bool>& stop) {
  for (std::uintptr_t bottom = first; bottom < end && !stop.load(std::memory_order_relaxed);) {
    const std::size_t length = std::min<std::uintptr_t>(kStepBytes, end - bottom);
    if (!PopulateStep(bottom, length)) return;
    bottom += length;
  }
}

}  // namespace

BackgroundPrefault::BackgroundPrefault(void* start, std::size_t bytes, DecoderStarts decoder) {
  if (bytes < kSmallestBuffer) return;
  const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(start) + page - 1) & ~(page - 1);
  const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(start) + bytes) & ~(page - 1);
  try {
    worker_ =
        std::thread(decoder == DecoderStarts::kAtTheStart ? PopulateBackwards : PopulateForwards,
                    first, end, std::cref(stop_));
  } catch (const std::system_error&) {
    // No thread to be had: the decoder faults the pages in itself.
  }
}

BackgroundPrefault::~BackgroundPrefault() {
  stop_.store(true, std::memory_order_relaxed);
  if (worker_.joinable()) worker_.join();
}

}  // namespace gfx
